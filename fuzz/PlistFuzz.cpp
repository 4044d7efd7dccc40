// Fuzz target: the plist dictionary reader on any text, and what reads its
// dictionaries: the text tables (UI texts and configuration), the task
// table, the settings file and a sprite sheet.
//
// Input: the file's bytes.
//
// Checked: what was read, written as plist and read again, is the same
// dictionary (so the key-value store's file keeps what it held); a text table
// holds exactly the dictionary's texts under their keys; the task table keeps
// ids 1..400 and nothing else; the settings take a scrambler key only from 0
// to 255; a sprite sheet adds no more frames than its "frames" names.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/AppSettings.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/scene/SpriteFrame.h"
#include "model/KazModel.h"
#include "model/TextTable.h"
#include "tests/support/HeadlessDriver.h"

namespace {

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

bool same(const eng::PlistValue& a, const eng::PlistValue& b) {
    if (a.type() != b.type() || a.asString() != b.asString() || a.size() != b.size()) {
        return false;
    }
    if (a.isArray()) {
        for (size_t i = 0; i < a.items().size(); ++i) {
            if (!same(a.items()[i], b.items()[i])) {
                return false;
            }
        }
    }
    for (const auto& [key, member] : a.members()) {
        if (!b.has(key) || !same(member, b[key])) {
            return false;
        }
    }
    return true;
}

void readTextTable(const eng::PlistValue& dictionary) {
    TextTable table;
    table.load(dictionary);
    size_t texts = 0;
    for (const auto& [key, member] : dictionary.members()) {
        if (member.isString()) {
            ++texts;
            check(table.has(key));
            if (key.find('\0') == std::string::npos) {
                check(table.get(key.c_str()) == member.asString());
            }
        } else {
            check(!table.has(key));
        }
    }
    check(table.size() == texts);
}

void readTaskTable(const eng::PlistValue& dictionary) {
    KazModel& model = *KazModel::getInstance();
    model.loadTaskDefs(dictionary);
    check(model.taskDefs.isArray() && model.taskDefs.size() == KazModel::kTaskCount + 1);
    check(model.taskDefs[0].isNull());
    for (Json::ArrayIndex id = 1; id <= KazModel::kTaskCount; ++id) {
        const Json::Value& def = model.taskDefs[id];
        check(def.isNull() || (def.isObject() && def["id"].asUInt() == id));
    }
}

void write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void readSettings(const std::string& path) {
    AppSettings& settings = AppSettings::getInstance();
    if (settings.loadFromFile(path)) {
        const int key = settings.values().scramblerKey;
        check(key >= 0 && key <= 255);
    } else {
        const AppSettings::Values values = settings.values();
        check(values.signKey.empty() && values.apiHosts.empty() && values.imageHosts.empty());
    }
}

void readSheet(const std::string& path, const eng::PlistValue& dictionary) {
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::getInstance();
    cache.removeSpriteFrames();
    // The sheet's picture is one of the generated ones: what is read here is
    // the frame list.
    cache.addSpriteFramesWithFile(path, "Common/system.png");
    check(cache.size() <= dictionary["frames"].members().size());
    cache.removeSpriteFrames();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::setLogToStderr(false), true);
    (void)quiet;
    // One engine for the run: nothing here depends on the scene.
    static testsupport::HeadlessDriver& driver = *new testsupport::HeadlessDriver();
    const std::string text(reinterpret_cast<const char*>(data), size);

    const eng::PlistValue read = eng::parsePlistDictionary(text);
    check(read.isDictionary());
    const std::string written = eng::writePlist(read);
    const eng::PlistValue again = eng::parsePlistDictionary(written);
    check(same(read, again));
    check(eng::writePlist(again) == written);

    readTextTable(read);
    readTaskTable(read);

    const std::string path = driver.writablePath() + "sheet.plist";
    write(path, text);
    readSettings(path);
    readSheet(path, read);
    AppSettings::getInstance().reload();
    return 0;
}
