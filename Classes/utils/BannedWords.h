#pragma once

#include <string>
#include <vector>

// The words that Utils::isShield masks in what players send to each other:
// loudspeaker messages, table chat, nicknames and signatures.
//
// The order matters: the filter applies the words one after another to the
// text as the earlier words left it. A phrase therefore comes before the
// shorter words it contains, so that it is masked whole.
class BannedWords {
public:
    // The list, built once on first use; it never holds an empty word.
    static const std::vector<std::string>& words();
};
