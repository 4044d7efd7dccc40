#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace eng {

class Sprite;
class Texture2D;

// A picture stretched to any size without stretching its border: the picture
// is cut into nine parts by its cap insets; the corners keep their size, the
// edges stretch along their side and the centre in both directions. A size
// smaller than the corners squeezes the corners instead of overlapping them.
// Anchored at its centre; its content size is the preferred size.
class Scale9Sprite : public Node {
public:
    // Null when the picture is missing. Without insets the caps are a third
    // of the picture's width and height.
    static Scale9Sprite* create(const std::string& pictureName);
    static Scale9Sprite* create(const std::string& pictureName, const Rect& capInsets);
    // The same from a frame of a loaded sheet (not rotated); insets count from
    // the frame's top left. Null when the frame is not loaded.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName,
                                                   const Rect& capInsets);

    bool initWithFile(const std::string& pictureName, const Rect& capInsets);
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return contentSize_; }
    // The middle part of the picture, in picture pixels from its top left.
    const Rect& getCapInsets() const { return insets_; }

    const char* typeName() const override { return "Scale9Sprite"; }
    std::string describe() const override { return pictureName_; }

private:
    void layout();
    bool initWithTexture(Texture2D* texture, const Rect& area, const Rect& capInsets);

    std::string pictureName_;
    Rect insets_;
    Size original_;
    Sprite* parts_[9] = {};  // children, row by row from the top left
};

}  // namespace eng
