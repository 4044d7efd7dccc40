#pragma once

#include <map>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

// A picture file known to the engine: its full path and pixel size. Backends
// load the pixels themselves when they draw it.
class Texture2D : public Ref {
public:
    Texture2D(std::string fullPath, const Size& pixelSize)
        : path_(std::move(fullPath)), size_(pixelSize) {}
    const std::string& getPath() const { return path_; }
    const Size& getContentSize() const { return size_; }

private:
    std::string path_;
    Size size_;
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
