#pragma once

// Rendered lines of text as SDL textures, white on transparent (the label's
// colour and opacity tint them when drawn), kept while they are drawn.
//
// Supports: SDL_ttf's blended (anti-aliased) rendering of UTF-8 lines; a line
// drawn in consecutive frames is rendered once.
// Does not: keep a line that a frame did not draw (it is rendered again when
// it comes back).

#include <map>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace eng {

class SdlTextTextures {
public:
    struct Line {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool used = false;
    };

    explicit SdlTextTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlTextTextures();
    SdlTextTextures(const SdlTextTextures&) = delete;
    SdlTextTextures& operator=(const SdlTextTextures&) = delete;

    // Null for an empty line or when SDL_ttf cannot render it.
    const Line* get(TTF_Font* font, const std::string& line);
    // Drops the lines that were not asked for since the last call.
    void endFrame();

private:
    SDL_Renderer* renderer_;
    std::map<std::pair<TTF_Font*, std::string>, Line> lines_;
};

}  // namespace eng
