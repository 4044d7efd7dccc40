// Assembles the packaged assets in the build tree: copies every file of the
// source asset folder, and draws the placeholder pictures and sprite sheets
// that the picture manifest ("pictures.txt") lists.
//
// Manifest lines ('#' starts a comment):
//   PATH WIDTHxHEIGHT                 a picture
//   sheet PATH.plist WIDTHxHEIGHT     a sprite sheet: PATH.png and its plist,
//     frame NAME X Y WIDTH HEIGHT     followed by its frames (pixels, top-left)
// A placeholder has its real size, a fill colour by folder, and its short file
// name written in the middle with the CJK font the SDL backend uses, so a
// person can tell the pictures apart on screen. Its name picks its look: a
// button is rounded with a lighter edge (darker when pressed, grey when
// disabled), a background or dialog has a frame, anything else a thin border.
// Sheet frames are drawn the same way, each in its own rectangle. Card faces
// ("Room/card/card_XX", the value in hex), card backs, hand types
// ("card_typeNN") and chips ("game_chipN" frames) are drawn as a player reads
// them: rank and suit, a patterned back, the type's name, the chip's value. The output
// depends on the manifest and the font only, so every build writes the same
// bytes. Without the font (or SDL_ttf) the pictures are drawn without names.

#include <SDL_ttf.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlFontFile.h"

namespace fs = std::filesystem;

namespace {

void put32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

void chunk(std::string& png, const char* type, const std::string& data) {
    put32(png, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    put32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                           static_cast<uInt>(body.size()))));
}

