#pragma once

// Rendered text as SDL textures, white on transparent (the label's colour and
// opacity tint them when drawn), kept per label while it is drawn.
//
// Supports: SDL_ttf's blended (anti-aliased) rendering of UTF-8 lines; a
// label's lines are rendered once and kept until its text or font changes (a
// new text block) or a frame does not draw it; a colour or opacity change
// needs no new rendering; on a software renderer, each line's texels kept
// beside its texture for drawing them straight onto the target (SdlRaster).
// Does not: share the textures of equal texts between labels; keep a label
// that a frame did not draw (it is rendered again when it comes back).

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlRaster.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace eng {

class SdlTextTextures {
public:
    struct Line {
        SDL_Texture* texture = nullptr;  // null: an empty line, or one SDL_ttf cannot render
        int width = 0;
        int height = 0;
        RasterImage texels;  // empty unless kept
    };

    // `keepTexels`: keep each line's texels beside its texture.
    explicit SdlTextTextures(SDL_Renderer* renderer, bool keepTexels = false)
        : renderer_(renderer), keepTexels_(keepTexels) {}
    ~SdlTextTextures();
    SdlTextTextures(const SdlTextTextures&) = delete;
    SdlTextTextures& operator=(const SdlTextTextures&) = delete;

    // One line for each of the block's lines, in `font`; null without a font
    // or block.
    const std::vector<Line>* get(TTF_Font* font, const std::shared_ptr<const TextBlock>& block);
    // Drops the blocks that were not asked for since the last call.
    void endFrame();
    // How many times a line was rendered, for tests of the cache.
    unsigned renderedLines() const { return renderedLines_; }

private:
    struct Entry {
        std::shared_ptr<const TextBlock> block;  // held, so its address names it alone
        TTF_Font* font = nullptr;
        std::vector<Line> lines;
        bool used = false;
    };
    void render(Entry& entry);
    static void destroy(Entry& entry);

    SDL_Renderer* renderer_;
    bool keepTexels_;
    std::unordered_map<const TextBlock*, Entry> entries_;
    unsigned renderedLines_ = 0;
};

}  // namespace eng
