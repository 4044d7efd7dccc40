/*
 * Turns a label's text block into one white texture per line and caches the result by the block's
 * address. A lookup renders only when the block is new or its font has changed, and marks the
 * entry as used. The end of a frame then drops each entry without that mark and clears the mark on
 * the rest, so a block survives only if it is asked for again between two such calls.
 */
#include "engine/backend/sdl/SdlTextTextures.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/base/Log.h"

namespace eng {

// Must run while the renderer still exists, because destroying an SDL renderer frees its textures
// too.
SdlTextTextures::~SdlTextTextures() {
    for (auto& [key, entry] : entries_) {
        destroy(entry);
    }
}

void SdlTextTextures::destroy(Entry& entry) {
    for (Line& line : entry.lines) {
        if (line.texture) {
            SDL_DestroyTexture(line.texture);
        }
    }
    entry.lines.clear();
}

const std::vector<SdlTextTextures::Line>* SdlTextTextures::get(
    TTF_Font* font, const std::shared_ptr<const TextBlock>& block) {
    if (!font || !block) {
        return nullptr;
    }
    Entry& entry = entries_[block.get()];
    // A fresh entry holds a null block, so it always differs here and gets its first rendering. A
    // failed line is not retried while block and font stay the same.
    if (entry.block != block || entry.font != font) {
        destroy(entry);
        entry.block = block;
        entry.font = font;
        render(entry);
    }
    entry.used = true;
    return &entry.lines;
}

void SdlTextTextures::render(Entry& entry) {
    // The list was cleared before, so each line starts blank and keeps its index even when it is
    // empty or fails.
    entry.lines.resize(entry.block->lines.size());
    for (size_t i = 0; i < entry.lines.size(); ++i) {
        const std::string& text = entry.block->lines[i];
        if (text.empty()) {
            continue;
        }
        ++renderedLines_;
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended(entry.font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surface) {
            log("sdl: cannot render text: %s", TTF_GetError());
            continue;
        }
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
        Line& line = entry.lines[i];
        line.width = surface->w;
        line.height = surface->h;
        if (keepTexels_ && texture) {
            line.texels = RasterImage::fromSurface(surface);
        }
        SDL_FreeSurface(surface);
        if (!texture) {
            log("sdl: cannot make a texture of text: %s", SDL_GetError());
            continue;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        line.texture = texture;
    }
}

void SdlTextTextures::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
        } else {
            destroy(it->second);
            // erase returns the next entry, so the loop must not advance again.
            it = entries_.erase(it);
        }
    }
}

}  // namespace eng
