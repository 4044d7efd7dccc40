#pragma once

#include <atomic>

// The integers that the app's Java part sets through the native entry points
// (MiscNatives.h). They are written on the Java part's thread and read on the
// main thread, hence atomic. All start at 0.
class MiscValue {
public:
    static std::atomic<int> wifi;      // nativeSetWifi
    static std::atomic<int> mobile;    // nativeSetSignal
    static std::atomic<int> battery;   // nativeSetBattery
    static std::atomic<int> hour;      // nativeSetTime
    static std::atomic<int> min;       // nativeSetTime
    static std::atomic<int> avatar;    // nativeSetAvatar: the avatar picker's result (2: chosen)
    static std::atomic<int> exitGame;  // nativeExitGame
    static std::atomic<int> czIndex;   // nativesetCZResult: a payment's result
};
