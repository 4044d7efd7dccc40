/*
 * Defines the shared atomic integers, constant-initialised to 0, so they hold a value before
 * threads start.
 */
#include "jni/MiscValue.h"

std::atomic<int> MiscValue::wifi{0};
std::atomic<int> MiscValue::mobile{0};
std::atomic<int> MiscValue::battery{0};
std::atomic<int> MiscValue::hour{0};
std::atomic<int> MiscValue::min{0};
std::atomic<int> MiscValue::avatar{0};
std::atomic<int> MiscValue::exitGame{0};
std::atomic<int> MiscValue::czIndex{0};
