/*
 * Checks server answers, builds labels, pictures and buttons onto a parent node, and formats or
 * parses amounts. The functions keep no state of their own: they work on the HttpAgent packets,
 * the KazModel singleton and whichever hall or window can be found at that moment. A caller sends
 * a request, polls slot() until the status leaves 0, then asks accepted() before it reads the
 * response. Builders that take a parent attach what they create and return it, or return null with
 * the parent unchanged, so callers test the pointer before adjusting the node.
 */
#include "Scene/SafeBox/SafeBoxUi.h"

#include <climits>
#include <vector>

#include "Scene/Hall/GameHall.h"
#include "Scene/SafeBox/SafeBoxLayer.h"
#include "Scene/Shop/Shop.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "widgets/MyButton.h"
#include "widgets/MyColorLabel.h"

namespace safebox {

namespace {
constexpr float kShopSlideSeconds = 0.23f;
}

// Indexes without a range check, so `action` must be at least kFirstAction and within the packets
// array. The reference lets a poller see later status changes.
HttpPacket& slot(int action) {
    return HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
}

bool accepted(const HttpPacket& packet) {
    return packet.status == 3 && JsonRead::looseInt(JsonRead::member(packet.response, "ret")) == 0;
}

// A request that ended with another status shows nothing here, so the caller has to supply its own
// message for it.
void toastRefusal(const HttpPacket& packet) {
    if (packet.status == 3 && !accepted(packet)) {
        toast(JsonRead::looseText(JsonRead::member(packet.response, "desc")));
    }
}

void toast(const std::string& text) {
    showToast(text, 1);
}

eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, float size,
                        const eng::Point& at, const eng::Point& anchor, const eng::Color3B& color,
                        const char* font) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, font, size);
    if (label) {
        label->setAnchorPoint(anchor);
        label->setPosition(at);
        label->setColor(color);
        parent->addChild(label);
    }
    return label;
}

eng::Sprite* addFrame(eng::Node* parent, const std::string& frame, const eng::Point& at) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (sprite) {
        sprite->setPosition(at);
        parent->addChild(sprite);
    }
    return sprite;
}

eng::Sprite* addPicture(eng::Node* parent, const std::string& file, const eng::Point& at) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (sprite) {
        sprite->setPosition(at);
        parent->addChild(sprite);
    }
    return sprite;
}

MyButton* addButton(eng::Node* parent, const eng::Size& size, const std::string& normal,
                    const std::string& pressed, const eng::Point& at, int tag, eng::Ref* target,
                    eng::SEL_CallFuncI callback) {
    MyButton* button = MyButton::create(size);
    if (button) {
        // With an empty `normal` the button gets a size but no picture, and with a null target it
        // gets no callback; SafeboxRank::init uses both.
        if (!normal.empty()) {
            button->setItem(normal, pressed);
        }
        button->setPosition(at);
        button->setTag(tag);
        if (target && callback) {
            button->setSelector(target, callback);
        }
        parent->addChild(button);
    }
    return button;
}

MyColorLabel* countLine(const std::string& before, int count, const std::string& after,
                        float size) {
    eng::LabelTTF* a = eng::LabelTTF::create(before, "Arial", size);
    eng::LabelTTF* b = eng::LabelTTF::create(TextFormat::format("%d", {count}), "Arial", size);
    eng::LabelTTF* c = after.empty() ? nullptr : eng::LabelTTF::create(after, "Arial", size);
    // A null `c` counts as failure only when there was text to put in it.
    if (!a || !b || (!after.empty() && !c)) {
        return nullptr;
    }
    b->setColor(kYellow);
    std::vector<eng::Ref*> parts = {a, b};
    if (c) {
        parts.push_back(c);
    }
    return MyColorLabel::createWithArray(parts);
}

void scaleTo(eng::Node* sprite, const eng::Size& size) {
    const eng::Size own = sprite->getContentSize();
    // The guard avoids dividing by zero for a node without a size. A 165 by 15 picture scaled to
    // 330 by 30 gets factors 2 and 2.
    if (own.width > 0 && own.height > 0) {
        sprite->setScaleX(size.width / own.width);
        sprite->setScaleY(size.height / own.height);
    }
}

void refreshHallMoney() {
    if (GameHall* hall = GameHall::find()) {
        hall->updateMyMoney();
    }
}

void refreshWindow() {
    if (SafeBoxLayer* window = SafeBoxLayer::find()) {
        window->refresh();
    }
}

void openShop(int page) {
    // Stored before Shop::scene() runs, so the page is already set while the scene is being built.
    KazModel::getInstance()->shopPage = page;
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInR::create(kShopSlideSeconds, Shop::scene()));
}

std::string shortAmount(int money) {
    if (money < 0) {
        return "0";
    }
    if (money < 10000) {
        return TextFormat::format("%d", {money});
    }
    // Integer division drops the rest: 9999 stays "9999", 10000 gives "1W" and 25999 gives "2W".
    return TextFormat::format("%dW", {money / 10000});
}

long long leadingInteger(const std::string& text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        const int digit = c - '0';
        // Tests before multiplying, because signed overflow is undefined. At 922337203685477580 a
        // next digit of 7 still fits and gives LLONG_MAX exactly, while 8 lowers the bound to
        // 922337203685477579 and saturates.
        if (value > (LLONG_MAX - digit) / 10) {
            return LLONG_MAX;
        }
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace safebox
