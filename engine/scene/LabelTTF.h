#pragma once

#include <memory>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/scene/Node.h"

namespace eng {

// A line or a box of text in a TrueType font. The backend lays the text out;
// the label keeps that layout until its text, font, size or box changes.
//
// Without dimensions the label measures its text. With dimensions the text
// wraps at their width and the label is that box; a zero width or height in
// the dimensions takes the text's own. Anchor: the centre.
class LabelTTF : public Node {
public:
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextAlignment hAlignment,
                            VerticalTextAlignment vAlignment = VerticalTextAlignment::Top);

    using Node::init;
    bool init(const std::string& text, const std::string& fontName, float fontSize);
    bool init(const std::string& text, const std::string& fontName, float fontSize,
              const Size& dimensions, TextAlignment hAlignment, VerticalTextAlignment vAlignment);

    // A text field's string is what was typed, which need not be what it
    // shows (a placeholder, a password's stars).
    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlignment alignment) { hAlignment_ = alignment; }
    TextAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setVerticalAlignment(VerticalTextAlignment alignment) { vAlignment_ = alignment; }
    VerticalTextAlignment getVerticalAlignment() const { return vAlignment_; }

    void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;
    const char* typeName() const override { return "LabelTTF"; }
    std::string describe() const override { return text_; }

protected:
    // The colour the text is drawn in.
    virtual const Color3B& drawnColor() const { return color_; }

private:
    void relayout();
    // How far the text block sits above the box's bottom edge.
    float textOffsetY() const;

    std::string text_;
    std::string fontName_;
    float fontSize_ = 0;
    Size dimensions_;
    TextAlignment hAlignment_ = TextAlignment::Left;
    VerticalTextAlignment vAlignment_ = VerticalTextAlignment::Top;
    TextLayout layout_;  // its lines moved into block_
    std::shared_ptr<const TextBlock> block_;
};

}  // namespace eng