uint32_t hashName(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

struct Rgb {
    float r, g, b;
};

Rgb scaled(const Rgb& c, float k) {
    return {std::min(255.f, c.r * k), std::min(255.f, c.g * k), std::min(255.f, c.b * k)};
}

Rgb towardWhite(const Rgb& c, float k) {
    return {c.r + (255 - c.r) * k, c.g + (255 - c.g) * k, c.b + (255 - c.b) * k};
}

float luminance(const Rgb& c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

Rgb grey(const Rgb& c) {
    float l = luminance(c);
    return {l, l, l};
}

// A mid-light colour whose hue comes from the folder: pictures of one screen
// share a colour, and dark and light ink both read on it.
Rgb folderColour(const std::string& folder) {
    float hue = static_cast<float>(hashName(folder) % 360u) / 60.f;
    float s = 0.45f, l = 0.5f;
    float c = (1 - std::fabs(2 * l - 1)) * s;
    float x = c * (1 - std::fabs(std::fmod(hue, 2.f) - 1));
    float m = l - c / 2;
    Rgb rgb{0, 0, 0};
    switch (static_cast<int>(hue)) {
        case 0:
            rgb = {c, x, 0};
            break;
        case 1:
            rgb = {x, c, 0};
            break;
        case 2:
            rgb = {0, c, x};
            break;
        case 3:
            rgb = {0, x, c};
            break;
        case 4:
            rgb = {x, 0, c};
            break;
        default:
            rgb = {c, 0, x};
            break;
    }
    return {(rgb.r + m) * 255, (rgb.g + m) * 255, (rgb.b + m) * 255};
}

// What a picture is, from the words of its name ("common-ok02" is a pressed
// button, "hall-cz-bg01" a background, "safebox_help_text_01" a page).
struct Look {
    enum Kind { Plain, Button, Frame } kind = Plain;
    bool pressed = false;
    bool disabled = false;
};

Look lookOf(const std::string& stem) {
    std::vector<std::string> words;
    std::string word;
    for (char ch : stem) {
        unsigned char c = static_cast<unsigned char>(ch);
        bool digit = std::isdigit(c) != 0;
        bool split = !std::isalnum(c) ||
                     (!word.empty() &&
                      digit != (std::isdigit(static_cast<unsigned char>(word.back())) != 0));
        if (split && !word.empty()) {
            words.push_back(word);
            word.clear();
        }
        if (std::isalnum(c)) {
            word.push_back(static_cast<char>(std::tolower(c)));
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    auto has = [&](std::initializer_list<const char*> any) {
        for (const std::string& w : words) {
            for (const char* a : any) {
                if (w == a) {
                    return true;
                }
            }
        }
        return false;
    };
    Look look;
    // Two looks of a button end in 01 and 02 right after the name's letters;
    // "_01" is a page number.
    size_t n = stem.size();
    bool looks = n > 2 && std::isalpha(static_cast<unsigned char>(stem[n - 3])) &&
                 (stem.compare(n - 2, 2, "01") == 0 || stem.compare(n - 2, 2, "02") == 0);
    bool bg = std::any_of(words.begin(), words.end(), [](const std::string& w) {
        return w.size() >= 2 && w.compare(w.size() - 2, 2, "bg") == 0;  // "jinbibg"
    });
    if (bg || has({"background", "dialog", "frame", "panel"})) {
        look.kind = Look::Frame;
    } else if (looks || has({"btn", "button", "ok", "cancel", "close", "confirm", "start", "back",
                             "exit", "switch", "go"})) {
        look.kind = Look::Button;
    }
    // A background's 02 is another background, not a pressed look.
    look.pressed = (look.kind == Look::Button && looks && stem.compare(n - 2, 2, "02") == 0) ||
                   has({"pressed", "press"});
    look.disabled = has({"disabled", "disable"});
    return look;
}

struct Ink {
    unsigned char r, g, b;
};

// An RGBA picture being drawn, rows top to bottom.
class Canvas {
public:
    Canvas(unsigned w, unsigned h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0) {}
    unsigned width() const { return w_; }
    unsigned height() const { return h_; }
    const std::vector<unsigned char>& pixels() const { return px_; }

    void set(int x, int y, const Rgb& c, float alpha = 1) {
        if (x < 0 || y < 0 || x >= static_cast<int>(w_) || y >= static_cast<int>(h_)) {
            return;
        }
        unsigned char* p = &px_[(static_cast<size_t>(y) * w_ + static_cast<size_t>(x)) * 4];
        p[0] = channel(c.r);
        p[1] = channel(c.g);
        p[2] = channel(c.b);
        p[3] = channel(alpha * 255);
    }

    // Lays ink of the given coverage (0..255) over what is there.
    void blend(int x, int y, const Ink& ink, unsigned coverage) {
        if (x < 0 || y < 0 || x >= static_cast<int>(w_) || y >= static_cast<int>(h_) ||
            coverage == 0) {
            return;
        }
        unsigned char* p = &px_[(static_cast<size_t>(y) * w_ + static_cast<size_t>(x)) * 4];
        const unsigned char to[3] = {ink.r, ink.g, ink.b};
        for (int i = 0; i < 3; ++i) {
            p[i] = static_cast<unsigned char>((p[i] * (255 - coverage) + to[i] * coverage) / 255);
        }
        p[3] = static_cast<unsigned char>(std::max<unsigned>(p[3], coverage));
    }

private:
    static unsigned char channel(float v) {
        return static_cast<unsigned char>(std::lround(std::clamp(v, 0.f, 255.f)));
    }
    unsigned w_, h_;
    std::vector<unsigned char> px_;
};

// Writes short names with SDL_ttf, fitted to a box; without a font it writes
// nothing and says so once.
class Lettering {
public:
    Lettering() {
        if (TTF_Init() != 0) {
            std::cerr << "assetgen: SDL_ttf did not start (" << TTF_GetError()
                      << "); pictures are drawn without names\n";
            return;
        }
        started_ = true;
        font_ = eng::findCjkFontFile();
        if (font_.path.empty()) {
            std::cerr
                << "assetgen: no WenQuanYi Micro Hei font; pictures are drawn without names\n";
        }
    }
    ~Lettering() {
        for (auto& [size, font] : fonts_) {
            if (font) {
                TTF_CloseFont(font);
            }
        }
        if (started_) {
            TTF_Quit();
        }
    }
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    // Centres `text` in the box at as large a size as fits, breaking it after
    // its '-' and '_' if need be, and anywhere only if nothing else fits.
    void write(Canvas& canvas, int x, int y, int w, int h, const std::string& text,
               const Ink& ink) {
        if (!started_ || font_.path.empty() || w < 8 || h < 8 || text.empty()) {
            return;
        }
        for (bool anywhere : {false, true}) {
            for (int size = std::min(kLargest, h); size >= kSmallest; --size) {
                TTF_Font* font = fontOf(size);
                if (!font) {
                    return;
                }
                std::vector<std::string> lines = fit(font, text, w, h, anywhere);
                if (!lines.empty()) {
                    draw(canvas, font, lines, x, y, w, h, ink);
                    return;
                }
            }
        }
    }

private:
    static constexpr int kLargest = 22;
    static constexpr int kSmallest = 8;

    TTF_Font* fontOf(int size) {
        auto found = fonts_.find(size);
        if (found != fonts_.end()) {
            return found->second;
        }
        TTF_Font* font = TTF_OpenFontIndex(font_.path.c_str(), size, font_.faceIndex);
        if (!font) {
            std::cerr << "assetgen: cannot open " << font_.path << " (" << TTF_GetError()
                      << "); pictures are drawn without names\n";
            font_.path.clear();
        }
        fonts_[size] = font;
        return font;
    }

    static int widthOf(TTF_Font* font, const std::string& s) {
        int w = 0, h = 0;
        return TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0 ? w : 1 << 20;
    }

    // The name's lines at this size, empty when it does not fit.
    static std::vector<std::string> fit(TTF_Font* font, const std::string& text, int w, int h,
                                        bool anywhere) {
        int rows = std::max(1, h / TTF_FontLineSkip(font));
        std::vector<std::string> lines;
        std::string line;
        size_t i = 0;
        while (i < text.size()) {
            size_t next = i + 1;
            while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
                ++next;  // never inside a UTF-8 sequence
            }
            if (!anywhere) {
                while (next < text.size() && text[next - 1] != '-' && text[next - 1] != '_') {
                    ++next;
                }
            }
            std::string piece = text.substr(i, next - i);
            if (!line.empty() && widthOf(font, line + piece) > w) {
                lines.push_back(line);
                line.clear();
            }
            line += piece;
            i = next;
        }
        lines.push_back(line);
        bool fits = static_cast<int>(lines.size()) <= rows;
        for (const std::string& l : lines) {
            fits = fits && widthOf(font, l) <= w;
        }
        return fits ? lines : std::vector<std::string>();
    }

    static void draw(Canvas& canvas, TTF_Font* font, const std::vector<std::string>& lines, int x,
                     int y, int w, int h, const Ink& ink) {
        int skip = TTF_FontLineSkip(font);
        int top = y + (h - skip * static_cast<int>(lines.size())) / 2;
        for (const std::string& line : lines) {
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.c_str(), {255, 255, 255, 255});
            if (!glyphs) {
                continue;
            }
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(glyphs);
            if (!rgba) {
                continue;
            }
            int left = x + (w - rgba->w) / 2;
            for (int gy = 0; gy < rgba->h; ++gy) {
                const auto* row =
                    static_cast<const unsigned char*>(rgba->pixels) + gy * rgba->pitch;
                for (int gx = 0; gx < rgba->w; ++gx) {
                    canvas.blend(left + gx, top + gy, ink, row[gx * 4 + 3]);
                }
            }
            SDL_FreeSurface(rgba);
            top += skip;
        }
    }

    bool started_ = false;
    eng::FontFile font_;
    std::map<int, TTF_Font*> fonts_;
};

// --- pictures a player reads: card faces, card backs, chips, hand types ---

const Rgb kPaper{250, 250, 246};
const Ink kRedInk{200, 28, 36};
const Ink kBlackInk{24, 24, 24};

// Fraction of a pixel's 4 x 4 samples inside a shape given in the unit box
// [-1, 1] x [-1, 1] (y downwards) around (cx, cy) with half-size r.
template <class Inside>
void fillShape(Canvas& canvas, float cx, float cy, float r, const Ink& ink, Inside inside) {
    const int x0 = static_cast<int>(std::floor(cx - r)), x1 = static_cast<int>(std::ceil(cx + r));
    const int y0 = static_cast<int>(std::floor(cy - r)), y1 = static_cast<int>(std::ceil(cy + r));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    float u = (static_cast<float>(x) + (sx + 0.5f) / 4 - cx) / r;
                    float v = (static_cast<float>(y) + (sy + 0.5f) / 4 - cy) / r;
                    hits += inside(u, v) ? 1 : 0;
                }
            }
            canvas.blend(x, y, ink, static_cast<unsigned>(hits * 255 / 16));
        }
    }
}

