#pragma once

#include <jni.h>

#include <string>
#include <vector>

// Helpers for tests that talk to the stand-in for the app's Java part. Only
// the suites that include JvmFixture.h start the VM.
namespace testsupport {

// Starts the process's one Java VM (with -Xcheck:jni) with the jar on the class
// path and binds MiscHelper's natives. Later calls only report whether that
// worked: a process has one VM for good.
bool startJvm(const std::string& jarPath);

// What the VM printed of its own (its -Xcheck:jni warnings among them) since
// the last call; clears the collection.
std::string takeJvmMessages();

// The stand-in's record of the calls that reached it, oldest first: each call
// is the method name, then the arguments, as Java's own UTF-16 text.
using JavaCall = std::vector<std::u16string>;
std::vector<JavaCall> recordedJavaCalls();
void clearRecordedJavaCalls();

// Runs one of MiscHelper's natives on a new Java thread and waits for it (the
// Java side bounds the wait). "" when the native ran, else the failure.
std::string fireNativeOnJavaThread(const std::string& name, int first = 0, int second = 0);

// The characters of a Java string as they are in the VM, read without the
// engine's conversions.
std::u16string javaChars(jstring text);

// Java's System.setProperty.
void setJavaProperty(const std::string& key, const std::string& value);

}  // namespace testsupport
