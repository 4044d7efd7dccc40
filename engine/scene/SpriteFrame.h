#pragma once

#include <map>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Texture2D;

// A rectangle of a texture shown by a sprite (pixels, origin top-left).
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(const std::string& pictureName, const Rect& rect);
    SpriteFrame(Texture2D* texture, const Rect& rect);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    // The frame's untrimmed size; what a sprite showing it measures.
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& s) { originalSize_ = s; }
    bool isRotated() const { return rotated_; }
    void setRotated(bool r) { rotated_ = r; }

private:
    Texture2D* texture_;  // retained
    Rect rect_;
    Size originalSize_;
    bool rotated_ = false;
};

// Frames of the loaded sprite sheets, by frame name.
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();
    ~SpriteFrameCache();

    // Loads a sheet's plist (its "frames" dictionary); the texture is named by
    // the plist's metadata "textureFileName", or is the plist's name with .png.
    // Returns false when the plist or its picture is missing.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the sheet's picture named by the caller (empty: as above).
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrames();
    size_t size() const { return frames_.size(); }

private:
    bool loadSheet(const std::string& plist, const std::string& textureFile);

    std::map<std::string, SpriteFrame*> frames_;  // retained
    std::map<std::string, bool> loadedSheets_;
};

}  // namespace eng
