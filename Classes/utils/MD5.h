#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The running state of an MD5 digest (RFC 1321).
struct MD5Context {
    uint32_t state[4];
    uint64_t count;  // message length so far, in bits
    unsigned char buffer[64];
};

// The MD5 message digest of RFC 1321, which signs every HTTP request.
class MD5 {
public:
    // out = the digest of the text's bytes up to its first zero byte, as 32
    // lowercase hexadecimal digits.
    static void MD5Str(std::string text, std::string& out);
    // out = the digest of the file's first `length` bytes (all of it when it is
    // shorter; nothing for a negative length) as 32 lowercase hexadecimal
    // digits. 0, or -1 when the file cannot be opened (out is then unchanged).
    static int MD5Cal(std::string path, long long length, std::string& out);

    // The steps of RFC 1321.
    static void MD5Init(MD5Context* context);
    static void MD5Update(MD5Context* context, const unsigned char* input, size_t length);
    static void MD5Final(unsigned char digest[16], MD5Context* context);
    static void MD5Transform(uint32_t state[4], const unsigned char block[64]);

private:
    static std::string hex(const unsigned char digest[16]);
};
