/*
 * Builds one page of messages from the array that the constructor's key names in the MessageList
 * answer. init reads the array once and either shows the empty text or fills one list row per
 * entry, so a later answer needs a new layer. The table-view methods look the array up again on
 * each call and lay the same fields out at slightly different positions and sizes. Both ways share
 * the helpers below, which give each part of a row its tag.
 */
#include "Scene/User/MessageListLayer.h"

#include <ctime>

#include "Scene/User/Message.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "widgets/MyListView.h"

namespace {

const eng::Color3B kHeadColour(125, 223, 255);

// The anchor decides which edge of the text stays put: with x 0 a title grows rightwards from 63,
// with x 1 a date ends at 663 whatever its length. A label that cannot be created is left out, and
// the rest of the row still appears.
eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, float size,
                        const eng::Point& anchor, const eng::Point& at, int tag) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, "Thonburi", size);
    if (label) {
        label->setColor(kHeadColour);
        label->setAnchorPoint(anchor);
        label->setPosition(at);
        label->setTag(tag);
        parent->addChild(label);
    }
    return label;
}

// The body text in a left-aligned box.
void addContent(eng::Node* parent, const std::string& text, float size, const eng::Size& box,
                const eng::Point& at) {
    // The box bounds the body, and its top left corner is what `at` places: a box 58 high at y 68
    // reaches down to y 10 of the row.
    eng::LabelTTF* label =
        eng::LabelTTF::create(text, "Thonburi", size, box, eng::TextAlignment::Left);
    if (label) {
        label->setAnchorPoint(eng::Point(0, 1));
        label->setPosition(at);
        label->setTag(MessageListLayer::kContentTag);
        parent->addChild(label);
    }
}

// The entry's "date" counts seconds since the Unix epoch, the unit localDate passes on to
// localtime_r.
std::string dateOf(const Json::Value& entry) {
    return MessageListLayer::localDate(JsonRead::looseInt(JsonRead::member(entry, "date")));
}

std::string textOf(const Json::Value& entry, const char* key) {
    return JsonRead::looseText(JsonRead::member(entry, key));
}

}  // namespace

// Both keys are kept as pointers without a copy, so they must outlive the layer, as string
// literals do.
MessageListLayer::MessageListLayer(const char* arrayKey, const char* emptyKey)
    : arrayKey_(arrayKey), emptyKey_(emptyKey) {}

std::string MessageListLayer::localDate(long long seconds) {
    const std::time_t at = static_cast<std::time_t>(seconds);
    std::tm local{};
    // A four-digit year needs 19 characters and the terminator, well within 32 bytes. The buffer
    // starts empty, so a time that localtime_r cannot convert gives an empty string.
    char text[32] = "";
    if (localtime_r(&at, &local)) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    }
    return text;
}

// The result is a reference for use at once, not for keeping, since a new answer in the slot
// changes what it stands for.
const Json::Value& MessageListLayer::entries() const {
    const Json::Value& data = JsonRead::member(Message::listSlot().response, "data");
    return JsonRead::member(data, arrayKey_);
}

bool MessageListLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    setContentSize(win);
    setAnchorPoint(eng::Point(0, 0));
    setPosition(0, 0);

    const Json::Value& list = entries();
    const int count = JsonRead::sizeOf(list);
    // An empty list is still a valid page, so this branch succeeds even if its label could not be
    // made; failing to create the list view below makes init fail.
    if (count == 0) {
        eng::LabelTTF* empty = eng::LabelTTF::create(KazModel::getStr(emptyKey_), "Arial", 18);
        if (empty) {
            empty->setPosition(win.width / 2, win.height / 2);
            empty->setTag(kEmptyTag);
            addChild(empty);
        }
        return true;
    }
    MyListView* view = MyListView::create();
    if (!view) {
        return false;
    }
    view->initView(693, 346, 693, 113, count, 1, MyListView::kVertical, 50, "Common/list_tag.png");
    view->setScollBar("Common/list-scollbar.png");
    view->setAnchorPoint(eng::Point(0.5f, 0.5f));
    view->setPosition(win.width / 2, 212);
    view->setTag(kListTag);
    for (int i = 0; i < count; ++i) {
        eng::Layer* cell = view->getItem(i, 0);
        // Skipping a missing row does not shift the others: row i still shows entry i.
        if (!cell) {
            continue;
        }
        const Json::Value& entry = JsonRead::element(list, i);
        if (eng::Sprite* line = eng::Sprite::create("Common/public_line.png")) {
            line->setAnchorPoint(eng::Point(0, 0));
            line->setPosition(0, 0);
            cell->addChild(line);
        }
        if (eng::Sprite* icon = eng::Sprite::create("Message/msg-type02.png")) {
            icon->setPosition(37, 93);
            cell->addChild(icon);
        }
        addLabel(cell, textOf(entry, "title"), 22, eng::Point(0, 0.5f), eng::Point(63, 93),
                 kTitleTag);
        addLabel(cell, dateOf(entry), 22, eng::Point(1, 0.5f), eng::Point(663, 93), kDateTag);
        addContent(cell, textOf(entry, "content"), 17, eng::Size(623, 58), eng::Point(37, 68));
    }
    addChild(view);
    return true;
}

void MessageListLayer::scrollViewDidScroll(eng::ScrollView*) {}

void MessageListLayer::scrollViewDidZoom(eng::ScrollView*) {}

void MessageListLayer::tableCellTouched(eng::TableView*, eng::TableViewCell*) {}

// The height matches the 113 of the rows in init, and tableCellAtIndex places its parts for it: a
// title whose top is at 103 leaves 10 above.
eng::Size MessageListLayer::cellSizeForTable(eng::TableView*) {
    return eng::Size(683, 113);
}

unsigned MessageListLayer::numberOfCellsInTableView(eng::TableView*) {
    return static_cast<unsigned>(JsonRead::sizeOf(entries()));
}

eng::TableViewCell* MessageListLayer::tableCellAtIndex(eng::TableView* table, unsigned idx) {
    eng::TableViewCell* cell = table ? table->dequeueCell() : nullptr;
    // A cell handed back by the table still carries the parts of the entry it showed before, so
    // they are removed first. A null table, or one with no cell to reuse, leads to a new cell.
    if (cell) {
        cell->removeAllChildren();
    } else if (!(cell = eng::TableViewCell::create())) {
        return nullptr;
    }
    const Json::Value& entry = JsonRead::element(entries(), static_cast<int>(idx));
    if (eng::Sprite* line = eng::Sprite::create("Common/common-line.png")) {
        line->setAnchorPoint(eng::Point(0, 0));
        line->setPosition(0, 0);
        cell->addChild(line);
    }
    addLabel(cell, textOf(entry, "title"), 22, eng::Point(0, 1), eng::Point(22, 103), kTitleTag);
    addLabel(cell, dateOf(entry), 22, eng::Point(1, 1), eng::Point(663, 103), kDateTag);
    addContent(cell, textOf(entry, "content"), 18, eng::Size(645, 58), eng::Point(22, 63));
    return cell;
}
