/*
 * Turns nested clips into push and pop commands in the same list as the pictures, so their order
 * in the list decides which pictures a clip covers.
 */
#include "engine/scene/Renderer.h"

namespace eng {

void Renderer::pushClip(const Rect& rect) {
    Rect clip = clips_.empty() ? rect : clips_.back().intersection(rect);
    clips_.push_back(clip);
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::PushClip;
    cmd.clip = clip;
    cmd.clipActive = true;
    commands_.push_back(cmd);
}

void Renderer::popClip() {
    if (clips_.empty()) {
        return;
    }
    clips_.pop_back();
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::PopClip;
    // Read after the pop, so it is the enclosing clip, or an empty Rect with clipActive false when
    // none is left.
    cmd.clip = currentClip();
    cmd.clipActive = !clips_.empty();
    commands_.push_back(cmd);
}

void Renderer::clear() {
    commands_.clear();
    clips_.clear();
}

}  // namespace eng
