#pragma once

// Finds the one font file the SDL backend draws all text with: WenQuanYi
// Micro Hei (Debian package fonts-wqy-microhei), which covers Latin and CJK.
//
// Supports: a fontconfig match on the family name, then the Debian path.
// Does not: fall back to another family (the caller measures without a font).

#include <string>

namespace eng {

struct FontFile {
    std::string path;    // empty when not found
    long faceIndex = 0;  // the face inside a font collection (.ttc)
};

FontFile findCjkFontFile();

}  // namespace eng
