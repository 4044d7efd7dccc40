#pragma once

// Pictures as SDL textures: files loaded with SDL2_image and kept for the
// backend's life, and images made in memory, kept while they live.
//
// Supports: every format SDL2_image reads (the build's placeholders are PNG);
// RGBA images in memory (PixelImage), made into a texture once and dropped by
// dropUnusedImages() once the image is gone; a grey copy of either, each texel
// 0.299 R + 0.587 G + 0.114 B with its alpha kept; linear filtering when a
// texture is scaled; on a software renderer, each picture's texels kept
// beside its texture for drawing them straight onto the target (SdlRaster).
// Does not: unload picture files, rotated sprite-sheet frames. A picture that
// cannot be loaded is reported once and then asked for no more.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlRaster.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class SdlPictures {
public:
    struct Picture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        RasterImage texels;  // empty unless kept
    };

    // `keepTexels`: keep each picture's texels beside its texture.
    explicit SdlPictures(SDL_Renderer* renderer, bool keepTexels = false)
        : renderer_(renderer), keepTexels_(keepTexels) {}
    ~SdlPictures();
    SdlPictures(const SdlPictures&) = delete;
    SdlPictures& operator=(const SdlPictures&) = delete;

    // Null when the file cannot be loaded.
    const Picture* get(const std::string& path, bool grey);
    // The same for a texture's shared path, found by its address after the
    // first time.
    const Picture* get(const std::shared_ptr<const std::string>& path, bool grey);
    // Null when SDL cannot make a texture of the image.
    const Picture* get(const std::shared_ptr<const PixelImage>& image, bool grey);
    // Frees the textures of images in memory that nobody holds any more, and
    // forgets the paths nobody holds.
    void dropUnusedImages();

    // Turns a 32-bit RGBA surface (SDL_PIXELFORMAT_RGBA32) grey in place.
    static void makeGrey(SDL_Surface* rgba);

private:
    // A texture of an RGBA surface (freed here), or null.
    Picture makePicture(SDL_Surface* rgba, bool grey, const char* what);

    struct ImagePicture {
        std::weak_ptr<const PixelImage> image;  // expired: the address may be reused
        Picture picture;
    };

    struct PathPicture {
        std::weak_ptr<const std::string> path;  // expired: the address may be reused
        const Picture* picture = nullptr;       // in pictures_, null when it cannot be loaded
    };

    SDL_Renderer* renderer_;
    bool keepTexels_;
    std::map<std::pair<std::string, bool>, Picture> pictures_;           // by (path, grey)
    std::map<std::pair<const PixelImage*, bool>, ImagePicture> images_;  // by (image, grey)
    std::unordered_map<const std::string*, PathPicture> byPath_[2];      // [grey] by path's address
};

}  // namespace eng
