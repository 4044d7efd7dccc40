/*
 * Works as a backend with no window: it hands over queued input, keeps the latest frame's commands
 * and mapping, and records message boxes and text input changes. Text is measured by a fixed rule
 * from the font size alone, so layouts need no font. Picture sizes come from the PNG header
 * without decoding the image.
 */
#include "engine/backend/null/NullBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

namespace eng {

// Appends in arrival order behind whatever the caller already holds, then empties the queue so
// that each event is delivered once.
void NullBackend::pollInput(std::vector<InputEvent>& out) {
    out.insert(out.end(), input_.begin(), input_.end());
    input_.clear();
}

// Copies the commands, so they can be read after the caller's vector is gone; each frame replaces
// the one before.
void NullBackend::render(const std::vector<DrawCommand>& commands, const FrameMapping& mapping) {
    lastCommands_ = commands;
    lastMapping_ = mapping;
    ++frames_;
}

void NullBackend::showMessageBox(const std::string& message, const std::string& title) {
    log("message box: [%s] %s", title.c_str(), message.c_str());
    messageBoxes_.push_back({message, title});
}

void NullBackend::setTextInput(bool on, const Rect& fieldRect) {
    textInputOn_ = on;
    textInputRect_ = fieldRect;
    ++textInputChanges_;
}

namespace {
// Length of the UTF-8 sequence starting at s[i], never past the end.
size_t sequenceLength(const std::string& s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray byte counts
    // as 1, which keeps the caller's loop moving forward.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return std::min(n, s.size() - i);
}
}  // namespace

// Greedy wrapping: a single-byte character is half the font size wide, a longer one the full size.
// At size 10 and wrap 20, "ab cd" overflows on the d (20 + 5), so it splits into "ab" and "cd",
// each 10 wide, and the layout is 10 by 25.
TextLayout NullBackend::measure(const std::string& text, float fontSize, float wrapWidth) {
    TextLayout layout;
    layout.lineHeight = fontSize * 1.25f;
    std::string line;
    float width = 0;
    // Where the line can be broken: after its last space.
    size_t breakAt = std::string::npos;
    float widthAtBreak = 0;

    auto finishLine = [&](const std::string& l, float w) {
        layout.lines.push_back(l);
        layout.lineWidths.push_back(w);
    };

    for (size_t i = 0; i < text.size();) {
        size_t n = sequenceLength(text, i);
        std::string ch = text.substr(i, n);
        i += n;
        if (ch == "\n") {
            finishLine(line, width);
            line.clear();
            width = 0;
            breakAt = std::string::npos;
            continue;
        }
        float w = n == 1 ? fontSize * 0.5f : fontSize;
        // The small tolerance keeps a line that fits exactly from wrapping through float rounding.
        // A character wider than wrapWidth still gets a line of its own, since an empty line is
        // never broken.
        if (wrapWidth > 0 && width + w > wrapWidth + 1e-3f && !line.empty()) {
            if (breakAt != std::string::npos) {
                std::string rest = line.substr(breakAt);
                float restWidth = width - widthAtBreak;
                std::string head = line.substr(0, breakAt);
                float headWidth = widthAtBreak;
                // The space itself ends the head line and is not drawn.
                if (!head.empty() && head.back() == ' ') {
                    head.pop_back();
                    headWidth -= fontSize * 0.5f;
                }
                finishLine(head, headWidth);
                line = rest;
                width = restWidth;
            } else {
                // No space to break at, so the word is cut before the current character.
                finishLine(line, width);
                line.clear();
                width = 0;
            }
            // The old break was an offset into the line just finished, and the text carried over
            // holds no space.
            breakAt = std::string::npos;
        }
        line += ch;
        width += w;
        if (ch == " ") {
            breakAt = line.size();
            widthAtBreak = width;
        }
    }
    // Runs even when line is empty, so empty text gives one line and a final newline adds an empty
    // one.
    finishLine(line, width);

    float widest = 0;
    for (float w : layout.lineWidths) {
        widest = std::max(widest, w);
    }
    layout.size = Size(widest, layout.lineHeight * static_cast<float>(layout.lines.size()));
    return layout;
}

TextLayout NullBackend::layoutText(const std::string& text, const std::string&, float fontSize,
                                   float wrapWidth) {
    return measure(text, fontSize, wrapWidth);
}

bool NullBackend::pictureSize(const std::string& fullPath, Size& out) {
    return readPngSize(fullPath, out);
}

// Reads only the first 24 bytes: signature, chunk length, the IHDR tag at 12, width at 16 and
// height at 20. `out` is left untouched on failure.
bool readPngSize(const std::string& path, Size& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return false;
    }
    unsigned char header[24];
    size_t got = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got != sizeof header || std::memcmp(header, kSignature, 8) != 0 ||
        std::memcmp(header + 12, "IHDR", 4) != 0) {
        return false;
    }
    // PNG stores numbers high byte first: 0, 0, 1, 0 is 256. Widening before the shift keeps a
    // high top byte out of an int's sign bit.
    auto be32 = [](const unsigned char* p) {
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    };
    uint32_t w = be32(header + 16);
    uint32_t h = be32(header + 20);
    if (w == 0 || h == 0) {
        return false;
    }
    out = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

}  // namespace eng
