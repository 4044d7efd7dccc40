/*
 * Reports a failed assertion and returns, so the caller carries on although its condition was
 * false.
 */
#include "utils/InternalAssert.h"

#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/MessageBox.h"
#include "utils/TextFormat.h"

void internalAssertFailed(const char* file, const char* function, int line) {
    const char* name = file ? file : "";
    // Keeps what follows the last slash: "a/b/C.cpp" becomes "C.cpp", "C.cpp" stays.
    if (const char* slash = std::strrchr(name, '/')) {
        name = slash + 1;
    }
    const std::string text =
        TextFormat::format("%s function:%s line:%d", {name, function ? function : "", line});
    eng::log("Assert error: %s", text.c_str());
    eng::messageBox(text, "Assert error");
}
