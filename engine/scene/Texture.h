#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

// A picture known to the engine: a file (its full path; backends load the
// pixels themselves when they draw it) or pixels made in memory, which go to
// the backend with each draw. Either way its size in pixels.
class Texture2D : public Ref {
public:
    Texture2D(std::string fullPath, const Size& pixelSize)
        : path_(std::make_shared<const std::string>(std::move(fullPath))), size_(pixelSize) {}
    // A texture of `width` x `height` RGBA pixels (PixelImage's layout),
    // autoreleased; null when the size is empty or the bytes do not fill it.
    static Texture2D* createWithPixels(int width, int height, std::vector<uint8_t> rgba);

    // Empty for a texture made in memory.
    const std::string& getPath() const;
    // The same, to hand to draw commands without copying it.
    const std::shared_ptr<const std::string>& getSharedPath() const { return path_; }
    const Size& getContentSize() const { return size_; }
    // The pixels of a texture made in memory; null for a file.
    const std::shared_ptr<const PixelImage>& getPixels() const { return pixels_; }

private:
    explicit Texture2D(std::shared_ptr<const PixelImage> pixels);

    std::shared_ptr<const std::string> path_;
    Size size_;
    std::shared_ptr<const PixelImage> pixels_;
};

// Textures by asset name. A picture that is missing or unreadable gives null.
class TextureCache {
public:
    static TextureCache& getInstance();
    ~TextureCache();

    Texture2D* addImage(const std::string& name);
    Texture2D* textureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

private:
    std::map<std::string, Texture2D*> textures_;  // by full path, retained
};

}  // namespace eng
