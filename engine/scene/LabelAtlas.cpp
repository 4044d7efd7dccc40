/*
 * Draws a string as one picture command per byte, each cutting a cell from a shared texture.
 * init() works out the grid that draw() uses to find cells, and setString() keeps the content size
 * in step with the text.
 */
#include "engine/scene/LabelAtlas.h"

#include <algorithm>

#include "engine/scene/Renderer.h"
#include "engine/scene/Texture.h"

namespace eng {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, int startChar) {
    return createAutoreleased<LabelAtlas>(text, charMapFile, itemWidth, itemHeight, startChar);
}

LabelAtlas::~LabelAtlas() {
    safeRelease(texture_);
}

bool LabelAtlas::init(const std::string& text, const std::string& charMapFile, int itemWidth,
                      int itemHeight, int startChar) {
    if (itemWidth <= 0 || itemHeight <= 0) {
        return false;
    }
    texture_ = TextureCache::getInstance().addImage(charMapFile);
    if (!texture_) {
        return false;
    }
    // The label holds its own reference for as long as it draws from the texture; the destructor
    // gives it back.
    texture_->retain();
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar;
    const Size& pixels = texture_->getContentSize();
    // A 160 x 32 picture with 16 x 16 cells gives 10 columns and 20 cells. The minimum of 1 keeps
    // draw() from dividing by zero when the picture is narrower than a cell.
    columns_ = std::max(1, static_cast<int>(pixels.width) / itemWidth);
    cells_ = columns_ * std::max(1, static_cast<int>(pixels.height) / itemHeight);
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    setContentSize(
        Size(static_cast<float>(text_.size() * itemWidth_), static_cast<float>(itemHeight_)));
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
    const float w = static_cast<float>(itemWidth_);
    const float h = static_cast<float>(itemHeight_);
    for (size_t i = 0; i < text_.size(); ++i) {
        // The unsigned cast keeps bytes above 127 from turning negative. With startChar 48, '7'
        // (55) is cell 7; in a map of 5 columns that is column 2, row 1.
        int cell = static_cast<unsigned char>(text_[i]) - startChar_;
        if (cell < 0 || cell >= cells_) {
            continue;
        }
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Picture;
        cmd.transform =
            toWorld.after(AffineTransform::make(1, 0, 0, 1, w * static_cast<float>(i), 0));
        cmd.size = Size(w, h);
        cmd.color = color_;
        cmd.opacity = static_cast<uint8_t>(opacity * 255.0f + 0.5f);
        cmd.picturePath = texture_->getSharedPath();
        cmd.sourceRect = Rect(w * static_cast<float>(cell % columns_),
                              h * static_cast<float>(cell / columns_), w, h);
        renderer.add(std::move(cmd));
    }
}

}  // namespace eng
