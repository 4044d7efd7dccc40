/*
 * Builds one announcement row from a JSON item: a title, wrapped text, a dividing line and, for a
 * nonzero type, a button. Its height follows from the text, so a list can stack rows by their
 * content size. A press passes through the row to the target given to setSelector, with the item's
 * type as the tag.
 */
#include "Scene/Hall/AnnContent.h"

#include "engine/scene/LabelTTF.h"
#include "utils/JsonRead.h"
#include "widgets/MyButton.h"

namespace {
const char* const kFont = "Thonburi";
const char* const kLine = "Common/Ann/common-ann-line.png";
}  // namespace

AnnContent* AnnContent::create(const Json::Value& item) {
    if (!item.isObject() || item.empty()) {
        return nullptr;
    }
    AnnContent* row = new AnnContent();
    if (!row->initItem(item)) {
        // Drops the only reference, which also frees whatever children a half-built row already
        // has.
        row->release();
        return nullptr;
    }
    row->autorelease();
    return row;
}

AnnContent::~AnnContent() = default;

bool AnnContent::initItem(const Json::Value& item) {
    if (!eng::Sprite::init()) {
        return false;
    }
    eng::LabelTTF* title = eng::LabelTTF::create(JsonRead::textOf(item, "title") + "：", kFont, 22);
    if (!title) {
        return false;
    }
    title->setColor(eng::Color3B(255, 255, 5));
    title->setAnchorPoint(eng::Point(0, 0.5f));
    addChild(title);

    float width = kTextWidth;
    const int type = JsonRead::intOf(item, "type");
    MyButton* button = nullptr;
    if (type != 0) {
        button = MyButton::create(eng::Size(106, 32));
        if (button) {
            button->setItemByFile("Common/Ann/quick-go-01.png", "Common/Ann/quick-go-02.png",
                                  "Common/Ann/quick-go-02.png");
            button->setAnchorPoint(eng::Point(0, 0.5f));
            button->setSelector(this, eng::selector(&AnnContent::btnCallBack));
            button->setTag(type);
            addChild(button);
        }
        // The text wraps earlier to leave room for the button, which starts at 400.
        width = kTextWidthBesideButton;
    }

    eng::LabelTTF* content = eng::LabelTTF::create(JsonRead::textOf(item, "content"), kFont, 18,
                                                   eng::Size(width, 0), eng::TextAlignment::Left);
    if (!content) {
        return false;
    }
    content->setAnchorPoint(eng::Point(0, 0.5f));
    addChild(content);

    // A missing line only leaves the rows closer together.
    float lineHeight = 0;
    if (eng::Sprite* line = eng::Sprite::create(kLine)) {
        lineHeight = line->getContentSize().height;
        line->setPosition(270, lineHeight / 2);
        addChild(line);
    }

    const float textHeight = content->getContentSize().height;
    const float titleHeight = title->getContentSize().height;
    // Stacked from the bottom up, now that the wrapped text's height is known. With a line of 2,
    // text of 40 and a title of 26, the text is centred at 24, the title at 59 and the button at
    // 37, and the row is 76 high.
    content->setPosition(30, lineHeight + 2 + textHeight / 2);
    title->setPosition(30, lineHeight + 2 + textHeight + 2 + titleHeight / 2);
    const float height = lineHeight + textHeight + titleHeight + 6;
    if (button) {
        button->setPosition(400, height / 2);
    }
    // The width is left at 0, so only the height is of use for laying out rows.
    setContentSize(eng::Size(0, height + 2));
    return true;
}

void AnnContent::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    target_ = target;
    callback_ = callback;
}

void AnnContent::btnCallBack(int tag) {
    // Until setSelector has supplied both a target and a callback, a press does nothing.
    if (target_ && callback_) {
        (target_->*callback_)(tag);
    }
}
