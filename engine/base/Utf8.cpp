#include "engine/base/Utf8.h"

namespace eng::utf8 {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length a lead byte announces; 1 for ASCII and for bytes that cannot lead.
size_t announcedLength(unsigned char lead) {
    if (lead >= 0xC0 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF7) {
        return 4;
    }
    return 1;
}

// The bytes a strictly valid character starting at `pos` takes, or how many
// bytes of an invalid one belong together (its longest valid beginning, at
// least one) with `valid` false.
size_t strictLength(const std::string& text, size_t pos, bool& valid) {
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    valid = true;
    if (lead < 0x80) {
        return 1;
    }
    size_t want = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        want = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        want = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        want = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        valid = false;
        return 1;
    }
    size_t n = 1;
    while (n < want && pos + n < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[pos + n]);
        const bool fits = n == 1 ? (c >= low && c <= high) : isContinuation(c);
        if (!fits) {
            break;
        }
        ++n;
    }
    valid = n == want;
    return n;
}

}  // namespace

size_t characterLength(const std::string& text, size_t pos) {
    if (pos >= text.size()) {
        return 0;
    }
    const size_t want = announcedLength(static_cast<unsigned char>(text[pos]));
    size_t n = 1;
    while (n < want && pos + n < text.size() &&
           isContinuation(static_cast<unsigned char>(text[pos + n]))) {
        ++n;
    }
    return n;
}

bool isWholeCharacter(const std::string& text, size_t pos) {
    if (pos >= text.size()) {
        return false;
    }
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        return true;
    }
    const size_t want = announcedLength(lead);
    return want > 1 && characterLength(text, pos) == want;
}

size_t characterCount(const std::string& text) {
    size_t count = 0;
    for (size_t p = 0; p < text.size(); p += characterLength(text, p)) {
        ++count;
    }
    return count;
}

size_t lastCharacterLength(const std::string& text) {
    // From the start: only a forward reading knows where a broken sequence ends.
    size_t last = 0;
    for (size_t p = 0; p < text.size(); p += last) {
        last = characterLength(text, p);
    }
    return last;
}

size_t boundaryAtOrBefore(const std::string& text, size_t limit) {
    if (limit >= text.size()) {
        return text.size();
    }
    size_t p = 0;
    while (p < text.size()) {
        size_t n = characterLength(text, p);
        if (p + n > limit) {
            break;
        }
        p += n;
    }
    return p;
}

bool isValid(const std::string& text) {
    bool valid = true;
    for (size_t p = 0; p < text.size();) {
        p += strictLength(text, p, valid);
        if (!valid) {
            return false;
        }
    }
    return true;
}

std::string repaired(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool valid = true;
    for (size_t p = 0; p < text.size();) {
        const size_t n = strictLength(text, p, valid);
        if (valid) {
            out.append(text, p, n);
        } else {
            out.append("\xEF\xBF\xBD");
        }
        p += n;
    }
    return out;
}

}  // namespace eng::utf8
