#pragma once

#include <cstddef>
#include <string>

// UTF-8 by characters, for texts that may hold broken sequences (pasted,
// cut by a byte limit, set from a server). Nothing here reads past the end of
// the text.
namespace eng::utf8 {

// The bytes of the character that starts at `pos`: the length its lead byte
// announces (2, 3 or 4), cut short at the end of the text or at the first byte
// that does not continue it. A stray continuation byte or an invalid lead byte
// is one byte on its own.
size_t characterLength(const std::string& text, size_t pos);

// Whether the character at `pos` is whole: an ASCII byte, or a lead byte
// followed by every continuation byte it announces.
bool isWholeCharacter(const std::string& text, size_t pos);

// How many characters the text holds, each counted as characterLength() cuts it.
size_t characterCount(const std::string& text);

// The bytes of the text's last character (0 for an empty text).
size_t lastCharacterLength(const std::string& text);

// The longest beginning of the text of at most `limit` bytes that does not
// split a character.
size_t boundaryAtOrBefore(const std::string& text, size_t limit);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValid(const std::string& text);

// The text with each invalid sequence (its longest beginning that could still
// have started a character, at least one byte) replaced by U+FFFD. Valid text
// comes back unchanged, so repairing twice gives the same text.
std::string repaired(const std::string& text);

}  // namespace eng::utf8
