#pragma once

#include <string>

namespace jnitest {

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
