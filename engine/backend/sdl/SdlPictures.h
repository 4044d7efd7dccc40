#pragma once

// Picture files as SDL textures, loaded with SDL2_image and kept for the
// backend's life.
//
// Supports: every format SDL2_image reads (the build's placeholders are PNG);
// a grey copy of a picture, each texel 0.299 R + 0.587 G + 0.114 B with its
// alpha kept; linear filtering when a picture is scaled.
// Does not: unload pictures, rotated sprite-sheet frames. A picture that cannot
// be loaded is reported once and then asked for no more.

#include <map>
#include <string>
#include <utility>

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
    };

    explicit SdlPictures(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlPictures();
    SdlPictures(const SdlPictures&) = delete;
    SdlPictures& operator=(const SdlPictures&) = delete;

    // Null when the file cannot be loaded.
    const Picture* get(const std::string& path, bool grey);

    // Turns a 32-bit RGBA surface (SDL_PIXELFORMAT_RGBA32) grey in place.
    static void makeGrey(SDL_Surface* rgba);

private:
    SDL_Renderer* renderer_;
    std::map<std::pair<std::string, bool>, Picture> pictures_;  // by (path, grey)
};

}  // namespace eng
