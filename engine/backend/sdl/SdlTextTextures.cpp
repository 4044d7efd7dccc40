#include "engine/backend/sdl/SdlTextTextures.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/base/Log.h"

namespace eng {

SdlTextTextures::~SdlTextTextures() {
    for (auto& [key, line] : lines_) {
        SDL_DestroyTexture(line.texture);
    }
}

const SdlTextTextures::Line* SdlTextTextures::get(TTF_Font* font, const std::string& text) {
    if (!font || text.empty()) {
        return nullptr;
    }
    auto key = std::make_pair(font, text);
    auto it = lines_.find(key);
    if (it != lines_.end()) {
        it->second.used = true;
        return &it->second;
    }
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        log("sdl: cannot render text: %s", TTF_GetError());
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    Line line;
    line.width = surface->w;
    line.height = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) {
        log("sdl: cannot make a texture of text: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    line.texture = texture;
    line.used = true;
    return &(lines_[key] = line);
}

void SdlTextTextures::endFrame() {
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
        } else {
            SDL_DestroyTexture(it->second.texture);
            it = lines_.erase(it);
        }
    }
}

}  // namespace eng
