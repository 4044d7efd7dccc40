/*
 * Keeps a text layout from the backend and hands it to the renderer as one command per draw.
 * Setters for text, font, size and dimensions call relayout() only when the value differs, and
 * relayout() also sets the content size. Alignment plays no part in the layout and is read at draw
 * time, so changing it needs no new one.
 */
#include "engine/scene/LabelTTF.h"

#include "engine/core/Director.h"
#include "engine/scene/Renderer.h"

namespace eng {

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createAutoreleased<LabelTTF>(text, fontName, fontSize);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment hAlignment,
                           VerticalTextAlignment vAlignment) {
    return createAutoreleased<LabelTTF>(text, fontName, fontSize, dimensions, hAlignment,
                                        vAlignment);
}

bool LabelTTF::init(const std::string& text, const std::string& fontName, float fontSize) {
    return init(text, fontName, fontSize, Size(), TextAlignment::Left, VerticalTextAlignment::Top);
}

bool LabelTTF::init(const std::string& text, const std::string& fontName, float fontSize,
                    const Size& dimensions, TextAlignment hAlignment,
                    VerticalTextAlignment vAlignment) {
    setAnchorPoint(Point(0.5f, 0.5f));
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    // Called directly, not through the setters, so even an empty string gets a layout and a
    // content size.
    relayout();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    if (text != text_) {
        text_ = text;
        relayout();
    }
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName != fontName_) {
        fontName_ = fontName;
        relayout();
    }
}

void LabelTTF::setFontSize(float fontSize) {
    if (fontSize != fontSize_) {
        fontSize_ = fontSize;
        relayout();
    }
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions != dimensions_) {
        dimensions_ = dimensions;
        relayout();
    }
}

void LabelTTF::relayout() {
    // Without a backend there are no metrics: the text measures empty.
    Backend* backend = Director::getInstance()->getBackend();
    layout_ = backend ? backend->layoutText(text_, fontName_, fontSize_, dimensions_.width)
                      : TextLayout();
    // Made once here, shared by every frame's draw command.
    auto block = std::make_shared<TextBlock>();
    // After this move layout_ is good only for its size and line height; the lines live in the
    // block.
    block->lines = std::move(layout_.lines);
    block->fontName = fontName_;
    // A new block replaces the old one and is never edited in place, so a command still holding
    // the old block keeps its text unchanged.
    block_ = std::move(block);
    // Each side is chosen separately: dimensions of 200 x 0 give a label 200 wide and as tall as
    // its wrapped text.
    setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : layout_.size.width,
                        dimensions_.height > 0 ? dimensions_.height : layout_.size.height));
}

float LabelTTF::textOffsetY() const {
    // With a box 100 high and text 40 high, spare is 60, giving offsets of 60 for top, 30 for
    // centre and 0 for bottom. Text taller than the box makes spare negative, so top-aligned text
    // runs out below the box.
    float spare = contentSize_.height - layout_.size.height;
    switch (vAlignment_) {
        case VerticalTextAlignment::Top:
            return spare;
        case VerticalTextAlignment::Center:
            return spare / 2;
        case VerticalTextAlignment::Bottom:
            break;
    }
    return 0;
}

void LabelTTF::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
    if (text_.empty()) {
        return;
    }
    // The command's box is the text block, as wide as the label so that the
    // backend can align each line within it.
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Text;
    cmd.transform = toWorld.after(AffineTransform::make(1, 0, 0, 1, 0, textOffsetY()));
    cmd.size = Size(contentSize_.width, layout_.size.height);
    cmd.color = drawnColor();
    // Maps 0 to 1 onto 0 to 255, rounding to nearest: 0.5 becomes 128.
    cmd.opacity = static_cast<uint8_t>(opacity * 255.0f + 0.5f);
    cmd.text = block_;
    cmd.fontSize = fontSize_;
    cmd.lineHeight = layout_.lineHeight;
    cmd.horizontalAlignment = static_cast<int>(hAlignment_);
    renderer.add(std::move(cmd));
}

}  // namespace eng
