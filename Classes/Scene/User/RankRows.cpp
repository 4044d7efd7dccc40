/*
 * Turns a ranking held in an answer slot into rows. A row's place comes from its position, and
 * entryAt then finds the entry carrying that number, so the array itself need not be sorted.
 * addList fills a whole list view at once, while fillCell fills one table cell that may be reused;
 * both draw through addPlace and addEntry. They differ in font and size, and in the source of the
 * badges: single picture files for the list, frames of a loaded sheet for the cells.
 */
#include "Scene/User/RankRows.h"

#include <json/json.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "widgets/MyListView.h"

namespace rankrows {

namespace {

constexpr float kRowHeight = 50;

// Colours the name, level title and amount of a row. From place 4 on this is white, the same as
// the number addPlace draws there.
eng::Color3B colourOf(int place) {
    switch (place) {
        case 1:
            return eng::Color3B(255, 185, 0);
        case 2:
            return eng::Color3B(147, 218, 209);
        case 3:
            return eng::Color3B(210, 135, 135);
        default:
            return eng::Color3B(255, 255, 255);
    }
}

void addText(eng::Node* row, const std::string& text, const char* font, float size,
             const eng::Color3B& colour, const eng::Point& at, int tag) {
    if (eng::LabelTTF* label = eng::LabelTTF::create(text, font, size)) {
        label->setColor(colour);
        label->setPosition(at);
        label->setTag(tag);
        row->addChild(label);
    }
}

// The badge of places 1 to 3, else the number; centred at `at`.
void addPlace(eng::Node* row, int place, bool fromSheet, const char* font, float size,
              const eng::Point& at) {
    eng::Node* badge = nullptr;
    // Place 2 gives "rank-no02.png", the number padded to two digits. With fromSheet the name is
    // looked up among the frames already loaded, so kSheet has to be added beforehand; otherwise
    // it is a file under Rank/.
    if (place <= kBadgedPlaces) {
        badge = fromSheet
                    ? eng::Sprite::createWithSpriteFrameName(
                          TextFormat::format("rank-no%02d.png", {place}))
                    : eng::Sprite::create(TextFormat::format("Rank/rank-no%02d.png", {place}));
    }
    if (badge) {
        badge->setPosition(at);
        badge->setTag(kPlaceTag);
        // A badge that could not be created leaves the place blank, since only places from 4 on
        // get a number.
        row->addChild(badge);
    } else if (place > kBadgedPlaces) {
        addText(row, TextFormat::format("%d", {place}), font, size, eng::Color3B(255, 255, 255), at,
                kPlaceTag);
    }
}

void addEntry(eng::Node* row, const Json::Value& entry, int place, const char* font, float size,
              float y) {
    const eng::Color3B colour = colourOf(place);
    addText(row, JsonRead::looseText(JsonRead::member(entry, "name")), font, size, colour,
            eng::Point(256, y), kNameTag);
    // The level title is worked out here from the entry's experience: getLevel turns "exp" into a
    // level and getLevelString turns that into the text.
    const int exp = JsonRead::looseInt(JsonRead::member(entry, "exp"));
    addText(row, KazModel::getInstance()->getLevelString(KazModel::getLevel(exp)), font, size,
            colour, eng::Point(418, y), kTitleTag);
    addText(row, TextFormat::format("%d", {JsonRead::looseInt(JsonRead::member(entry, "amount"))}),
            font, size, colour, eng::Point(583, y), kAmountTag);
}

}  // namespace

const Json::Value& listOf(int action, const char* key) {
    // The slot's status is not looked at: whatever response it holds is read.
    const HttpPacket& slot = HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
    return JsonRead::member(JsonRead::member(slot.response, "data"), key);
}

const Json::Value& entryAt(const Json::Value& list, int place) {
    const int count = JsonRead::sizeOf(list);
    // With "no" values 2, 1, 3 in the array, place 1 passes over index 0 and returns index 1. The
    // scan starts afresh for each row, so filling a list takes time that grows with the square of
    // its length.
    for (int i = 0; i < count; ++i) {
        const Json::Value& entry = JsonRead::element(list, i);
        if (JsonRead::looseInt(JsonRead::member(entry, "no")) == place) {
            return entry;
        }
    }
    return JsonRead::element(list, 0);
}

void fillWindow(eng::Layer* layer) {
    layer->setContentSize(eng::Director::getInstance()->getWinSize());
    layer->setAnchorPoint(eng::Point(0, 0));
    layer->setPosition(0, 0);
}

void addList(eng::Layer* layer, const Json::Value& list, float y, const char* emptyKey) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const int count = JsonRead::sizeOf(list);
    if (count == 0) {
        if (eng::LabelTTF* empty = eng::LabelTTF::create(KazModel::getStr(emptyKey), "Arial", 18)) {
            empty->setPosition(win.width / 2, win.height / 2);
            empty->setTag(kEmptyTag);
            layer->addChild(empty);
        }
        return;
    }
    MyListView* view = MyListView::create();
    if (!view) {
        return;
    }
    // The view is 275 high and centred on y. At the 174 that MoneyRank passes, its top lies at 174
    // + 137.5 = 311.5, just under the line Rank draws at 312. Rows of 50 let five and a half show
    // at once.
    view->initView(693, 275, 693, static_cast<int>(kRowHeight), count, 1, MyListView::kVertical, 50,
                   "Common/list_tag.png");
    view->setScollBar("Common/list-scollbar.png");
    view->setAnchorPoint(eng::Point(0.5f, 0.5f));
    view->setPosition(win.width / 2, y);
    view->setTag(kListTag);
    for (int i = 0; i < count; ++i) {
        eng::Layer* row = view->getItem(i, 0);
        if (!row) {
            continue;
        }
        // Rows count from 0 and places from 1, so the first row asks for the entry with "no" 1.
        const int place = i + 1;
        if (eng::Sprite* line = eng::Sprite::create("Common/public_line.png")) {
            // Half of the row's width of 693, rounded down, which centres the line on the row's
            // bottom edge.
            line->setPosition(346, 0);
            row->addChild(line);
        }
        addPlace(row, place, false, "Arial", 20, eng::Point(80, kRowHeight / 2));
        addEntry(row, entryAt(list, place), place, "Arial", 20, kRowHeight / 2);
    }
    layer->addChild(view);
}

eng::TableViewCell* fillCell(eng::TableViewCell* cell, const Json::Value& list, unsigned index,
                             float height) {
    // A reused cell still holds the parts of its former row and is emptied first; a null one is
    // replaced by a new cell. The result is null only when that creation fails.
    if (cell) {
        cell->removeAllChildren();
    } else if (!(cell = eng::TableViewCell::create())) {
        return nullptr;
    }
    const int place = static_cast<int>(index) + 1;
    if (eng::Sprite* line = eng::Sprite::create("Common/common-line.png")) {
        line->setAnchorPoint(eng::Point(0, 0));
        line->setPosition(0, 0);
        cell->addChild(line);
    }
    // Half the height centres the parts, 32.5 for a cell of 65, so `height` has to be the one the
    // table is told for its cells.
    addPlace(cell, place, true, "Thonburi-Bold", 26, eng::Point(80, height / 2));
    addEntry(cell, entryAt(list, place), place, "Thonburi", 26, height / 2);
    return cell;
}

}  // namespace rankrows
