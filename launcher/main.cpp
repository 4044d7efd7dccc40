// cardhall: the desktop launcher. Finds the assets, picks the backend and runs
// the game's application delegate.
//
//   cardhall [--frames N [--real-time]] [--assets DIR] [--backend sdl|null]
//            [--screenshot FILE.png]
//
// --frames N runs N frames as fast as possible and exits 0 (0, the default,
// runs until the game ends or its window is closed, in real time);
// --real-time keeps those N frames at 1/30 s each, sleeping between them, so
// that answers from servers arrive as they would while playing. The assets
// come from --assets, else from $CARDHALL_ASSETS, else from the build tree.
// The settings file is $CARDHALL_SETTINGS when set (else the packaged one) and
// the writable folder $CARDHALL_HOME when set; the game reads both itself.
// $CARDHALL_AVATAR_PICK names the picture the avatar picker chooses.
//
// The backend: an SDL window with sound when a display is available (with
// --backend sdl, failing when there is none), else the null backend, which
// --backend null always picks, and no sound. The launcher owns the backends
// and installs them in the engine. --screenshot draws off-screen with SDL's
// software renderer, needing no display, and writes the last of the N frames
// to FILE.png.
//
// The app's Java part is the stand-in in the jar built beside the program: one
// Java VM for the process. Its toExitGame ends the loop on the next frame.

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "jni/MiscNatives.h"
#include "jni/MiscValue.h"

namespace {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 480;

struct Options {
    unsigned frames = 0;
    bool realTime = false;
    std::string assets;
    std::string backend;  // "sdl", "null", or empty: a window if there is a display
    std::string screenshot;
};

int usage() {
    std::cerr << "usage: cardhall [--frames N [--real-time]] [--assets DIR] [--backend sdl|null]"
                 " [--screenshot FILE.png]\n"
                 "  --screenshot needs --frames N (N > 0) and the SDL backend\n";
    return 2;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 0) {
                return false;
            }
            options.frames = static_cast<unsigned>(n);
        } else if (arg == "--real-time") {
            options.realTime = true;
        } else if (arg == "--assets" && hasValue) {
            options.assets = argv[++i];
        } else if (arg == "--backend" && hasValue) {
            options.backend = argv[++i];
            if (options.backend != "sdl" && options.backend != "null") {
                return false;
            }
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else {
            return false;
        }
    }
    if (!options.screenshot.empty() && (options.frames == 0 || options.backend == "null")) {
        return false;
    }
    return true;
}

// Starts the Java VM with the stand-in for the app's Java part, which keeps its
// files in the writable folder. -Xrs leaves SIGINT and SIGTERM to the program:
// the VM would otherwise exit the process from its own thread mid-frame.
// Without a VM the game still runs and its Java calls do nothing.
// CARDHALL_AVATAR_PICK names the picture that the avatar picker returns as
// chosen; without it the picker is cancelled. CARDHALL_TEST_PAY=1 makes every
// payment succeed at once by requesting its test-pay callback.
void startJava() {
    const std::string writable = eng::FileUtils::getInstance().getWritablePath();
    std::vector<std::string> options = {"-Djava.class.path=" CARDHALL_JAR,
                                        "-Dcardhall.writable=" + writable, "-Xrs"};
    if (const char* picked = std::getenv("CARDHALL_AVATAR_PICK"); picked && *picked) {
        options.push_back(std::string("-Dcardhall.avatarPick=") + picked);
    }
    if (const char* testPay = std::getenv("CARDHALL_TEST_PAY"); testPay && *testPay) {
        options.push_back(std::string("-Dcardhall.testPay=") + testPay);
    }
    if (!eng::JniHelper::createJavaVM(options)) {
        eng::log("cardhall: no Java VM, the Java part does nothing");
        return;
    }
    if (!registerMiscHelperNatives()) {
        eng::log("cardhall: the Java part's natives are not bound");
    }
}

// The stand-in's toExitGame reports through nativeExitGame; the loop ends on
// the next frame.
class ExitWatch : public eng::Ref {};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const char* env = std::getenv("CARDHALL_ASSETS"); env && *env) {
        options.assets = env;
    } else {
        options.assets = CARDHALL_ASSET_DIR;
    }
    if (!parse(argc, argv, options)) {
        return usage();
    }

    std::unique_ptr<eng::SdlBackend> sdl;
    std::unique_ptr<eng::SdlAudio> audio;
    if (!options.screenshot.empty()) {
        sdl = eng::SdlBackend::createOffscreen(kWindowWidth, kWindowHeight);
        if (!sdl) {
            return 1;
        }
    } else if (options.backend != "null") {
        sdl = eng::SdlBackend::createWindow("cardhall", kWindowWidth, kWindowHeight);
        if (!sdl && options.backend == "sdl") {
            return 1;
        }
        if (!sdl) {
            eng::log("cardhall: no display, running headless");
        }
    }
    if (sdl && sdl->window()) {
        audio = eng::SdlAudio::create();
    }

    // Without a window nothing is drawn; the null backend still measures
    // text and pictures. Without SDL sound the engine stays silent (the null
    // audio backend would record every call for as long as the game runs).
    eng::NullBackend headless;
    eng::Director* director = eng::Director::getInstance();
    director->setBackend(sdl ? static_cast<eng::Backend*>(sdl.get()) : &headless);
    eng::AudioEngine::getInstance().setBackend(audio.get());
    eng::FileUtils::getInstance().setSearchPaths({options.assets});
    eng::log("cardhall: assets from %s, %s backend", options.assets.c_str(),
             director->getBackend()->name());

    startJava();
    ExitWatch exitWatch;
    director->getScheduler()->scheduleUpdate(&exitWatch, 0, false, [director](float) {
        if (MiscValue::exitGame.load() != 0) {
            director->end();
        }
    });

    AppDelegate app;
    int code = app.run(options.frames, options.frames == 0 || options.realTime);
    eng::log("cardhall: stopped after %u frames", director->getTotalFrames());
    director->getScheduler()->unscheduleUpdate(&exitWatch);
    if (code == 0 && sdl && !options.screenshot.empty()) {
        if (sdl->saveScreenshot(options.screenshot)) {
            eng::log("cardhall: screenshot written to %s", options.screenshot.c_str());
        } else {
            code = 1;
        }
    }

    // The engine outlives the backends: uninstall them before they go.
    eng::AudioEngine::getInstance().setBackend(nullptr);
    director->setBackend(nullptr);
    // Outstanding transfers complete (as failures) while logging still works.
    eng::HttpClient::destroyInstance();
    eng::JniHelper::destroyJavaVM();
    return code;
}
