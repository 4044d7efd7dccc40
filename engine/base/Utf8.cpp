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

}  // namespace eng::utf8
