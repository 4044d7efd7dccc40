/*
 * Finds the font's path and face index by asking fontconfig first and, if that gives no exact
 * family match, by testing one fixed path. When both fail the result has an empty path.
 */
#include "engine/backend/sdl/SdlFontFile.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstring>

namespace eng {

namespace {
const char* const kFamily = "WenQuanYi Micro Hei";
const char* const kDebianPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// fontconfig always answers with some font; only an exact family counts.
FontFile matchWithFontconfig() {
    FontFile found;
    // This configuration belongs to the function, not to fontconfig's global state, so it is
    // destroyed before returning.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        return found;
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFamily));
    if (pattern) {
        // FcFontMatch expects a pattern that has been through both substitutions.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            std::strcmp(reinterpret_cast<const char*>(family), kFamily) == 0 &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // The string belongs to match, so it is copied into found before match is destroyed.
            found.path = reinterpret_cast<const char*>(file);
            // Without an index in the match, the face stays 0.
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
                found.faceIndex = index;
            }
        }
        if (match) {
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
}
}  // namespace

FontFile findCjkFontFile() {
    FontFile found = matchWithFontconfig();
    if (found.path.empty() && access(kDebianPath, R_OK) == 0) {
        found.path = kDebianPath;
        found.faceIndex = 0;
    }
    return found;
}

}  // namespace eng
