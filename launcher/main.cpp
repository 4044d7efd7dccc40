// cardhall: the desktop launcher. Finds the assets, picks the backend and runs
// the game's application delegate.
//
//   cardhall [--frames N] [--assets DIR]
//
// --frames N runs N frames as fast as possible and exits 0 (0, the default,
// runs until the game ends). The assets come from --assets, else from
// $CARDHALL_ASSETS, else from the build tree.

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "app/AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"

namespace {
int usage() {
    std::cerr << "usage: cardhall [--frames N] [--assets DIR]\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    unsigned frames = 0;
    std::string assets;
    if (const char* env = std::getenv("CARDHALL_ASSETS"); env && *env) {
        assets = env;
    } else {
        assets = CARDHALL_ASSET_DIR;
    }
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 0) {
                return usage();
            }
            frames = static_cast<unsigned>(n);
        } else if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else {
            return usage();
        }
    }

    eng::FileUtils::getInstance().setSearchPaths({assets});
    eng::log("cardhall: assets from %s, %s backend", assets.c_str(),
             eng::Director::getInstance()->getBackend()->name());
    AppDelegate app;
    int code = app.run(frames, frames == 0);
    eng::log("cardhall: stopped after %u frames", eng::Director::getInstance()->getTotalFrames());
    return code;
}
