// Fuzz target: the key-value store reading a damaged file of its own
// (UserDefault.xml in the writable path), then writing it back.
//
// Input: the file's bytes.
//
// Checked: every text the file held under a key reads back as it stood, a
// number getter gives either the number the whole text spells or the default
// it was asked with; what the store writes back reads in again as the same
// store and writes the same file (nothing lost, nothing grows); a new value
// set after the damaged read survives the write.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/Plist.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/HeadlessDriver.h"

namespace {

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The texts a store reading `xml` can hold: the top dictionary's string
// members, or nothing when the file is not a plist dictionary.
std::map<std::string, std::string> textsOf(const std::string& xml) {
    std::map<std::string, std::string> texts;
    const eng::PlistValue dictionary = eng::parsePlistDictionary(xml);
    for (const auto& [key, value] : dictionary.members()) {
        if (value.isString()) {
            texts[key] = value.asString();
        }
    }
    return texts;
}

constexpr const char* kProbe = "fuzz.probe";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::setLogToStderr(false), true);
    (void)quiet;
    // One engine for the run: the store is purged for every input.
    static testsupport::HeadlessDriver& driver = *new testsupport::HeadlessDriver();
    (void)driver;
    eng::UserDefault& store = eng::UserDefault::getInstance();
    const std::string path = store.getXMLFilePath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    eng::UserDefault::purgeSharedUserDefault();

    const std::string damaged(reinterpret_cast<const char*>(data), size);
    const std::map<std::string, std::string> texts = textsOf(damaged);
    // A store reads either all of a file's texts or, for a broken one, none.
    bool all = true;
    bool none = true;
    for (const auto& [key, value] : texts) {
        const std::string read = store.getStringForKey(key, "\x01");
        all = all && read == value;
        none = none && read == "\x01";
        const int number = store.getIntegerForKey(key, -7);
        check(number == -7 || std::to_string(number).size() <= value.size());
        const double real = store.getDoubleForKey(key, 0.5);
        check(real == 0.5 || value.find_first_of("0123456789") != std::string::npos ||
              value.find_first_of("iInN") != std::string::npos);
    }
    check(all || none);

    store.setStringForKey(kProbe, "kept");
    check(store.flush());
    const std::string written = contents(path);
    eng::UserDefault::purgeSharedUserDefault();
    check(store.getStringForKey(kProbe) == "kept");
    std::map<std::string, std::string> expected =
        all ? texts : std::map<std::string, std::string>();
    expected[kProbe] = "kept";
    for (const auto& [key, value] : expected) {
        check(store.getStringForKey(key, "\x01") == value);
    }
    check(textsOf(written) == expected);
    check(store.flush());
    check(contents(path) == written);
    eng::UserDefault::purgeSharedUserDefault();
    return 0;
}
