/*
 * Makes textures from pixels in memory and caches those that come from files. Cache entries are
 * keyed by resolved full path, so names that resolve to the same file share one texture. The cache
 * holds one reference per entry and releases it on removal; a texture retained elsewhere lives on.
 * Textures made from pixels do not enter the cache.
 */
#include "engine/scene/Texture.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"

namespace eng {

// size_ is declared before pixels_ and so is initialized first, while the pointer is still set;
// swapping the members would read it after the move.
Texture2D::Texture2D(std::shared_ptr<const PixelImage> pixels)
    : size_(static_cast<float>(pixels->width), static_cast<float>(pixels->height)),
      pixels_(std::move(pixels)) {}

const std::string& Texture2D::getPath() const {
    static const std::string none;
    return path_ ? *path_ : none;
}

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba) {
    // Rejecting non-positive sides first keeps the casts from wrapping, and multiplying as size_t
    // avoids int overflow. A 2 x 3 picture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return nullptr;
    }
    auto image = std::make_shared<PixelImage>();
    image->width = width;
    image->height = height;
    image->rgba = std::move(rgba);
    auto* texture = new Texture2D(std::move(image));
    texture->autorelease();
    return texture;
}

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

Texture2D* TextureCache::addImage(const std::string& name) {
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        return nullptr;
    }
    auto it = textures_.find(path);
    if (it != textures_.end()) {
        return it->second;
    }
    Backend* backend = Director::getInstance()->getBackend();
    if (!backend) {
        log("no video backend installed: %s not loaded", name.c_str());
        return nullptr;
    }
    Size size;
    // A failure is not remembered, so a later call for the same name tries again.
    if (!backend->pictureSize(path, size)) {
        return nullptr;
    }
    // The map keeps the reference that new gives; the caller gets a pointer it must retain to hold
    // beyond the entry's removal.
    Texture2D* texture = new Texture2D(path, size);
    textures_[path] = texture;
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    auto it = textures_.find(FileUtils::getInstance().fullPathForFilename(name));
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    auto it = textures_.find(FileUtils::getInstance().fullPathForFilename(name));
    if (it != textures_.end()) {
        it->second->release();
        textures_.erase(it);
    }
}

void TextureCache::removeAllTextures() {
    for (auto& [path, texture] : textures_) {
        texture->release();
    }
    textures_.clear();
}

}  // namespace eng
