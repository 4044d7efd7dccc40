/*
 * Cuts a stream of length-prefixed frames into arrivals of chosen sizes and checks that the reader
 * gives back the same bodies wherever the cuts fall. feed() plays the reading loop: it asks
 * wanted() how much may be read, passes at most that to accept(), and collects body() when a frame
 * is complete. A refused length ends the loop. The last test calls the reader directly to follow
 * its state from the length word to the body and back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "net/FrameReader.h"
#include "tests/support/servers/FrameServer.h"

namespace {

using testsupport::FrameServer;

struct Outcome {
    std::vector<std::string> frames;
    bool badLength = false;
};

// Feeds `stream` as the reader thread would see it arrive in `segments` (sizes
// of the successive arrivals): each read takes at most what wanted() allows
// and what the current segment still holds.
Outcome feed(const std::string& stream, const std::vector<size_t>& segments) {
    FrameReader reader;
    reader.reset();
    Outcome out;
    size_t at = 0;
    for (size_t seg = 0; at < stream.size(); ++seg) {
        // When the listed sizes run out, the rest of the stream arrives as one piece, so {cut}
        // means two arrivals.
        size_t segEnd =
            seg < segments.size() ? std::min(stream.size(), at + segments[seg]) : stream.size();
        while (at < segEnd) {
            // The smaller limit wins: with 4 bytes wanted and 1 left in the segment, 1 is read and
            // the reader must then want 3. wanted() has to stay above 0, or the position would
            // stand still.
            size_t n = std::min(reader.wanted(), segEnd - at);
            EXPECT_GT(n, 0u);
            EXPECT_LE(reader.wanted(), FrameReader::kMaxBody);
            switch (reader.accept(stream.data() + at, n)) {
                case FrameReader::Result::kMore:
                    break;
                case FrameReader::Result::kFrame:
                    // The body is copied before the next accept(), which starts on the following
                    // frame.
                    out.frames.push_back(reader.body());
                    break;
                case FrameReader::Result::kBadLength:
                    out.badLength = true;
                    return out;
            }
            at += n;
        }
    }
    return out;
}

// The second body needs its length of 12 spelled out, because a string built from the bare literal
// would end at the first zero byte.
const std::vector<std::string> kBodies = {
    "{\"cmd\":4001}",
    std::string("\0zero\0bytes\0", 12),
    "x",
};

std::string stream() {
    std::string s;
    for (const auto& b : kBodies) {
        s += FrameServer::lengthWord(static_cast<uint32_t>(b.size())) + b;
    }
    return s;
}

// The stream is 37 bytes, three words of 4 and bodies of 12, 12 and 1. The cut runs from 1 to 36
// and so falls inside each word, inside both long bodies and on the borders between them.
TEST(FrameReaderTest, SplitAtEveryOffsetGivesTheSameFrames) {
    const std::string s = stream();
    for (size_t cut = 1; cut < s.size(); ++cut) {
        SCOPED_TRACE("split after byte " + std::to_string(cut));
        Outcome o = feed(s, {cut});
        EXPECT_FALSE(o.badLength);
        EXPECT_EQ(o.frames, kBodies);
    }
}

TEST(FrameReaderTest, ByteAtATimeAndAllAtOnce) {
    const std::string s = stream();
    EXPECT_EQ(feed(s, std::vector<size_t>(s.size(), 1)).frames, kBodies);
    EXPECT_EQ(feed(s, {s.size()}).frames, kBodies);
}

// Besides the values next to both limits, 0x01000000 would read as 1 and be accepted if the bytes
// were taken in reverse order. 0xFFFFFFFF would be -1 as a signed number and pass a plain upper
// limit.
TEST(FrameReaderTest, LengthMustBeOneTo65536) {
    const std::pair<uint32_t, bool> cases[] = {
        {0, false},     {1, true},           {65536, true},
        {65537, false}, {0x01000000, false}, {0xFFFFFFFF, false},
    };
    for (const auto& [length, accepted] : cases) {
        SCOPED_TRACE("length " + std::to_string(length));
        std::string s = FrameServer::lengthWord(length);
        // A refused length gets no body, since the reader must turn it down on the word alone.
        if (accepted) {
            s += std::string(length, '\0');
        }
        Outcome o = feed(s, {s.size()});
        EXPECT_EQ(o.badLength, !accepted);
        EXPECT_EQ(o.frames.size(), accepted ? 1u : 0u);
        if (accepted) {
            EXPECT_EQ(o.frames[0].size(), length);
        }
    }
}

TEST(FrameReaderTest, WantsTheRestOfTheWordThenTheRestOfTheBody) {
    FrameReader reader;
    reader.reset();
    std::string word = FrameServer::lengthWord(10);
    EXPECT_EQ(reader.wanted(), 4u);
    EXPECT_EQ(reader.accept(word.data(), 3), FrameReader::Result::kMore);
    EXPECT_EQ(reader.wanted(), 1u);
    EXPECT_EQ(reader.accept(word.data() + 3, 1), FrameReader::Result::kMore);
    EXPECT_EQ(reader.phase(), 1);
    EXPECT_EQ(reader.length(), 10u);
    EXPECT_EQ(reader.wanted(), 10u);
    EXPECT_EQ(reader.accept("abcd", 4), FrameReader::Result::kMore);
    EXPECT_EQ(reader.wanted(), 6u);
    EXPECT_EQ(reader.accept("efghij", 6), FrameReader::Result::kFrame);
    // The finished body can still be read although the reader is already back in phase 0, waiting
    // for the next word.
    EXPECT_EQ(reader.body(), "abcdefghij");
    EXPECT_EQ(reader.phase(), 0);
    EXPECT_EQ(reader.wanted(), 4u);
}

}  // namespace
