#pragma once

#include <jni.h>

// The native methods of the Java class com.vekt.jni.MiscHelper, exported under
// their JNI names. They run on the Java part's thread and only store their
// values in MiscValue, or hand the re-login request to the main loop.
extern "C" {
JNIEXPORT void JNICALL Java_com_vekt_jni_MiscHelper_nativeSetWifi(JNIEnv* env, jclass cls,
                                                                  jint wifi);
JNIEXPORT void JNICALL Java_com_vekt_jni_MiscHelper_nativeSetSignal(JNIEnv* env, jclass cls,
                                                                    jint signal);
JNIEXPORT void JNICALL Java_com_vekt_jni_MiscHelper_nativeSetBattery(JNIEnv* env, jclass cls,
                                                                     jint battery);
JNIEXPORT void JNICALL Java_com_vekt_jni_MiscHelper_nativeSetTime(JNIEnv* env, jclass cls,
                                                                  jint hour, jint minute);
JNIEXPORT void JNICALL Java_com_vekt_jni_MiscHelper_nativeSetAvatar(JNIEnv* env, jclass cls,
                                                                    jint result);
JNIEXPORT void JNICALL Java_com_vekt_jni_MiscHelper_nativeExitGame(JNIEnv* env, jclass cls,
                                                                   jint value);
JNIEXPORT void JNICALL Java_com_vekt_jni_MiscHelper_nativesetCZResult(JNIEnv* env, jclass cls,
                                                                      jint result);
JNIEXPORT void JNICALL Java_com_vekt_jni_MiscHelper_nativeResetLogin(JNIEnv* env, jclass cls);
}

// On the desktop the natives live in the program, not in a loaded library:
// binds the Java declarations to the functions above, found by their exported
// names. Needs a running Java VM; false when a name or declaration is missing.
bool registerMiscHelperNatives();
