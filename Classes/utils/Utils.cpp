#include "utils/Utils.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/AppSettings.h"
#include "engine/actions/Animation.h"
#include "engine/base/Clock.h"
#include "engine/base/Utf8.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "net/HttpAgent.h"
#include "utils/BannedWords.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"

int Utils::xorfunc(std::string& text) {
    const unsigned char key = AppSettings::getInstance().scramblerKey();
    // Eight bytes at a time, then the tail; memcpy keeps it free of
    // alignment and aliasing trouble and compiles to plain loads.
    const uint64_t mask = 0x0101010101010101ULL * key;
    char* p = text.data();
    const size_t n = text.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        word ^= mask;
        std::memcpy(p + i, &word, 8);
    }
    for (; i < n; ++i) {
        p[i] = static_cast<char>(static_cast<unsigned char>(p[i]) ^ key);
    }
    return static_cast<int>(n);
}

namespace {

// Copies `text` into a buffer of `size` bytes, terminated, cut if need be.
void copyBounded(char* out, size_t size, const std::string& text) {
    if (!out || size == 0) {
        return;
    }
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

size_t Utils::characterLength(const std::string& text, size_t pos) {
    return eng::utf8::characterLength(text, pos);
}

bool Utils::isWholeCharacter(const std::string& text, size_t pos) {
    return eng::utf8::isWholeCharacter(text, pos);
}

std::string Utils::cutAtCharacter(const std::string& text, size_t maxBytes) {
    return text.substr(0, eng::utf8::boundaryAtOrBefore(text, maxBytes));
}

std::string Utils::parseNums(int value) {
    return value <= 0 ? std::string("0") : std::to_string(value);
}

std::string Utils::parseNums2(int value) {
    if (value < 0) {
        return "0";
    }
    if (value >= 10000) {
        return std::to_string(value / 10000) + "W";
    }
    return std::to_string(value);
}

void Utils::parseNums(char* out, size_t size, int value) {
    copyBounded(out, size, parseNums(value));
}

void Utils::parseNums2(char* out, size_t size, int value) {
    copyBounded(out, size, parseNums2(value));
}

std::string Utils::getPriceType(int unit) {
    switch (unit) {
        case 1:
            return "Common/common-rmb.png";
        case 2:
            return "Common/common-money.png";
        case 3:
            return "Common/common-jiangquan.png";
        default:
            return std::string();
    }
}

void Utils::getPriceType(int unit, char* out, size_t size) {
    copyBounded(out, size, getPriceType(unit));
}

std::string Utils::parseName(int count, const std::string& name) {
    // Widths in half units, so that an upper-case letter (1.5) is whole.
    const long long budget = 4LL * count;
    long long width = 0;
    size_t kept = 0;
    size_t p = 0;
    while (p < name.size()) {
        const unsigned char c = static_cast<unsigned char>(name[p]);
        if (c >= 0x80) {
            width += 4;
            if (width > budget) {
                break;
            }
            p += characterLength(name, p);
            kept = p;
        } else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            width += (c >= 'A' && c <= 'Z') ? 3 : 2;
            if (width > budget) {
                break;
            }
            kept = ++p;
        } else {
            width += 2;
            if (width > budget) {
                break;
            }
            kept = ++p;
            if (width == budget) {
                break;
            }
        }
    }
    std::string out = name.substr(0, kept);
    if (width > budget) {
        out += "..";
    }
    return out;
}

void Utils::parseName(int count, char* out, size_t size, const char* name) {
    if (!out || size == 0) {
        return;
    }
    std::string text = parseName(count, std::string(name ? name : ""));
    if (text.size() >= size) {
        text = cutAtCharacter(text, size - 1);
    }
    copyBounded(out, size, text);
}

eng::Sprite* Utils::getAvatar(int uid, std::string avatar, int sex, int mode) {
    if (uid == 0) {
        if (mode == 1) {
            char name[64];
            std::snprintf(name, sizeof name, "Room/million2/system_uid_%d.png", 0);
            if (eng::Sprite* sprite = eng::Sprite::create(name)) {
                return sprite;
            }
        }
        return eng::Sprite::create("Common/system.png");
    }
    HttpAgent* agent = HttpAgent::getInstance();
    if (eng::Sprite* sprite = eng::Sprite::create(agent->getImagePath(uid, avatar, sex))) {
        return sprite;
    }
    return eng::Sprite::create(agent->getImagePath(uid, "gg.png", sex));
}

int Utils::getTimeM(int t) {
    std::time_t when = static_cast<std::time_t>(t);
    std::tm local{};
    if (!localtime_r(&when, &local)) {
        return 0;
    }
    return local.tm_hour * 60 + local.tm_min;
}

namespace {

// The engine clock's time in the local calendar; false when it cannot be had.
bool localNow(std::tm& local) {
    std::time_t when = static_cast<std::time_t>(eng::Clock::now());
    return localtime_r(&when, &local) != nullptr;
}

}  // namespace

int Utils::getCurrentTime() {
    std::tm local{};
    if (!localNow(local)) {
        return 0;
    }
    return local.tm_mday * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

std::string Utils::getCurTimeHM() {
    std::tm local{};
    if (!localNow(local)) {
        return "00:00";
    }
    return TextFormat::format("%02d:%02d", {local.tm_hour, local.tm_min});
}

void Utils::getCurTimeHM(char* out, size_t size) {
    copyBounded(out, size, getCurTimeHM());
}

eng::Animate* Utils::getCCAnimate(const std::string& pattern, int count, const int numbers[],
                                  float delay) {
    if (count < 1 || !numbers) {
        return nullptr;
    }
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 0; i < count; ++i) {
        // Names are short; a longer one is no picture of ours.
        const std::string name = TextFormat::format(pattern, {numbers[i]}).substr(0, 99);
        eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(name);
        if (!texture) {
            continue;
        }
        const eng::Size size = texture->getContentSize();
        if (eng::SpriteFrame* frame =
                eng::SpriteFrame::create(texture, eng::Rect(0, 0, size.width, size.height))) {
            frames.push_back(frame);
        }
    }
    if (frames.empty()) {
        return nullptr;
    }
    return eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, delay, 1));
}

