#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Values put into a text-table pattern. The patterns come from the packaged
// text table and, later, from the server, so none is trusted to match what the
// code passes: every conversion is checked against its value, and nothing is
// ever read that was not passed.
//
// Understood conversions, with flags, a width and a precision (each at most
// kMaxField):
//   %d  an int;   %ld %lld  any signed integer      flags - + space 0
//   %u  an unsigned;  %lu %llu  any unsigned integer  flags - 0
//   %f %lf  a real                                  flags - + space 0 #
//   %s  a text (width and precision in bytes, the precision never splitting
//       a UTF-8 character)                          flag -
//   %%  a percent sign
// Each understood conversion takes the value at its place. Without a value
// left, or with a value of another kind, it is written out as it stands in
// the pattern (and that value is passed over). Anything else after a % (%n,
// %p, %x, %*d, %hd, %1$s, a width above kMaxField ...) is written out as it
// stands and takes no value. Values beyond the conversions are left out.
class TextFormat {
public:
    static constexpr int kMaxField = 100;

    // One value; made implicitly from the usual types, so a call reads
    // TextFormat::format(pattern, {name, 3, 2.5}). A text is referred to, not
    // copied: it must outlive the call (temporaries in the call do).
    class Arg {
    public:
        enum class Kind { Int, Int64, Unsigned, UInt64, Real, Text };

        // Implicit on purpose: these are the call's value list.
        Arg(int value) : kind_(Kind::Int), signed_(value) {}
        Arg(long value) : kind_(Kind::Int64), signed_(value) {}
        Arg(long long value) : kind_(Kind::Int64), signed_(value) {}
        Arg(unsigned value) : kind_(Kind::Unsigned), unsigned_(value) {}
        Arg(unsigned long value) : kind_(Kind::UInt64), unsigned_(value) {}
        Arg(unsigned long long value) : kind_(Kind::UInt64), unsigned_(value) {}
        Arg(double value) : kind_(Kind::Real), real_(value) {}
        // A null pointer is an empty text.
        Arg(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
        Arg(const std::string& text) : kind_(Kind::Text), text_(text) {}

        Kind kind() const { return kind_; }
        int64_t asSigned() const { return signed_; }
        uint64_t asUnsigned() const { return unsigned_; }
        double asReal() const { return real_; }
        std::string_view asText() const { return text_; }

    private:
        Kind kind_;
        int64_t signed_ = 0;
        uint64_t unsigned_ = 0;
        double real_ = 0;
        std::string_view text_;
    };

    // The pattern with the values put in; a null pattern gives "".
    static std::string format(const char* pattern, std::initializer_list<Arg> values = {});
    static std::string format(const std::string& pattern, std::initializer_list<Arg> values = {});
    // The same with values gathered at run time.
    static std::string format(const std::string& pattern, const std::vector<Arg>& values);

private:
    static std::string formatRange(std::string_view pattern, const Arg* values, size_t count);
};