bool inCircle(float u, float v, float cu, float cv, float radius) {
    return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= radius * radius;
}

bool inHeart(float u, float v) {
    if (inCircle(u, v, -0.48f, -0.38f, 0.5f) || inCircle(u, v, 0.48f, -0.38f, 0.5f)) {
        return true;
    }
    return v >= -0.4f && v <= 0.95f && std::fabs(u) <= 0.97f * (0.95f - v) / 1.35f;
}

bool inStem(float u, float v) {
    return v >= 0.2f && v <= 1.0f && std::fabs(u) <= 0.08f + (v - 0.2f) * 0.45f;
}

// Suits by the value's high bits: 0 diamonds, 1 clubs, 2 hearts, 3 spades.
bool inPip(int suit, float u, float v) {
    switch (suit & 3) {
        case 0:
            return std::fabs(u) / 0.78f + std::fabs(v) <= 1.0f;
        case 1:
            return inCircle(u, v, 0, -0.48f, 0.36f) || inCircle(u, v, -0.45f, 0.1f, 0.36f) ||
                   inCircle(u, v, 0.45f, 0.1f, 0.36f) || inStem(u, v);
        case 2:
            return inHeart(u, v);
        default:
            // A heart upside down over a stem.
            return (v <= 0.55f && inHeart(u / 0.95f, -(v - 0.05f) / 0.95f)) || inStem(u, v);
    }
}

