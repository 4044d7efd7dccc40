#pragma once

#include <json/json.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace eng {
class Animate;
class Sprite;
}  // namespace eng

// Helpers shared across the game.
class Utils {
public:
    // The one-byte XOR scrambler of the TCP frames, the HTTP answers and the
    // saved-account file. Every byte, zero bytes included, is XOR-ed in place
    // with the scrambler key from the settings file, so applying it twice gives
    // back the original text. Returns the text's length in bytes.
    static int xorfunc(std::string& text);

    // --- UTF-8 ---
    // The bytes of the character that starts at `pos`: the length its lead
    // byte announces (2, 3 or 4; 1 for ASCII), cut short at the end of the
    // text or at the first byte that does not continue it; a stray
    // continuation byte or an invalid lead byte is one byte on its own; 0 past
    // the end. The game's one rule for walking a text by characters.
    static size_t characterLength(const std::string& text, size_t pos);
    // Whether the character at `pos` is whole: ASCII, or a lead byte with every
    // continuation byte it announces.
    static bool isWholeCharacter(const std::string& text, size_t pos);
    // The text cut to at most `maxBytes` bytes without splitting a character.
    static std::string cutAtCharacter(const std::string& text, size_t maxBytes);

    // --- gold ---
    // An amount worked out in 64 bits, kept within an int: figures from a
    // server can be anything, and an int that overflows is undefined.
    static int saturated(long long amount) {
        return static_cast<int>(std::clamp<long long>(amount, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
    }

    // --- amount texts ---
    // The plain decimal amount; "0" for 0 or below.
    static std::string parseNums(int value);
    // From 10000 up the amount in ten-thousands (integer division) followed by
    // "W", so 15999 gives "1W"; "0" below 0.
    static std::string parseNums2(int value);
    // The same written into a caller's buffer of `size` bytes, always
    // terminated and never overrun.
    static void parseNums(char* out, size_t size, int value);
    static void parseNums2(char* out, size_t size, int value);
    template <size_t N>
    static void parseNums(char (&out)[N], int value) {
        parseNums(out, N, value);
    }
    template <size_t N>
    static void parseNums2(char (&out)[N], int value) {
        parseNums2(out, N, value);
    }

    // --- prices ---
    // The icon of a price unit: 1 diamonds, 2 gold, 3 vouchers; "" for any
    // other unit.
    static std::string getPriceType(int type);
    // The same into a caller's buffer of `size` bytes, always terminated.
    static void getPriceType(int type, char* out, size_t size);
    template <size_t N>
    static void getPriceType(int type, char (&out)[N]) {
        getPriceType(type, out, N);
    }

    // --- names ---
    // The name cut to a display width of 2 x count units: a digit or a
    // lower-case letter is 1 unit, an upper-case letter 1.5, any other ASCII
    // character 1, a multi-byte character 2. A cut name ends in "..", except when
    // an ASCII punctuation character fills the width exactly, which ends the
    // name as it is. Characters are never split: each takes the length its
    // UTF-8 lead byte gives, and a sequence cut short by the end of the text or
    // by a byte that cannot continue it ends there.
    static std::string parseName(int count, const std::string& name);
    // The same into a caller's buffer of `size` bytes, always terminated; when
    // the buffer is too small the text is shortened at a character boundary.
    static void parseName(int count, char* out, size_t size, const char* name);
    template <size_t N>
    static void parseName(int count, char (&out)[N], const char* name) {
        parseName(count, out, N, name);
    }

    // A new sprite of a player's avatar, or null when neither the player's
    // picture nor the default of his sex can be loaded. uid 0 is the system:
    // "Common/system.png" (mode 1 tries the million table's system picture
    // first).
    static eng::Sprite* getAvatar(int uid, std::string avatar, int sex, int mode);

    // Minutes since local midnight of a time in seconds since the epoch.
    static int getTimeM(int t);

    // --- the engine clock's local time ---
    // Seconds within the month: day of month x 86400 + h x 3600 + m x 60 + s.
    // The value the tables pace chats, faces and shakes with; it starts again
    // at every month, so a gap across the turn of a month reads as passed.
    static int getCurrentTime();
    // The local time of day as "hh:mm".
    static std::string getCurTimeHM();
    // The same into a caller's buffer of `size` bytes, always terminated.
    static void getCurTimeHM(char* out, size_t size);
    template <size_t N>
    static void getCurTimeHM(char (&out)[N]) {
        getCurTimeHM(out, N);
    }

    // A play-once animation of picture files: frame i is the file named by
    // `pattern` with numbers[i] (its first %d), for i = 0..count-1, shown for
    // `delay` seconds each. A picture that is missing leaves its frame out;
    // with no frame at all (or a count below 1, or no numbers) null.
    static eng::Animate* getCCAnimate(const std::string& pattern, int count, const int numbers[],
                                      float delay);

    // A new array of the object's member names, in ascending byte order; an
    // empty array for anything that is not an object.
    static Json::Value sortJsonByKey(Json::Value& object);
    // Puts the elements of an array in ascending order of their integer
    // member "sort" (0 when missing) by exchanges: each place in turn takes
    // any later element ranked below it. Equal values never swap, yet their
    // order is not kept: 2, 2, 1 ends as 1, the second 2, the first 2.
    // Anything but an array is left alone.
    static void sortJson(Json::Value& array);

    // The parameter part of a signed API request: the top-level members of the
    // JSON object text `json`, in ascending byte order of their names, each as
    // "name=value&". Texts as they are, signed 32-bit integers in decimal,
    // reals with six decimals ("%f"); any other member (booleans, larger
    // integers, null, arrays, objects) is left out. Each piece is cut to its
    // first 127 bytes and the final "&" stays, as the servers expect. "" for a
    // text that is not a JSON object.
    static std::string getJsonStr(std::string json);

    // Masks banned words in place: for each word of the built-in list in order,
    // every occurrence becomes one "*". True when anything was masked.
    static bool isShield(std::string& text);
    // The same with the given list (in its order).
    static bool isShield(std::string& text, const std::vector<std::string>& words);

    // A decimal text read like atoi: leading spaces, an optional sign, then
    // the leading digits; no digits gives 0. Saturates instead of overflowing.
    static int parseInt(const std::string& text);
};
