// Fuzz target: the reader's framing of a TCP byte stream, and JPacket::parse
// on every frame it delivers.
//
// Input: byte 0 is the scrambler key, byte 1 chooses how the stream arrives
// (the sizes of the successive reads), the rest is the stream.
//
// Checked: the framing never delivers an empty body or one above 65,536 bytes,
// never more bytes than came in, and stops at a bad length; every body that
// parses can be framed again and parses back to the message with its texts
// made valid UTF-8 (nothing else changes), and frames the same way again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/AppSettings.h"
#include "net/FrameReader.h"
#include "net/JPacket.h"
#include "utils/JsonText.h"

namespace {

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

void parseFrame(std::string body) {
    JPacket in;
    if (in.parse(body) != 0) {
        return;
    }
    in.sefe_check();
    // Framed again, the message parses back as it was, except that broken
    // UTF-8 became U+FFFD; framed once more it gives the same bytes.
    JPacket out;
    out.tojson() = in.tojson();
    if (out.end() != 0) {
        return;  // too large once styled: refused, nothing to send
    }
    check(out.tostring().size() == 4 + out.len);
    std::string again = out.tostring().substr(4);
    JPacket back;
    check(back.parse(again) == 0);
    check(back.tojson() == JsonText::repaired(in.tojson()));
    JPacket twice;
    twice.tojson() = back.tojson();
    check(twice.end() == 0);
    check(twice.tostring() == out.tostring());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    AppSettings::Values settings;
    settings.scramblerKey = data[0];
    AppSettings::getInstance().setValues(settings);
    const size_t step = 1 + data[1] % 23;
    const char* stream = reinterpret_cast<const char*>(data + 2);
    const size_t length = size - 2;

    FrameReader reader;
    reader.reset();
    size_t at = 0;
    size_t delivered = 0;
    for (size_t read = 0; at < length; ++read) {
        // A read returns what arrived, up to what the reader asks for.
        size_t arrived = std::min(length - at, step + read % 7);
        size_t n = std::min(arrived, reader.wanted());
        check(n > 0 && reader.wanted() <= FrameReader::kMaxBody);
        FrameReader::Result result = reader.accept(stream + at, n);
        at += n;
        if (result == FrameReader::Result::kBadLength) {
            check(reader.length() == 0 || reader.length() > FrameReader::kMaxBody);
            break;
        }
        if (result == FrameReader::Result::kFrame) {
            const std::string& body = reader.body();
            check(!body.empty() && body.size() <= FrameReader::kMaxBody);
            check(body.size() == reader.length());
            delivered += 4 + body.size();
            check(delivered <= at);
            parseFrame(body);
        }
    }
    return 0;
}
