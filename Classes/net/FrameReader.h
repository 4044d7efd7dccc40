#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Splits the byte stream of a TCP connection into frames: a 4-byte
// little-endian length L (1 to 65,536), then L body bytes. It never reads by
// itself: wanted() says how many bytes the next read may take at most (the
// rest of the length word, or the rest of the body but never more than
// 65,536), and accept() takes what that read returned.
class FrameReader {
public:
    static constexpr uint32_t kMaxBody = 0x10000;

    enum class Result {
        kMore,       // the frame is not complete yet
        kFrame,      // body() holds one whole frame's body
        kBadLength,  // the length word was 0 or above 65,536; the stream is unusable
    };

    // Back to the start of a frame (phase 0, no length bytes read).
    void reset();
    size_t wanted() const;
    // `n` bytes (1 to wanted()) that were just read.
    Result accept(const char* bytes, size_t n);

    // The body received so far; after kFrame, the whole body, until the next
    // accept().
    std::string& body() { return body_; }
    // 0 while reading the length word, 1 while reading the body.
    int phase() const { return phase_; }
    uint32_t length() const { return length_; }

private:
    int phase_ = 0;
    size_t lengthRead_ = 0;
    unsigned char lengthBytes_[4] = {0, 0, 0, 0};
    uint32_t length_ = 0;
    std::string body_;
};
