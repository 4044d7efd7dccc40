/*
 * Opens the one font file at the sizes and weights asked for, and breaks text into measured lines.
 * The constructor only locates the file; font() opens faces on demand and keeps them until the
 * destructor. layout() splits at newlines, wraps each paragraph, then measures the finished lines.
 */
#include "engine/backend/sdl/SdlFonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/null/NullBackend.h"
#include "engine/backend/sdl/SdlFontFile.h"
#include "engine/base/Log.h"

namespace eng {

namespace {
// Length of the UTF-8 sequence starting at s[i], never past the end.
size_t sequenceLength(const std::string& s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length: 0xE4 starts a three-byte character. A stray continuation
    // byte counts as one, so a caller's loop still advances, and the minimum covers a sequence cut
    // off at the end.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return std::min(n, s.size() - i);
}

// Splits one paragraph (no "\n") into lines no wider than wrapWidth.
void wrapParagraph(TTF_Font* font, const std::string& text, float wrapWidth,
                   std::vector<std::string>& lines) {
    // A width of zero or less means no wrapping.
    if (wrapWidth <= 0) {
        lines.push_back(text);
        return;
    }
    auto widthOf = [&](size_t from, size_t to) {
        return static_cast<float>(SdlFonts::lineWidth(font, text.substr(from, to - from)));
    };
    size_t start = 0;
    size_t afterSpace = std::string::npos;  // where the line can break
    // Example with every glyph one unit wide: "ab cd" in a width of 4 fails at "d". The break
    // after the space is at 3, so "ab" is stored, start becomes 3, and "d" is measured again as
    // part of "cd".
    for (size_t i = 0; i < text.size();) {
        size_t n = sequenceLength(text, i);
        // A line holds at least one character, however narrow the box.
        bool fits = i == start || widthOf(start, i + n) <= wrapWidth + 1e-3f;
        if (fits) {
            if (text[i] == ' ') {
                afterSpace = i + 1;
            }
            i += n;
            continue;
        }
        if (afterSpace != std::string::npos && afterSpace > start) {
            // The space itself ends the head line and is not drawn.
            lines.push_back(text.substr(start, afterSpace - 1 - start));
            start = afterSpace;
        } else {
            lines.push_back(text.substr(start, i - start));
            start = i;
        }
        // The old break lies no later than the new start, so it must not be used for the next
        // line.
        afterSpace = std::string::npos;
        // The character is measured again against the new line.
    }
    // An empty paragraph also ends here and gives one empty line, which keeps blank lines in the
    // height.
    lines.push_back(text.substr(start));
}
}  // namespace

SdlFonts::SdlFonts() {
    if (TTF_Init() != 0) {
        log("sdl: SDL_ttf did not start: %s", TTF_GetError());
        // Both early returns leave file_ empty, which is what available() tests.
        return;
    }
    ttfStarted_ = true;
    FontFile file = findCjkFontFile();
    if (file.path.empty()) {
        log("sdl: no WenQuanYi Micro Hei font found; text is not drawn");
        return;
    }
    file_ = file.path;
    faceIndex_ = file.faceIndex;
}

SdlFonts::~SdlFonts() {
    // Fonts must be closed before TTF_Quit.
    for (auto& [key, font] : fonts_) {
        TTF_CloseFont(font);
    }
    if (ttfStarted_) {
        TTF_Quit();
    }
}

bool SdlFonts::isBoldName(const std::string& fontName) {
    return fontName.find("Bold") != std::string::npos || fontName.find("Bord") != std::string::npos;
}

int SdlFonts::pixelSize(float fontSize) {
    // 11.6 becomes 12, and 0.3 becomes 1 because a font needs at least one pixel.
    return std::max(1, static_cast<int>(std::lround(fontSize)));
}

TTF_Font* SdlFonts::font(const std::string& fontName, float fontSize) {
    if (!available()) {
        return nullptr;
    }
    // Names matter only through their weight: "Arial" at 12.2 and "Thonburi" at 11.8 share one
    // font. The cache owns the result, so callers must not close it. A failed open is not cached
    // and is tried again.
    auto key = std::make_pair(pixelSize(fontSize), isBoldName(fontName));
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFontIndex(file_.c_str(), key.first, faceIndex_);
    if (!font) {
        log("sdl: cannot open %s at %d px: %s", file_.c_str(), key.first, TTF_GetError());
        return nullptr;
    }
    if (key.second) {
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    fonts_[key] = font;
    return font;
}

int SdlFonts::lineWidth(TTF_Font* font, const std::string& line) {
    int w = 0;
    int h = 0;
    if (line.empty() || TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) {
        return 0;
    }
    return w;
}

int SdlFonts::lineSkip(TTF_Font* font) {
    return TTF_FontLineSkip(font);
}

TextLayout SdlFonts::layout(const std::string& text, const std::string& fontName, float fontSize,
                            float wrapWidth) {
    TTF_Font* f = font(fontName, fontSize);
    if (!f) {
        return NullBackend::measure(text, fontSize, wrapWidth);
    }
    TextLayout layout;
    size_t start = 0;
    // Text ending in a newline gets a final empty line: "a\n" gives "a" and "".
    while (true) {
        size_t end = text.find('\n', start);
        wrapParagraph(f, text.substr(start, end == std::string::npos ? end : end - start),
                      wrapWidth, layout.lines);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    layout.lineHeight = static_cast<float>(lineSkip(f));
    float widest = 0;
    for (const std::string& line : layout.lines) {
        float w = static_cast<float>(lineWidth(f, line));
        layout.lineWidths.push_back(w);
        widest = std::max(widest, w);
    }
    // As wide as the widest line; three lines of height 20 make 60.
    layout.size = Size(widest, layout.lineHeight * static_cast<float>(layout.lines.size()));
    return layout;
}

}  // namespace eng
