#include "utils/TextFormat.h"

#include <cstdio>

namespace {

using Arg = TextFormat::Arg;
using Kind = TextFormat::Arg::Kind;

// One conversion as read from the pattern.
struct Directive {
    bool minus = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    bool hash = false;
    int width = -1;      // none
    int precision = -1;  // none
    int length = 0;      // 0 none, 1 "l", 2 "ll"
    char conversion = 0;
    bool tooWide = false;  // a width or precision above kMaxField
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads digits from `at`, stopping the value from growing past the limit.
int readNumber(std::string_view text, size_t& at, bool& tooWide) {
    int value = 0;
    while (at < text.size() && isDigit(text[at])) {
        if (value <= TextFormat::kMaxField) {
            value = value * 10 + (text[at] - '0');
        }
        ++at;
    }
    if (value > TextFormat::kMaxField) {
        tooWide = true;
    }
    return value;
}

// Reads the conversion whose '%' is at text[at] and returns where it ends:
// just past its conversion character, or at the end of the text.
size_t readDirective(std::string_view text, size_t at, Directive& directive) {
    size_t i = at + 1;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '-') {
            directive.minus = true;
        } else if (c == '+') {
            directive.plus = true;
        } else if (c == ' ') {
            directive.space = true;
        } else if (c == '0') {
            directive.zero = true;
        } else if (c == '#') {
            directive.hash = true;
        } else {
            break;
        }
    }
    if (i < text.size() && isDigit(text[i])) {
        directive.width = readNumber(text, i, directive.tooWide);
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        directive.precision = readNumber(text, i, directive.tooWide);
    }
    while (i < text.size() && text[i] == 'l' && directive.length < 2) {
        ++directive.length;
        ++i;
    }
    if (i < text.size()) {
        directive.conversion = text[i];
        ++i;
    }
    return i;
}

// Whether the conversion is one we write, flags and length included.
bool isUnderstood(const Directive& s) {
    if (s.tooWide) {
        return false;
    }
    switch (s.conversion) {
        case 'd':
            return !s.hash;
        case 'u':
            return !s.hash && !s.plus && !s.space;
        case 'f':
            return s.length <= 1;
        case 's':
            return s.length == 0 && !s.plus && !s.space && !s.zero && !s.hash;
        default:
            return false;
    }
}

// Whether the value is of a kind the conversion takes. Integers widen, never
// narrow or change sign.
bool takes(const Directive& s, const Arg& value) {
    Kind kind = value.kind();
    switch (s.conversion) {
        case 'd':
            return kind == Kind::Int || (s.length > 0 && kind == Kind::Int64);
        case 'u':
            return kind == Kind::Unsigned || (s.length > 0 && kind == Kind::UInt64);
        case 'f':
            return kind == Kind::Real;
        case 's':
            return kind == Kind::Text;
        default:
            return false;
    }
}

// The longest prefix of at most `limit` bytes that ends on a character
// boundary: a cut keeps no part of a character it would split.
std::string_view utf8Prefix(std::string_view text, size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    size_t end = limit;
    // Back off over continuation bytes to the start of the character that
    // the limit cuts, and leave that character out.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

void appendText(std::string& out, const Directive& s, std::string_view text) {
    if (s.precision >= 0) {
        text = utf8Prefix(text, static_cast<size_t>(s.precision));
    }
    size_t pad = s.width > 0 && text.size() < static_cast<size_t>(s.width)
                     ? static_cast<size_t>(s.width) - text.size()
                     : 0;
    if (!s.minus) {
        out.append(pad, ' ');
    }
    out.append(text);
    if (s.minus) {
        out.append(pad, ' ');
    }
}

// A number through the C library, with a conversion rebuilt from the checked
// parts and a value of exactly the type that conversion reads.
void appendNumber(std::string& out, const Directive& s, const Arg& value) {
    std::string cFormat = "%";
    if (s.minus) {
        cFormat += '-';
    }
    if (s.plus) {
        cFormat += '+';
    }
    if (s.space) {
        cFormat += ' ';
    }
    if (s.zero) {
        cFormat += '0';
    }
    if (s.hash) {
        cFormat += '#';
    }
    if (s.width >= 0) {
        cFormat += std::to_string(s.width);
    }
    if (s.precision >= 0) {
        cFormat += '.';
        cFormat += std::to_string(s.precision);
    }
    // The largest real has 309 digits before the point; with the sign, the
    // point and the largest precision every result fits.
    char buffer[512];
    int n = -1;
    switch (s.conversion) {
        case 'd':
            cFormat += "lld";
            n = std::snprintf(buffer, sizeof buffer, cFormat.c_str(),
                              static_cast<long long>(value.asSigned()));
            break;
        case 'u':
            cFormat += "llu";
            n = std::snprintf(buffer, sizeof buffer, cFormat.c_str(),
                              static_cast<unsigned long long>(value.asUnsigned()));
            break;
        case 'f':
            cFormat += 'f';
            n = std::snprintf(buffer, sizeof buffer, cFormat.c_str(), value.asReal());
            break;
        default:
            break;
    }
    if (n > 0) {
        out.append(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n)
                                                                  : sizeof buffer - 1);
    }
}

}  // namespace

std::string TextFormat::formatRange(std::string_view pattern, const Arg* values, size_t count) {
    std::string out;
    out.reserve(pattern.size());
    const Arg* next = values;
    const Arg* last = values + count;
    size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] != '%') {
            out += pattern[i++];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        Directive directive;
        size_t end = readDirective(pattern, i, directive);
        std::string_view asWritten = pattern.substr(i, end - i);
        i = end;
        if (!isUnderstood(directive)) {
            out.append(asWritten);
            continue;
        }
        if (next == last) {
            out.append(asWritten);
            continue;
        }
        const Arg& value = *next++;
        if (!takes(directive, value)) {
            out.append(asWritten);
        } else if (directive.conversion == 's') {
            appendText(out, directive, value.asText());
        } else {
            appendNumber(out, directive, value);
        }
    }
    return out;
}

std::string TextFormat::format(const char* pattern, std::initializer_list<Arg> values) {
    if (!pattern) {
        return std::string();
    }
    return formatRange(std::string_view(pattern), values.begin(), values.size());
}

std::string TextFormat::format(const std::string& pattern, std::initializer_list<Arg> values) {
    return formatRange(std::string_view(pattern), values.begin(), values.size());
}

std::string TextFormat::format(const std::string& pattern, const std::vector<Arg>& values) {
    return formatRange(std::string_view(pattern), values.data(), values.size());
}
