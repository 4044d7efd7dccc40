#pragma once

#include <vector>

#include "engine/backend/Backend.h"

namespace eng {

// Collects one frame's draw commands while the scene graph is visited, and
// keeps the clip stack so that nested clips intersect.
class Renderer {
public:
    void add(DrawCommand command) { commands_.push_back(std::move(command)); }
    // Clips to `rect` (design space) intersected with the enclosing clip.
    void pushClip(const Rect& rect);
    void popClip();
    bool hasClip() const { return !clips_.empty(); }
    Rect currentClip() const { return clips_.empty() ? Rect() : clips_.back(); }

    const std::vector<DrawCommand>& commands() const { return commands_; }
    void clear();

private:
    std::vector<DrawCommand> commands_;
    std::vector<Rect> clips_;
};

}  // namespace eng