bool isRed(int suit) {
    return (suit & 3) == 0 || (suit & 3) == 2;
}

std::string rankText(int rank) {
    static const char* const kRanks[] = {"?", "A", "2", "3",  "4", "5", "6",
                                         "7", "8", "9", "10", "J", "Q", "K"};
    return rank >= 1 && rank <= 13 ? kRanks[rank] : "?";
}

// A rounded card of paper with a grey edge.
void drawCardBlank(Canvas& canvas, int w, int h, const Rgb& fill, const Rgb& edge) {
    const float radius = static_cast<float>(std::clamp(std::min(w, h) / 10, 2, 6));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float dx =
                std::max({radius - static_cast<float>(x) - 0.5f,
                          static_cast<float>(x) + 0.5f - (static_cast<float>(w) - radius), 0.f});
            float dy =
                std::max({radius - static_cast<float>(y) - 0.5f,
                          static_cast<float>(y) + 0.5f - (static_cast<float>(h) - radius), 0.f});
            float out = std::sqrt(dx * dx + dy * dy) - radius;
            if (out > 0.5f) {
                continue;
            }
            bool onEdge = out > -1.2f;
            canvas.set(x, y, onEdge ? edge : fill, std::min(1.f, 0.5f - out));
        }
    }
}

// Rank and suit in the top-left and bottom-right corners, a large suit in the
// centre; hearts and diamonds red, clubs and spades black.
void drawCardFace(Canvas& canvas, int value, Lettering& lettering) {
    const int w = static_cast<int>(canvas.width()), h = static_cast<int>(canvas.height());
    const int suit = (value >> 4) & 3, rank = value & 0xF;
    const Ink ink = isRed(suit) ? kRedInk : kBlackInk;
    drawCardBlank(canvas, w, h, kPaper, {150, 150, 150});
    const int boxW = w * 2 / 5, boxH = h / 4;
    const float pip = static_cast<float>(w) * 0.09f;
    auto corner = [&](int bx, int by, float pipY) {
        lettering.write(canvas, bx, by, boxW, boxH, rankText(rank), ink);
        fillShape(canvas, static_cast<float>(bx) + static_cast<float>(boxW) / 2, pipY, pip, ink,
                  [suit](float u, float v) { return inPip(suit, u, v); });
    };
    corner(2, 2, 2 + static_cast<float>(boxH) + pip + 1);
    corner(w - 2 - boxW, h - 2 - boxH, static_cast<float>(h - 2 - boxH) - pip - 1);
    fillShape(canvas, static_cast<float>(w) / 2, static_cast<float>(h) / 2,
              static_cast<float>(w) * 0.22f, ink,
              [suit](float u, float v) { return inPip(suit, u, v); });
}

