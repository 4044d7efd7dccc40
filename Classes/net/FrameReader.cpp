/*
 * Rebuilds frames from reads of any size. The caller alternates wanted(), a read and accept(),
 * while phase_, lengthRead_ and body_ carry the position between calls. After kFrame the reader
 * already expects the next length word.
 */
#include "net/FrameReader.h"

#include <algorithm>

void FrameReader::reset() {
    phase_ = 0;
    lengthRead_ = 0;
    length_ = 0;
}

size_t FrameReader::wanted() const {
    if (phase_ == 0) {
        return 4 - lengthRead_;
    }
    return std::min<size_t>(length_ - body_.size(), kMaxBody);
}

FrameReader::Result FrameReader::accept(const char* bytes, size_t n) {
    // Extra bytes are dropped, not kept, so a read must not exceed wanted().
    n = std::min(n, wanted());
    if (phase_ == 0) {
        if (lengthRead_ == 0) {
            // A new frame: whatever the last one left is no longer needed.
            body_.clear();
        }
        for (size_t i = 0; i < n; ++i) {
            lengthBytes_[lengthRead_++] = static_cast<unsigned char>(bytes[i]);
        }
        if (lengthRead_ < 4) {
            return Result::kMore;
        }
        // Bytes 2C 01 00 00 give 0x012C, a body of 300 bytes.
        length_ = static_cast<uint32_t>(lengthBytes_[0]) |
                  (static_cast<uint32_t>(lengthBytes_[1]) << 8) |
                  (static_cast<uint32_t>(lengthBytes_[2]) << 16) |
                  (static_cast<uint32_t>(lengthBytes_[3]) << 24);
        lengthRead_ = 0;
        if (length_ == 0 || length_ > kMaxBody) {
            return Result::kBadLength;
        }
        body_.clear();
        phase_ = 1;
        return Result::kMore;
    }
    body_.append(bytes, n);
    if (body_.size() < length_) {
        return Result::kMore;
    }
    phase_ = 0;
    lengthRead_ = 0;
    return Result::kFrame;
}
