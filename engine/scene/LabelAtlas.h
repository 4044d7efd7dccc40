#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace eng {

class Texture2D;

// Text drawn from a char-map picture: cells of itemWidth x itemHeight laid out
// in rows, left to right and top to bottom. Character c shows cell
// (c - startChar); a character outside the map keeps its place but shows
// nothing. The label is n cells wide and one cell high.
class LabelAtlas : public Node {
public:
    // Null when the picture is missing or a cell has no area.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, int startChar);
    ~LabelAtlas() override;

    using Node::init;
    bool init(const std::string& text, const std::string& charMapFile, int itemWidth,
              int itemHeight, int startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;
    const char* typeName() const override { return "LabelAtlas"; }
    std::string describe() const override { return text_; }

private:
    std::string text_;
    Texture2D* texture_ = nullptr;  // retained
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    int startChar_ = 0;
    int columns_ = 0;
    int cells_ = 0;
};

}  // namespace eng