// A blue back with a white border and a diagonal lattice.
void drawCardBack(Canvas& canvas) {
    const int w = static_cast<int>(canvas.width()), h = static_cast<int>(canvas.height());
    const Rgb blue{34, 64, 150}, light{92, 130, 214};
    drawCardBlank(canvas, w, h, {255, 255, 255}, {150, 150, 150});
    const int border = std::max(3, w / 12);
    for (int y = border; y < h - border; ++y) {
        for (int x = border; x < w - border; ++x) {
            bool line = (x + y) % 6 == 0 || (x - y + 600) % 6 == 0;
            bool frame = x == border || y == border || x == w - border - 1 || y == h - border - 1;
            canvas.set(x, y, line || frame ? light : blue);
        }
    }
}

// A round chip: coloured by its value, white marks around the rim, the value
// written in the middle ("1W" for ten thousand).
void drawChip(Canvas& canvas, int x0, int y0, int w, int h, int value, Lettering& lettering) {
    const float r = static_cast<float>(std::min(w, h)) / 2 - 0.5f;
    const float cx = static_cast<float>(x0) + static_cast<float>(w) / 2;
    const float cy = static_cast<float>(y0) + static_cast<float>(h) / 2;
    Rgb fill = folderColour("chip" + std::to_string(value));
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d > r + 0.5f) {
                continue;
            }
            float angle = std::atan2(dy, dx);
            bool rim = d > r * 0.78f;
            bool mark =
                rim && static_cast<int>(std::floor((angle + 3.14159265f) / 0.3927f)) % 2 == 0;
            bool ring = d > r * 0.66f && d <= r * 0.72f;
            const Rgb& c = mark || ring ? Rgb{250, 250, 250} : rim ? scaled(fill, 0.8f) : fill;
            canvas.set(x, y, c, std::min(1.f, r + 0.5f - d));
        }
    }
    std::string text = value >= 10000 && value % 10000 == 0 ? std::to_string(value / 10000) + "W"
                                                            : std::to_string(value);
    const int inner = static_cast<int>(r * 1.2f);
    lettering.write(canvas, static_cast<int>(cx) - inner / 2, static_cast<int>(cy) - inner / 2,
                    inner, inner, text, luminance(fill) > 150 ? kBlackInk : Ink{255, 255, 255});
}

// A golden banner with the hand type's name.
void drawHandType(Canvas& canvas, int type, Lettering& lettering) {
    static const char* const kNames[] = {"没牛", "牛丁", "牛二",   "牛三",  "牛四",
                                         "牛五", "牛六", "牛七",   "牛八",  "牛九",
                                         "牛牛", "牛炸", "五花牛", "五小牛"};
    const int w = static_cast<int>(canvas.width()), h = static_cast<int>(canvas.height());
    drawCardBlank(canvas, w, h, type == 0 ? Rgb{150, 150, 150} : Rgb{242, 190, 60}, {140, 60, 20});
    const std::string name = type >= 0 && type <= 13 ? kNames[type] : "?";
    lettering.write(canvas, 4, 2, w - 8, h - 4, name, Ink{130, 20, 20});
}

// The value of "card_XX" (two hex digits) or of "game_chipN", or -1.
int numberAfter(const std::string& stem, const std::string& head, int base) {
    if (stem.size() <= head.size() || stem.compare(0, head.size(), head) != 0) {
        return -1;
    }
    const std::string digits = stem.substr(head.size());
    for (char c : digits) {
        if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(c))
                         : std::isdigit(static_cast<unsigned char>(c)))) {
            return -1;
        }
    }
    return digits.size() > 7 ? -1 : std::stoi(digits, nullptr, base);
}

