#pragma once

// Fonts of the SDL backend, through SDL2_ttf.
//
// Supports:
// - every font name the game asks for ("Arial", "Arial-BoldMT", "Thonburi",
//   "Thonburi-Bold", "Thonburi-Bord", and any other) drawn with one CJK-capable
//   font, WenQuanYi Micro Hei, found through fontconfig or at its Debian path;
//   names with "Bold" (or the misspelt "Bord") get SDL_ttf's bold style;
// - sizes rounded to whole pixels at the design scale (one font point is one
//   design point);
// - text layout measured with SDL_ttf: "\n" breaks a line; with a wrap width a
//   line breaks after its last space that fits, or before the first character
//   that does not fit when it has no space (the null backend's rule, with real
//   glyph widths); the line height is the font's line skip.
// Does not: load other font files, italic or underline, right-to-left text.
// Without the font file, text is measured by the null backend's rule and not
// drawn.

#include <map>
#include <string>
#include <utility>

#include "engine/backend/Backend.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

class SdlFonts {
public:
    SdlFonts();
    ~SdlFonts();
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    // Whether the font file was found and SDL_ttf started.
    bool available() const { return !file_.empty(); }
    const std::string& fontFile() const { return file_; }
    // The line height of a font, in pixels.
    static int lineSkip(TTF_Font* font);

    // The font for a name and size, opened once; null without the font file.
    TTF_Font* font(const std::string& fontName, float fontSize);
    TextLayout layout(const std::string& text, const std::string& fontName, float fontSize,
                      float wrapWidth);
    // Width of one line in pixels (0 for an empty line).
    static int lineWidth(TTF_Font* font, const std::string& line);

    static bool isBoldName(const std::string& fontName);
    static int pixelSize(float fontSize);

private:
    std::string file_;
    long faceIndex_ = 0;
    bool ttfStarted_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;  // by (pixel size, bold)
};

}  // namespace eng