Json::Value Utils::sortJsonByKey(Json::Value& object) {
    Json::Value names(Json::arrayValue);
    if (!object.isObject()) {
        return names;
    }
    std::vector<std::string> members = object.getMemberNames();
    std::sort(members.begin(), members.end());
    for (const std::string& name : members) {
        names.append(name);
    }
    return names;
}

void Utils::sortJson(Json::Value& array) {
    if (!array.isArray() || array.size() < 2) {
        return;
    }
    const Json::ArrayIndex n = array.size();
    for (Json::ArrayIndex a = 0; a + 1 < n; ++a) {
        for (Json::ArrayIndex i = a + 1; i < n; ++i) {
            if (JsonRead::intOf(array[i], "sort") < JsonRead::intOf(array[a], "sort")) {
                array[a].swap(array[i]);
            }
        }
    }
}

std::string Utils::getJsonStr(std::string json) {
    Json::Value root;
    Json::Reader reader;
    if (!reader.parse(json, root, false) || !root.isObject()) {
        return std::string();
    }
    std::string out;
    // getMemberNames() lists the names in jsoncpp's own member order, which is
    // ascending byte order.
    for (const std::string& name : root.getMemberNames()) {
        const Json::Value& value = root[name];
        // Formatted into 128 bytes, as the servers do: a longer piece is cut.
        char piece[128];
        piece[0] = '\0';
        switch (value.type()) {
            case Json::stringValue:
                std::snprintf(piece, sizeof piece, "%s=%s&", name.c_str(), value.asCString());
                break;
            case Json::intValue:
            case Json::uintValue:
                if (!value.isInt()) {
                    continue;
                }
                std::snprintf(piece, sizeof piece, "%s=%d&", name.c_str(), value.asInt());
                break;
            case Json::realValue:
                std::snprintf(piece, sizeof piece, "%s=%f&", name.c_str(), value.asDouble());
                break;
            default:
                continue;
        }
        out += piece;
    }
    return out;
}

bool Utils::isShield(std::string& text) {
    return isShield(text, BannedWords::words());
}

bool Utils::isShield(std::string& text, const std::vector<std::string>& words) {
    bool masked = false;
    for (const std::string& word : words) {
        // An empty word would match everywhere for ever, and "*" would keep
        // matching its own mask.
        if (word.empty() || word == "*") {
            continue;
        }
        size_t pos = text.find(word);
        while (pos != std::string::npos) {
            text.replace(pos, word.size(), "*");
            masked = true;
            pos = text.find(word, pos);
        }
    }
    return masked;
}

int Utils::parseInt(const std::string& text) {
    size_t p = 0;
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) {
        ++p;
    }
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    long long value = 0;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
        value = value * 10 + (text[p] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
        ++p;
    }
    if (negative) {
        value = -value;
    }
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}
