#pragma once

#include <jni.h>

#include <iosfwd>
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

// One call that reached the stand-in: the method's name and each argument as
// Java's String.valueOf wrote it ("1" for the int 1), in UTF-8.
struct JavaCall {
    std::string method;
    std::vector<std::string> args;
};
bool operator==(const JavaCall& a, const JavaCall& b);
bool operator!=(const JavaCall& a, const JavaCall& b);
// For GoogleTest's messages: showToast("text", "1").
void PrintTo(const JavaCall& call, std::ostream* out);

// The stand-in's record, oldest first; the calls of one method only; and
// forgetting the record. Calls from every thread go to the one record.
std::vector<JavaCall> javaCalls();
std::vector<JavaCall> javaCallsNamed(const std::string& method);
void clearJavaCalls();
// The texts of the showToast calls so far, the whole record forgotten.
std::vector<std::string> takeToasts();

// Java's UTF-16 text as UTF-8, unit by unit as the VM holds it, without the
// engine's conversions. A lone surrogate, which UTF-8 has no form for, is
// written in the three-byte pattern of its value, so no two texts read alike.
std::string utf8(const std::u16string& units);

// Runs one of MiscHelper's natives on a new Java thread and waits for it (the
// Java side bounds the wait). "" when the native ran, else the failure.
std::string fireNativeOnJavaThread(const std::string& name, int first = 0, int second = 0);

// Java's System.setProperty.
void setJavaProperty(const std::string& key, const std::string& value);

// Writes the stand-in's device.properties (its device data and its answers,
// UTF-8) in the writable folder, where it overrides the jar's defaults.
void writeDeviceProperties(const std::string& writablePath, const std::string& content);

}  // namespace testsupport
