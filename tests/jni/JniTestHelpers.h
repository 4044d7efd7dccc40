#pragma once

#include <fstream>
#include <ostream>
#include <string>

#include "tests/support/JvmSupport.h"

namespace jnitest {

// Writes the stand-in's device.properties in the writable folder (UTF-8).
inline void writeDeviceProperties(const std::string& writablePath, const std::string& content) {
    std::ofstream out(writablePath + "device.properties", std::ios::binary | std::ios::trunc);
    out << content;
}

// Java text written as \uXXXX escapes, for readable failure messages.
inline std::string escaped(const std::u16string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\u";
            out += kHex[(c >> 12) & 0xF];
            out += kHex[(c >> 8) & 0xF];
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

inline std::string describe(const testsupport::JavaCall& call) {
    std::string out = "[";
    for (size_t i = 0; i < call.size(); ++i) {
        out += (i ? ", \"" : "\"") + escaped(call[i]) + "\"";
    }
    return out + "]";
}

// Bytes as hexadecimal, for failure messages.
inline std::string hex(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
        out += ' ';
    }
    return out;
}

}  // namespace jnitest
