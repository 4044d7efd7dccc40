/*
 * Turns one server message into the finished pop-up and sends the player's answer back. init only
 * switches the keypad on; myInit does the building and needs the message, so it has to follow
 * create. It lays out the rows, the three money conditions and two buttons at one point, then lets
 * the message's rank and the player's seat decide which button stays. The amounts it stores in the
 * million room's record are read again by upCallBack, which checks the player's money before
 * asking to go up.
 */
#include "Scene/RoomMillion/RoomMillionUpList.h"

#include <algorithm>
#include <string>

#include "Scene/RoomMillion/RoomMillionMessages.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "model/KazModel.h"
#include "net/JPacket.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace {

const char* const kSheet = "Room/million/millionpop.plist";
const eng::Size kPanelSize(234, 215);  // when its picture is missing
const eng::Color3B kRowColour(198, 188, 27);
const eng::Color3B kCaptionColour(252, 231, 130);
const eng::Color3B kValueColour(5, 226, 252);

// Returns null when the label cannot be made, so callers that use the result check it first. The
// parent must exist, as it is used unchecked.
eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, const char* font, float size,
                        const eng::Color3B& colour, const eng::Point& at, const eng::Point& anchor,
                        int tag = -1) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, font, size);
    if (label) {
        label->setColor(colour);
        label->setAnchorPoint(anchor);
        label->setPosition(at);
        parent->addChild(label, 0, tag);
    }
    return label;
}

// A caption followed directly by its value (and more caption text after it).
void addCondition(eng::Node* panel, const char* caption, const std::string& value, float y,
                  const char* after = nullptr) {
    // Anchored at the left edge and half height, x is where a text begins, so pieces of different
    // widths join up and share one middle line.
    const eng::Point left(0, 0.5f);
    float x = 8;
    // The order in the list is the order on screen. With the value "5 万" and the after text " 下桌",
    // the line reads caption, 5 万, 下桌, in caption, value and caption colour.
    for (const auto& [text, colour] :
         {std::make_pair(std::string(caption), kCaptionColour), std::make_pair(value, kValueColour),
          std::make_pair(std::string(after ? after : ""), kCaptionColour)}) {
        // A condition without text after its value ends up here with an empty third piece and gets
        // two labels.
        if (text.empty()) {
            continue;
        }
        if (eng::LabelTTF* label =
                addLabel(panel, text, "Thonburi", 14, colour, eng::Point(x, y), left)) {
            // The next piece starts where this one ends: a caption 40 wide at x 8 puts the value
            // at 48. A label that could not be made moves nothing.
            x += label->getContentSize().width;
        }
    }
}

}  // namespace

// Searched with find because operator[] would add a blank record for an unknown id. The pointer
// leads into the model's own map, so writes through it change the stored room, and it holds only
// until that entry is erased.
RoomModel* RoomMillionUpList::millionRoom() {
    std::map<int, RoomModel>& rooms = KazModel::getInstance()->rooms;
    auto found = rooms.find(RoomMillionModel::getInstance()->roomId);
    return found == rooms.end() ? nullptr : &found->second;
}

bool RoomMillionUpList::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    return true;
}