// Draws one picture (or one sheet frame) in the canvas' rectangle.
void drawPicture(Canvas& canvas, int x0, int y0, int w, int h, const std::string& folder,
                 const std::string& fileName, Lettering& lettering) {
    std::string stem = fs::path(fileName).stem().string();
    Look look = lookOf(stem);
    Rgb fill = folderColour(folder);
    if (look.disabled) {
        fill = grey(fill);
    }
    if (look.pressed) {
        fill = scaled(fill, 0.62f);
    }
    int shortSide = std::min(w, h);
    int edge = 1;  // what the name keeps clear of
    if (look.kind == Look::Button) {
        // Rounded corners, a light rim and a light top half: it stands out.
        int radius = std::clamp(shortSide / 4, 2, 12);
        edge = std::clamp(shortSide / 12, 2, 4);
        Rgb rim = towardWhite(fill, 0.55f);
        Rgb top = towardWhite(fill, 0.12f);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Distance past the rounded corner's centre, if in a corner.
                float dx = static_cast<float>(std::max({radius - x, x - (w - 1 - radius), 0}));
                float dy = static_cast<float>(std::max({radius - y, y - (h - 1 - radius), 0}));
                float out = std::sqrt(dx * dx + dy * dy) - static_cast<float>(radius);
                if (out > 0.5f) {
                    continue;  // transparent corner
                }
                float alpha = std::min(1.f, 0.5f - out);
                int inside = std::min({x, y, w - 1 - x, h - 1 - y});
                bool onRim = inside < edge || out > -static_cast<float>(edge);
                canvas.set(x0 + x, y0 + y, onRim ? rim : (y < h / 2 ? top : fill), alpha);
            }
        }
    } else if (look.kind == Look::Frame) {
        // A dark outer line, a light band and a dark inner line.
        // Lighter than the folder's buttons, which stand out on it.
        fill = towardWhite(fill, 0.3f);
        edge = std::clamp(shortSide / 20, 3, 9);
        Rgb dark = scaled(fill, 0.45f), light = towardWhite(fill, 0.5f);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int inside = std::min({x, y, w - 1 - x, h - 1 - y});
                const Rgb& c = inside >= edge                   ? fill
                               : inside < edge / 3              ? dark
                               : inside < edge - (edge + 2) / 3 ? light
                                                                : dark;
                canvas.set(x0 + x, y0 + y, c);
            }
        }
    } else {
        Rgb border = scaled(fill, 0.5f);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                bool onBorder = x == 0 || y == 0 || x + 1 == w || y + 1 == h;
                canvas.set(x0 + x, y0 + y, onBorder ? border : fill);
            }
        }
    }
    Ink ink = luminance(fill) > 150 ? Ink{24, 24, 24} : Ink{255, 255, 255};
    int margin = edge + 2;
    lettering.write(canvas, x0 + margin, y0 + margin, w - 2 * margin, h - 2 * margin, stem, ink);
}

bool writePng(const fs::path& path, const Canvas& canvas) {
    unsigned w = canvas.width(), h = canvas.height();
    const std::vector<unsigned char>& px = canvas.pixels();
    std::string raw;
    raw.reserve((w * 4 + 1) * h);
    for (unsigned y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        raw.append(reinterpret_cast<const char*>(&px[static_cast<size_t>(y) * w * 4]), w * 4);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  6) != Z_OK) {
        return false;
    }
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << png;
    return static_cast<bool>(out);
}

bool writePicture(const fs::path& file, unsigned w, unsigned h, const std::string& path,
                  Lettering& lettering) {
    Canvas canvas(w, h);
    const std::string folder = fs::path(path).parent_path().generic_string();
    const std::string stem = fs::path(path).stem().string();
    const int face = numberAfter(stem, "card_", 16);
    const int handType = numberAfter(stem, "card_type", 10);
    if (stem == "card_back") {
        drawCardBack(canvas);
    } else if (folder == "Room/card" && face >= 0 && stem.size() == 7) {
        drawCardFace(canvas, face, lettering);
    } else if (handType >= 0) {
        drawHandType(canvas, handType, lettering);
    } else {
        drawPicture(canvas, 0, 0, static_cast<int>(w), static_cast<int>(h), folder,
                    fs::path(path).filename().string(), lettering);
    }
    return writePng(file, canvas);
}

struct Frame {
    std::string name;
    int x, y, w, h;
};

