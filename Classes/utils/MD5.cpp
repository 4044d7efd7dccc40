/*
 * Computes MD5 digests of a text or of the leading bytes of a file. A context goes through
 * MD5Init, then MD5Update as often as needed, then MD5Final; between calls it carries four state
 * words, the number of bits so far and the bytes still short of a full 64-byte block. MD5Str and
 * MD5Cal run that sequence and return the digest as lowercase hex.
 */
#include "utils/MD5.h"

#include <cstdio>
#include <cstring>

namespace {

// Per-round shift amounts and the sine-derived constants of RFC 1321, step by step.
// clang-format off
constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5,  9, 14, 20, 5,  9, 14, 20, 5,  9, 14, 20, 5,  9, 14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};
// clang-format on

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// `n` must be 1 to 31, since a shift by 32 is undefined; the table holds 4 to 23.
uint32_t rotateLeft(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

uint32_t readLittleEndian(const unsigned char* p) {
    // Assembling by bytes gives the same word on any host and needs no alignment: 01 02 03 04
    // reads as 0x04030201. The casts come first because a byte of 0x80 or more shifted by 24 would
    // not fit an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void writeLittleEndian(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

}  // namespace

void MD5::MD5Init(MD5Context* context) {
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
    // Counts bits, not bytes; MD5Update also derives the fill of the buffer from it.
    context->count = 0;
    std::memset(context->buffer, 0, sizeof context->buffer);
}

// Mixes one block into the state in 64 steps, four rounds of 16. Each round has its own mixing
// function and its own order of reading the 16 words.
void MD5::MD5Transform(uint32_t state[4], const unsigned char block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = readLittleEndian(block + 4 * i);
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            // Steps 16, 17 and 18 read words 1, 6 and 11; as 5 is odd, the round still reads each
            // word once.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // Computed before the four words move along, because it needs all their old values.
        // Unsigned sums wrap modulo 2^32, as MD5 requires.
        uint32_t next = b + rotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding to the incoming state, not replacing it, chains this block to those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void MD5::MD5Update(MD5Context* context, const unsigned char* input, size_t length) {
    // Must be read before the count grows. After 70 bytes the count is 560, so 6 bytes are
    // waiting.
    size_t used = static_cast<size_t>((context->count >> 3) & 0x3F);
    context->count += static_cast<uint64_t>(length) << 3;
    size_t i = 0;
    // Completes a waiting block first: with 60 bytes held and 10 new ones, 4 fill the block and
    // the other 6 go to the start of the buffer below. Input too short to fill it is only stored.
    if (used > 0) {
        size_t take = 64 - used;
        if (length < take) {
            std::memcpy(context->buffer + used, input, length);
            return;
        }
        std::memcpy(context->buffer + used, input, take);
        MD5Transform(context->state, context->buffer);
        i = take;
    }
    for (; i + 64 <= length; i += 64) {
        MD5Transform(context->state, input + i);
    }
    if (i < length) {
        std::memcpy(context->buffer, input + i, length - i);
    }
}

void MD5::MD5Final(unsigned char digest[16], MD5Context* context) {
    unsigned char bits[8];
    // Saved now, because the padding passes through MD5Update too and would raise the count.
    const uint64_t count = context->count;
    for (int i = 0; i < 8; ++i) {
        bits[i] = static_cast<unsigned char>(count >> (8 * i));
    }
    // Pad with a one bit and zeros to 56 bytes modulo 64, then the length.
    static const unsigned char kPadding[64] = {0x80};
    size_t used = static_cast<size_t>((count >> 3) & 0x3F);
    // Leaves 8 bytes for the length: 10 used takes 46 to reach 56, while 60 used takes 60 to reach
    // 120, spilling into another block. The largest case, 56 used, takes all 64 bytes of the
    // table.
    size_t padLength = used < 56 ? 56 - used : 120 - used;
    MD5Update(context, kPadding, padLength);
    // Ends exactly on a block boundary, so the last block is mixed in before the state is read.
    MD5Update(context, bits, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        writeLittleEndian(digest + 4 * i, context->state[i]);
    }
    // The context needs MD5Init again before another use.
    std::memset(context, 0, sizeof *context);
}

std::string MD5::hex(const unsigned char digest[16]) {
    char text[33];
    for (int i = 0; i < 16; ++i) {
        // Each call also writes a NUL that the next one overwrites; the last lands at index 32,
        // hence 33 characters.
        std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
    }
    return std::string(text, 32);
}

void MD5::MD5Str(std::string text, std::string& out) {
    MD5Context context;
    MD5Init(&context);
    // Hashes up to the first NUL, so "ab", NUL, "cd" gives the digest of "ab".
    MD5Update(&context, reinterpret_cast<const unsigned char*>(text.c_str()),
              std::strlen(text.c_str()));
    unsigned char digest[16];
    MD5Final(digest, &context);
    out = hex(digest);
}

// Hashes at most `length` bytes. Returns -1 with `out` untouched when the file cannot be opened; a
// file shorter than `length` gives the digest of the bytes it had.
int MD5::MD5Cal(std::string path, long long length, std::string& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return -1;
    }
    MD5Context context;
    MD5Init(&context);
    unsigned char chunk[4096];
    // Zero or a negative length reads nothing and gives the digest of empty input.
    long long left = length > 0 ? length : 0;
    while (left > 0) {
        // Compared as long long before narrowing, so a large remainder is not cut where size_t has
        // 32 bits.
        size_t want =
            left < static_cast<long long>(sizeof chunk) ? static_cast<size_t>(left) : sizeof chunk;
        size_t got = std::fread(chunk, 1, want, file);
        if (got == 0) {
            break;
        }
        MD5Update(&context, chunk, got);
        left -= static_cast<long long>(got);
    }
    std::fclose(file);
    unsigned char digest[16];
    MD5Final(digest, &context);
    out = hex(digest);
    return 0;
}