// Reads the message once and keeps no reference to it afterwards; what must last goes into labels
// or the room's record.
void RoomMillionUpList::myInit(JPacket& packet) {
    const Json::Value& message = packet.tojson();
    Level::getInstance()->openPopup(this, kLevel, 0);
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    // The widgets of an earlier build are forgotten before new ones are made, so these members do
    // not point at old children meanwhile.
    up_ = down_ = nullptr;
    status_ = nullptr;

    eng::Sprite* panel = eng::Sprite::create("Room/million/list-bg.png");
    // Without the picture a blank sprite of 234 x 215 stands in. The children keep their places,
    // and ccTouchBegan still has an area to tell inside from outside.
    if (!panel) {
        panel = eng::Sprite::create();
        panel->setContentSize(kPanelSize);
    }
    panel->setPosition(685, 310);
    addChild(panel, 0, kPanelTag);
    panel_ = panel;

    const int number = JsonRead::intOf(message, "number");
    const Json::Value& players = JsonRead::member(message, "players");
    // The announced number picks between list and notice, while the smaller of it and the players
    // sent sets the rows: 8 announced with 5 sent gives 5 rows.
    if (number > 0) {
        // Rows past the players sent would show nobody.
        const int rows = std::min(number, JsonRead::sizeOf(players));
        MyListView* list = MyListView::create();
        if (list) {
            list->initView(232, 119, 232, 20, rows, 1, MyListView::kVertical, 50,
                           "Common/list_tag.png");
            list->setScollBar("Common/list-scollbar.png");
            list->setAnchorPoint(eng::Point(0.5f, 0.5f));
            list->setPosition(117, 147);
            panel->addChild(list, 0, kListTag);
            for (int i = 0; i < rows; ++i) {
                // A row the list cannot supply is skipped, and the later rows keep their own
                // numbers because these come from i.
                eng::Layer* row = list->getItem(i);
                if (!row) {
                    continue;
                }
                const Json::Value& player = JsonRead::element(players, i);
                addLabel(
                    row,
                    TextFormat::format(
                        "%d、%s", {i + 1, Utils::parseName(6, JsonRead::textOf(player, "name"))}),
                    "Thonburi", 16, kRowColour, eng::Point(5, 10), eng::Point(0, 0.5f));
                // Centred on x 172, so short and long amounts share a middle line, while the names
                // start at a common left edge.
                addLabel(row, TextFormat::format("%d", {JsonRead::intOf(player, "money")}),
                         "Thonburi", 16, kRowColour, eng::Point(172, 10), eng::Point(0.5f, 0.5f));
            }
        }
    } else {
        // This notice is a child of the layer, not of the panel, so its point is a layer point,
        // close to the panel's own at (685, 310).
        addLabel(this, "还没有人申请哦～", "Arial", 18, kRowColour, eng::Point(688, 347),
                 eng::Point(0.5f, 0.5f), kEmptyTag);
    }

    const int limit = JsonRead::intOf(message, "limit_money");
    const int stand = JsonRead::intOf(message, "stand_money");
    const int base = JsonRead::intOf(message, "base_money");
    // Without a record the amounts are still shown below, but upCallBack then has no minimum to
    // read and checks against 0.
    if (RoomModel* room = millionRoom()) {
        room->min_money = limit;
        room->base_money = base;
        room->suggest_limit = stand;
    }
    // Integer division drops the part below ten thousand: 500000 shows as 50 万 and 125000 as 12 万.
    // The base stake further down is shown undivided.
    addCondition(panel, "上桌条件: ", TextFormat::format("%d 万", {limit / 10000}), 73);
    addCondition(panel, "低于: ", TextFormat::format("%d 万", {stand / 10000}), 51, " 下桌");
    addCondition(panel, "底注: ", TextFormat::format("%d", {base}), 33);

    up_ = MyButton::create(eng::Size(84, 42));
    down_ = MyButton::create(eng::Size(84, 42));
    if (up_) {
        up_->setItem("up01.png", "up02.png");
        up_->setPosition(177, 56);
        up_->setSelector(this, eng::selector(&RoomMillionUpList::upCallBack));
        panel->addChild(up_, 0, kUpTag);
    }
    if (down_) {
        down_->setItem("down01.png", "down02.png");
        down_->setPosition(177, 56);
        down_->setSelector(this, eng::selector(&RoomMillionUpList::downCallBack));
        panel->addChild(down_, 0, kDownTag);
    }
    // Made empty here and filled at the end, once rank and seat have settled what there is to say.
    status_ = addLabel(panel, "", "Thonburi", 14, kValueColour, eng::Point(8, 15),
                       eng::Point(0, 0.5f), kStatusTag);

    // In both values -1 means none. Rank -1 with seat -1 leaves only the up button; rank -1 with
    // seat 2 leaves only the down button; rank 3 with seat -1 leaves the down button and shows
    // place 3. With both a rank and a seat, both buttons stay.
    const int rank = JsonRead::intOf(message, "rank");
    const int seat = RoomMillionModel::getInstance()->mySeatId;
    bool showUp = true, showDown = true, downEnabled = true;
    std::string status;
    if (rank == -1 && seat == -1) {
        showDown = false;
    } else if (rank == -1) {
        showUp = false;
        // The request to leave has already been made, so the button stays in sight but is
        // disabled, and the status tells the player that it takes effect when the round ends.
        if (JsonRead::intOf(message, "down_tag") == 1) {
            downEnabled = false;
            status = "已申请下桌，本局结束自动下桌";
        }
    } else if (seat == -1) {
        showUp = false;
        status = TextFormat::format("当前排在: %d", {rank});
    }
    if (up_) {
        up_->setVisible(showUp);
        // Only the case with both a rank and a seat gets here with the two flags still set. With
        // kLevel 50 the priority becomes -52.
        if (showUp && showDown) {
            // Both at one point: the up button, made first, answers the touch
            // (equal priorities would ask the later one first).
            up_->setTouchPriority(-(kLevel + 2));
        }
    }
    if (down_) {
        down_->setVisible(showDown);
        down_->setEnabled(downEnabled);
    }
    if (status_) {
        status_->setString(status);
    }
}

void RoomMillionUpList::upCallBack() {
    KazModel* model = KazModel::getInstance();
    // Set before the money check, so that a recharge begun from there already carries this
    // button's source.
    model->paySource = kPaySource;
    const RoomModel* room = millionRoom();
    // A true result ends the attempt: nothing is sent and the button stays enabled for another
    // try.
    if (model->checkNoMoney(room ? room->min_money : 0, 30, 2, false)) {
        return;
    }
    // Disabled before sending, so a second tap cannot repeat the request. Nothing in this class
    // enables it again; the next myInit makes new buttons. The pointer needs no check, since up_
    // itself is what calls this method.
    up_->setEnabled(false);
    RoomMillionMessages::send(RoomMillionMessages::goUp());
}

void RoomMillionUpList::downCallBack() {
    // Same order as for going up: first block a second tap, then send. One request serves a seated
    // player and one still waiting.
    down_->setEnabled(false);
    RoomMillionMessages::send(RoomMillionMessages::goDown());
}

void RoomMillionUpList::onExit() {
    // Undoes the setting made in init before the layer leaves the scene.
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

// Claims the touch in both cases, so the one that closes the pop-up does not also act on the table
// below. The members are not used after the removal.
bool RoomMillionUpList::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (panel_ && !panel_->containsTouch(touch)) {
        removeFromParentAndCleanup(true);
    }
    return true;
}

void RoomMillionUpList::ccTouchMoved(eng::Touch*, eng::Event*) {}

void RoomMillionUpList::ccTouchEnded(eng::Touch*, eng::Event*) {}

void RoomMillionUpList::keyBackClicked() {
    removeFromParentAndCleanup(true);
}
