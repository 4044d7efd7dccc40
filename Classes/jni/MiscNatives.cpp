/*
 * Receives calls coming from the Java class: most of the exported functions copy their integers
 * into MiscValue for other code to read, and the login reset is handed to KazModel. The
 * registration function gives the engine a table with the same names and signatures, bound to the
 * class that the outgoing calls use.
 */
#include "jni/MiscNatives.h"

#include <vector>

#include "engine/jni/JniHelper.h"
#include "jni/MiscHelper.h"
#include "jni/MiscValue.h"
#include "model/KazModel.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_vekt_jni_MiscHelper_nativeSetWifi(JNIEnv*, jclass, jint wifi) {
    MiscValue::wifi = wifi;
}

JNIEXPORT void JNICALL Java_com_vekt_jni_MiscHelper_nativeSetSignal(JNIEnv*, jclass, jint signal) {
    // The signal value is stored under the name mobile.
    MiscValue::mobile = signal;
}

JNIEXPORT void JNICALL Java_com_vekt_jni_MiscHelper_nativeSetBattery(JNIEnv*, jclass,
                                                                     jint battery) {
    MiscValue::battery = battery;
}

JNIEXPORT void JNICALL Java_com_vekt_jni_MiscHelper_nativeSetTime(JNIEnv*, jclass, jint hour,
                                                                  jint minute) {
    MiscValue::hour = hour;
    MiscValue::min = minute;
}

JNIEXPORT void JNICALL Java_com_vekt_jni_MiscHelper_nativeSetAvatar(JNIEnv*, jclass, jint result) {
    MiscValue::avatar = result;
}

JNIEXPORT void JNICALL Java_com_vekt_jni_MiscHelper_nativeExitGame(JNIEnv*, jclass, jint value) {
    MiscValue::exitGame = value;
}

JNIEXPORT void JNICALL Java_com_vekt_jni_MiscHelper_nativesetCZResult(JNIEnv*, jclass,
                                                                      jint result) {
    MiscValue::czIndex = result;
}

// Must not touch the scheduler or the scene graph on this thread: the request
// goes to the main loop, which restarts from the loading scene on its next frame.
JNIEXPORT void JNICALL Java_com_vekt_jni_MiscHelper_nativeResetLogin(JNIEnv*, jclass) {
    // Passes the request on and returns to Java without waiting for the restart.
    KazModel::relogin();
}

}  // extern "C"

bool registerMiscHelperNatives() {
    // Each entry must match its exported function and the Java declaration to the letter,
    // including the small s in nativesetCZResult. Two ints make (II)V. The table is static, so it
    // is built once, on the first call.
    static const std::vector<eng::JniNativeMethod> kNatives = {
        {"nativeSetWifi", "(I)V"},     {"nativeSetSignal", "(I)V"}, {"nativeSetBattery", "(I)V"},
        {"nativeSetTime", "(II)V"},    {"nativeSetAvatar", "(I)V"}, {"nativeExitGame", "(I)V"},
        {"nativesetCZResult", "(I)V"}, {"nativeResetLogin", "()V"},
    };
    // The engine's answer goes straight to the caller, which has to check it.
    return eng::JniHelper::registerNatives(kMiscHelperClass, kNatives);
}