bool writeSheetPlist(const fs::path& path, const std::string& textureName, unsigned w, unsigned h,
                     const std::vector<Frame>& frames) {
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      << "\t<key>frames</key>\n\t<dict>\n";
    for (const Frame& f : frames) {
        s << "\t\t<key>" << f.name << "</key>\n\t\t<dict>\n"
          << "\t\t\t<key>frame</key><string>{{" << f.x << "," << f.y << "},{" << f.w << "," << f.h
          << "}}</string>\n"
          << "\t\t\t<key>offset</key><string>{0,0}</string>\n"
          << "\t\t\t<key>rotated</key><false/>\n"
          << "\t\t\t<key>sourceSize</key><string>{" << f.w << "," << f.h << "}</string>\n"
          << "\t\t</dict>\n";
    }
    s << "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
      << "\t\t<key>format</key><integer>2</integer>\n"
      << "\t\t<key>size</key><string>{" << w << "," << h << "}</string>\n"
      << "\t\t<key>textureFileName</key><string>" << textureName << "</string>\n"
      << "\t</dict>\n</dict>\n</plist>\n";
    fs::create_directories(path.parent_path());
    std::ofstream out(path);
    out << s.str();
    return static_cast<bool>(out);
}

bool parseSize(const std::string& text, unsigned& w, unsigned& h) {
    return std::sscanf(text.c_str(), "%ux%u", &w, &h) == 2 && w > 0 && h > 0 && w <= 4096 &&
           h <= 4096;
}

int fail(const std::string& message) {
    std::cerr << "assetgen: " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path source, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--source") {
            source = argv[i + 1];
        } else if (flag == "--out") {
            out = argv[i + 1];
        }
    }
    if (source.empty() || out.empty()) {
        return fail("usage: assetgen --source DIR --out DIR");
    }

    std::error_code ec;
    fs::create_directories(out, ec);
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file() || entry.path().filename() == "pictures.txt") {
            continue;
        }
        fs::path target = out / fs::relative(entry.path(), source);
        fs::create_directories(target.parent_path());
        fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            return fail("cannot copy " + entry.path().string() + ": " + ec.message());
        }
    }

    std::ifstream manifest(source / "pictures.txt");
    if (!manifest) {
        return 0;  // no pictures listed
    }
    std::string line;
    int lineNo = 0;
    std::string sheetPath;
    unsigned sheetW = 0, sheetH = 0;
    std::vector<Frame> frames;
    Lettering lettering;
    auto flushSheet = [&]() -> bool {
        if (sheetPath.empty()) {
            return true;
        }
        fs::path plist = out / sheetPath;
        fs::path png = plist;
        png.replace_extension(".png");
        Canvas canvas(sheetW, sheetH);
        std::string folder = fs::path(sheetPath).parent_path().generic_string();
        for (const Frame& f : frames) {
            const int chip = numberAfter(fs::path(f.name).stem().string(), "game_chip", 10);
            if (chip > 0) {
                drawChip(canvas, f.x, f.y, f.w, f.h, chip, lettering);
            } else {
                drawPicture(canvas, f.x, f.y, f.w, f.h, folder, f.name, lettering);
            }
        }
        bool ok = writePng(png, canvas) &&
                  writeSheetPlist(plist, png.filename().string(), sheetW, sheetH, frames);
        sheetPath.clear();
        frames.clear();
        return ok;
    };
    while (std::getline(manifest, line)) {
        ++lineNo;
        auto hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) {
            continue;
        }
        std::string where = "pictures.txt:" + std::to_string(lineNo);
        if (first == "frame") {
            Frame f;
            if (sheetPath.empty() || !(words >> f.name >> f.x >> f.y >> f.w >> f.h)) {
                return fail(where + ": a frame needs a sheet and NAME X Y W H");
            }
            frames.push_back(f);
            continue;
        }
        if (!flushSheet()) {
            return fail(where + ": cannot write the sheet before this line");
        }
        std::string path = first, size;
        if (first == "sheet" && !(words >> path)) {
            return fail(where + ": a sheet needs a path");
        }
        unsigned w = 0, h = 0;
        if (!(words >> size) || !parseSize(size, w, h)) {
            return fail(where + ": expected WIDTHxHEIGHT");
        }
        if (first == "sheet") {
            sheetPath = path;
            sheetW = w;
            sheetH = h;
        } else if (!writePicture(out / path, w, h, path, lettering)) {
            return fail(where + ": cannot write " + path);
        }
    }
    if (!flushSheet()) {
        return fail("cannot write the last sheet");
    }
    return 0;
}
