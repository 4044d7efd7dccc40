/*
 * Makes textures from files and from images in memory and keeps them, colour and grey apart, so
 * that asking again each frame costs a lookup. File pictures stay in pictures_ until destruction,
 * while those in images_ go once their image is gone. byPath_ is a shortcut in front of pictures_,
 * keyed by the address of a shared path string; it holds plain pointers into pictures_, so entries
 * there must not be erased or moved while it is in use. Both kinds of source end in makePicture.
 */
#include "engine/backend/sdl/SdlPictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/base/Log.h"

namespace eng {

namespace {
void destroy(const SdlPictures::Picture& picture) {
    if (picture.texture) {
        SDL_DestroyTexture(picture.texture);
    }
}
}  // namespace

SdlPictures::~SdlPictures() {
    // Destroying an SDL renderer also frees its textures, so this has to run while the renderer
    // still exists. byPath_ owns no texture and needs nothing.
    for (auto& [key, picture] : pictures_) {
        destroy(picture);
    }
    for (auto& [key, entry] : images_) {
        destroy(entry.picture);
    }
}

void SdlPictures::makeGrey(SDL_Surface* rgba) {
    if (SDL_MUSTLOCK(rgba)) {
        SDL_LockSurface(rgba);
    }
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are found by pitch, as they may be padded. The surface must be RGBA32, whose bytes
        // lie in the order red, green, blue, alpha on any machine.
        Uint8* row = static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            Uint8* p = row + x * 4;
            // The weights add up to 1, so white stays white; pure red gives 76.2, stored as 76.
            // The limit below catches a sum that rounding pushes past 255.
            float grey = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
            Uint8 g = static_cast<Uint8>(std::lround(std::fmin(grey, 255.0f)));
            p[0] = p[1] = p[2] = g;  // p[3], the alpha, stays
        }
    }
    if (SDL_MUSTLOCK(rgba)) {
        SDL_UnlockSurface(rgba);
    }
}

const SdlPictures::Picture* SdlPictures::get(const std::string& path, bool grey) {
    auto key = std::make_pair(path, grey);
    auto it = pictures_.find(key);
    if (it != pictures_.end()) {
        // An entry without a texture is a load that failed before: it is neither tried nor logged
        // again.
        return it->second.texture ? &it->second : nullptr;
    }
    Picture& picture = pictures_[key];  // stays empty when loading fails
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log("sdl: cannot load picture %s: %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log("sdl: cannot convert picture %s: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    picture = makePicture(rgba, grey, path.c_str());
    return picture.texture ? &picture : nullptr;
}

const SdlPictures::Picture* SdlPictures::get(const std::shared_ptr<const std::string>& path,
                                             bool grey) {
    if (!path) {
        return nullptr;
    }
    PathPicture& known = byPath_[grey ? 1 : 0][path.get()];
    // The address alone proves nothing, since a new string may sit where a freed one was. Neither
    // owner coming before the other means the same shared string; otherwise the entry is new or
    // stale and is looked up by its text.
    if (known.path.owner_before(path) || path.owner_before(known.path) || known.path.expired()) {
        known.path = path;
        known.picture = get(*path, grey);
    }
    return known.picture;
}

const SdlPictures::Picture* SdlPictures::get(const std::shared_ptr<const PixelImage>& image,
                                             bool grey) {
    if (!image) {
        return nullptr;
    }
    auto key = std::make_pair(image.get(), grey);
    auto it = images_.find(key);
    if (it != images_.end()) {
        if (!it->second.image.expired()) {
            return it->second.picture.texture ? &it->second.picture : nullptr;
        }
        destroy(it->second.picture);  // an image gone, another at its address
        images_.erase(it);
    }
    ImagePicture& entry = images_[key];
    // Set before anything can fail, so that a failure too is remembered for as long as the image
    // lives.
    entry.image = image;
    // A copy: the surface is turned grey in place, and the image stays as made.
    SDL_Surface* rgba =
        SDL_CreateRGBSurfaceWithFormat(0, image->width, image->height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!rgba) {
        log("sdl: cannot make a surface of an image in memory: %s", SDL_GetError());
        return nullptr;
    }
    // The image's rows are packed, 12 bytes for a width of 3, while the surface's may be padded,
    // so each is copied on its own. The image must hold width * height * 4 bytes.
    for (int y = 0; y < image->height; ++y) {
        std::memcpy(static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch,
                    image->rgba.data() + static_cast<size_t>(y) * image->width * 4,
                    static_cast<size_t>(image->width) * 4);
    }
    entry.picture = makePicture(rgba, grey, "an image in memory");
    return entry.picture.texture ? &entry.picture : nullptr;
}

void SdlPictures::dropUnusedImages() {
    for (auto& paths : byPath_) {
        for (auto it = paths.begin(); it != paths.end();) {
            // Only the shortcut goes. The texture stays in pictures_, ready for another string
            // with the same path.
            it = it->second.path.expired() ? paths.erase(it) : std::next(it);
        }
    }
    for (auto it = images_.begin(); it != images_.end();) {
        if (it->second.image.expired()) {
            destroy(it->second.picture);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

// Takes over `rgba` and frees it whether or not a texture is made, so callers must not touch it
// afterwards. Failure shows as a Picture with a null texture.
SdlPictures::Picture SdlPictures::makePicture(SDL_Surface* rgba, bool grey, const char* what) {
    Picture picture;
    if (grey) {
        // Before the texture and the texels are taken, so that both show the same grey.
        makeGrey(rgba);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, rgba);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        picture.texture = texture;
        picture.width = rgba->w;
        picture.height = rgba->h;
        if (keepTexels_) {
            picture.texels = RasterImage::fromSurface(rgba);
        }
    } else {
        log("sdl: cannot make a texture of %s: %s", what, SDL_GetError());
    }
    SDL_FreeSurface(rgba);
    return picture;
}

}  // namespace eng
