/*
 * Runs one spin from the tap to the win bursts. startBtnCallBack sends the request and schedules
 * listenServerCallBack, which polls the packet slot until a status appears. A good answer is kept
 * in data_, its prize id is matched to a cell, and startMoveImg hands over to update, which moves
 * the lamp. The new number of free spins shows at once, but the balances wait in data_ until the
 * lamp stops in showEffect, or until onExit if the page goes first. The start button stays
 * disabled from the request to the end of the run.
 */
#include "Scene/Bonus/RouletteLayer.h"

#include <string>

#include "Scene/Bonus/WinEffect.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"

namespace {

constexpr int kLevel = 60;
constexpr const char* kFont = "Arial";
const eng::Color3B kNameColour(255, 242, 193);
const eng::Color3B kFigureColour(255, 255, 5);

// Where the cells sit on the board, clockwise from the top-left: x, and y
// below the board's top.
struct CellPlace {
    float x;
    float down;
};
// The order is the lamp's path and also the order of the prizes in "content": 0 to 5 along the
// top, 6 and 7 down the right side, 8 to 13 back along the bottom, 14 and 15 up the left. Changing
// it would put prizes in other places and make the lamp jump.
constexpr CellPlace kPlaces[RouletteLayer::kCells] = {
    {13, 12},   {118, 12},  {223, 12},  {328, 12},  {433, 12},  {538, 12}, {538, 96}, {538, 180},
    {538, 264}, {433, 264}, {328, 264}, {223, 264}, {118, 264}, {13, 264}, {13, 180}, {13, 96},
};

// A reference into the shared array, so that startBtnCallBack can reset the status in place.
HttpPacket& slot(int action) {
    return HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
}

const Json::Value& content() {
    return JsonRead::member(KazModel::getInstance()->roulette_free, "content");
}

int freeNums() {
    return JsonRead::looseInt(JsonRead::member(KazModel::getInstance()->roulette_free, "free_num"));
}

// A label right after `previous` on the same line, or at `at` for the first.
eng::LabelTTF* addText(eng::Node* parent, const std::string& text, float size,
                       eng::LabelTTF* previous, const eng::Point& at) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, kFont, size);
    if (!label) {
        // Hands back the last label made, so that the next text in the chain still has one to
        // follow.
        return previous;
    }
    // Anchored at the left edge, so a label's x plus its width is where the next begins: after one
    // at 200 that is 60 wide, the next starts at 260.
    label->setAnchorPoint(eng::Point(0, 0.5f));
    if (previous) {
        label->setPosition(previous->getPositionX() + previous->getContentSize().width,
                           previous->getPositionY());
    } else {
        label->setPosition(at);
    }
    parent->addChild(label);
    return label;
}

}  // namespace

RouletteLayer::~RouletteLayer() = default;

bool RouletteLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    Level::getInstance()->setLevel(kLevel);
    board_ = eng::Sprite::create("Reward/reward-roulette-bg.png");
    if (!board_) {
        board_ = eng::Sprite::create();
        board_->setContentSize(eng::Size(656, 360));
    }
    board_->setPosition(getContentSize().width / 2, 220);
    addChild(board_);
    initItem();

    lamp_ = eng::Sprite::create("Reward/reward-move.png");
    if (!lamp_) {
        lamp_ = eng::Sprite::create();
        lamp_->setContentSize(eng::Size(kCellWidth, kCellHeight));
    }
    // The same top-left anchor as the cells, so a cell's position can be copied to the lamp as it
    // is.
    lamp_->setAnchorPoint(eng::Point(0, 1));
    lamp_->setPosition(cells_[0]->getPosition());
    // The lamp's tag doubles as the index of its cell; kLampTag is 0 and so agrees with the
    // position of cell 0 set above.
    board_->addChild(lamp_, 5, kLampTag);

    const eng::Size board = board_->getContentSize();
    if (MyButton* start = MyButton::create(eng::Size(130, 130))) {
        start->setItemByFile("Reward/reward-begin.png", "Reward/reward-end.png",
                             "Reward/reward-disabled.png");
        start->setPosition(board.width / 2, board.height / 2);
        start->setSelector(this, eng::selector(&RouletteLayer::startBtnCallBack));
        board_->addChild(start, 6, kStartTag);
        start_ = start;
    }
    setStartBtn(freeNums() >= 1);

    eng::LabelTTF* line =
        addText(board_, KazModel::getStr("roulettelayer_tip1"), 20, nullptr, eng::Point(200, 240));
    line = addText(board_, "1", 24, line, eng::Point());
    line->setColor(kFigureColour);
    addText(board_, KazModel::getStr("roulettelayer_tip2"), 20, line, eng::Point());
    line =
        addText(board_, KazModel::getStr("roulettelayer_tip3"), 20, nullptr, eng::Point(250, 130));
    freeLabel_ = addText(board_, Utils::parseNums(freeNums()), 24, line, eng::Point());
    freeLabel_->setColor(kFigureColour);
    freeLabel_->setTag(kFreeLabelTag);
    addText(board_, KazModel::getStr("roulettelayer_tip4"), 20, freeLabel_, eng::Point());
    return true;
}

void RouletteLayer::onExit() {
    if (running_) {
        // running_ is true just between startMoveImg and showEffect, which clears it before
        // applying the balances itself, so one run does not apply them twice.
        running_ = false;
        applyBalances();
    }
    eng::Layer::onExit();
}

void RouletteLayer::initItem() {
    const float height = board_->getContentSize().height;
    for (int k = 0; k < kCells; ++k) {
        // The places are measured down from the top while y grows upwards: on a board 360 high,
        // cell 0 has its top edge at 348 and cell 8 at 96.
        cells_[k] = createItem(k, kPlaces[k].x, height - kPlaces[k].down);
    }
}

eng::Node* RouletteLayer::createItem(int index, float x, float y) {
    eng::Node* cell = eng::Node::create();
    cell->setContentSize(eng::Size(kCellWidth, kCellHeight));
    cell->setAnchorPoint(eng::Point(0, 1));
    cell->setPosition(x, y);
    board_->addChild(cell, 1);
    const Json::Value& prize = JsonRead::element(content(), index);
    if (!prize.isObject()) {
        // A cell without a prize stays as an empty node, because the lamp takes its position from
        // the nodes of all 16 cells.
        return cell;
    }
    const std::string icon = TextFormat::format(
        "BigWheel/prop/%s.png", {JsonRead::looseText(JsonRead::member(prize, "icon"))});
    if (eng::Sprite* picture = eng::Sprite::create(icon)) {
        picture->setPosition(kCellWidth / 2, kCellHeight / 2 + 10);
        cell->addChild(picture);
    }
    if (eng::LabelTTF* name = eng::LabelTTF::create(
            JsonRead::looseText(JsonRead::member(prize, "name")), kFont, 20)) {
        name->setColor(kNameColour);
        name->setPosition(kCellWidth / 2, 10);
        cell->addChild(name);
    }
    return cell;
}

eng::Node* RouletteLayer::getCell(int index) const {
    return index >= 0 && index < kCells ? cells_[index] : nullptr;
}

int RouletteLayer::getLampCell() const {
    return lamp_ ? lamp_->getTag() : 0;
}

void RouletteLayer::setStartBtn(bool enabled) {
    if (start_) {
        start_->setEnabled(enabled);
    }
}

void RouletteLayer::showFreeNums() {
    if (freeLabel_) {
        freeLabel_->setString(Utils::parseNums(freeNums()));
    }
}

void RouletteLayer::startBtnCallBack() {
    if (JsonRead::looseInt(JsonRead::member(KazModel::getInstance()->roulette_free, "open")) == 0) {
        showToast(KazModel::getStr("roulettelayer_tip5"), 1);
        return;
    }
    if (freeNums() <= 0) {
        showToast(KazModel::getStr("roulettelayer_tip6"), 1);
        return;
    }
    setStartBtn(false);
    // Cleared before the request goes out: the listener takes a status other than 0 as the answer,
    // and one left from the last spin would be read as this spin's.
    slot(kSpinAction).status = 0;
    HttpAgent::getInstance()->doRouletteStart();
    schedule(eng::selector(&RouletteLayer::listenServerCallBack));
}

void RouletteLayer::listenServerCallBack(float) {
    const HttpPacket& answer = slot(kSpinAction);
    if (answer.status == 0) {
        return;
    }
    unschedule(eng::selector(&RouletteLayer::listenServerCallBack));
    const int ret = JsonRead::looseInt(JsonRead::member(answer.response, "ret"));
    // A status other than 3, or a ret of 100, gives the button back without a message.
    if (answer.status != 3 || ret == 100) {
        setStartBtn(true);
        return;
    }
    if (ret != 0) {
        // Not a prize: the spins stay as they are.
        const std::string desc = JsonRead::looseText(JsonRead::member(answer.response, "desc"));
        showToast(desc.empty() ? KazModel::getStr("common_retry_Network") : desc, 1);
        setStartBtn(true);
        return;
    }
    // A copy, since the balances are read from it later, when the run ends.
    data_ = JsonRead::member(answer.response, "data");
    KazModel* model = KazModel::getInstance();
    if (model->roulette_free.isObject()) {
        model->roulette_free["free_num"] = JsonRead::looseInt(JsonRead::member(data_, "free_num"));
    }
    showFreeNums();
    const int prize = JsonRead::looseInt(JsonRead::member(data_, "id"));
    // Cell k shows entry k of the content, so the matching index is the lamp's target. If two
    // cells share the id, the first is taken.
    for (int k = 0; k < kCells; ++k) {
        const Json::Value& cell = JsonRead::element(content(), k);
        if (cell.isObject() && JsonRead::looseInt(JsonRead::member(cell, "id")) == prize) {
            startMoveImg(k);
            return;
        }
    }
    // No cell holds the prize: no run, but the server's balances stand.
    applyBalances();
    setStartBtn(freeNums() > 0);
}

void RouletteLayer::startMoveImg(int target) {
    // The lamp's tag is not reset, so a new run goes on from the cell where the last one stopped.
    frames_ = 0;
    sinceStep_ = 0;
    delay_ = 8;
    approach_ = false;
    remaining_ = 0;
    target_ = target;
    running_ = true;
    scheduleUpdate();
}

void RouletteLayer::update(float) {
    if (!running_) {
        return;
    }
    // The run is counted in calls, not in seconds, so its length follows the frame rate.
    frames_ += 1;
    sinceStep_ += 1;
    if (sinceStep_ < delay_) {
        return;
    }
    const int index = (getLampCell() + 1) % kCells;
    lamp_->setTag(index);
    lamp_->setPosition(cells_[index]->getPosition());
    // The lamp speeds up through frame 90. Starting from a delay of 8, it steps on frames 8, 15,
    // 21, 26, 30, 33, 35 and 36, and from then on at every frame.
    if (frames_ / 30 <= 3) {
        if (delay_ > 0) {
            delay_ -= 1;
        }
    } else {
        if (!approach_) {
            approach_ = true;
            // Counts the steps from this cell to the target, and adds a lap if fewer than 8 are
            // left for slowing down. From cell 14 to target 3 that is 16 + 3 - 14 = 5, made 21.
            remaining_ = target_ >= index ? target_ - index : kCells + target_ - index;
            if (remaining_ < 8) {
                remaining_ += kCells;
            }
        }
        remaining_ -= 1;
        // Below 8 the delay grows by one frame per step, which slows the lamp towards its target.
        if (remaining_ < 8) {
            delay_ += 1;
        }
        // The count keeps the lamp from stopping a lap early. From cell 5 to target 9 it is set to
        // 20 and drops to 19 in the same step; the first pass over cell 9 finds 15, and the lamp
        // stops on the second, at -1.
        if (remaining_ < 4 && index == target_) {
            showEffect();
            return;
        }
    }
    sinceStep_ = 0;
}

// Reads data_, so it may run only after a successful answer has been stored there.
// updateMoneyInRoom comes last, when all six values are in the model.
void RouletteLayer::applyBalances() {
    KazModel* model = KazModel::getInstance();
    model->money = JsonRead::looseInt(JsonRead::member(data_, "cur_money"));
    model->rmb = JsonRead::looseInt(JsonRead::member(data_, "cur_rmb"));
    model->coin = JsonRead::looseInt(JsonRead::member(data_, "cur_coin"));
    model->double_card = JsonRead::looseInt(JsonRead::member(data_, "double_card"));
    model->forbidden_card = JsonRead::looseInt(JsonRead::member(data_, "forbidden_card"));
    model->change_card = JsonRead::looseInt(JsonRead::member(data_, "change_card"));
    model->updateMoneyInRoom();
}

void RouletteLayer::showEffect() {
    running_ = false;
    unscheduleUpdate();
    setStartBtn(freeNums() > 0);
    applyBalances();
    bursts_ = 0;
    schedule(eng::selector(&RouletteLayer::showPartical), WinEffect::kInterval);
}

void RouletteLayer::showPartical(float) {
    // Taken before the tick, so that a value of 0 marks the first burst, the one that goes with
    // showSomeAdd.
    const int before = bursts_;
    if (!WinEffect::tick(this, bursts_)) {
        unschedule(eng::selector(&RouletteLayer::showPartical));
        return;
    }
    if (before == 0) {
        const Json::Value& cells = content();
        const int prize =
            JsonRead::looseInt(JsonRead::member(JsonRead::element(cells, target_), "id"));
        for (int k = 0; k < JsonRead::sizeOf(cells); ++k) {
            const Json::Value& entry = JsonRead::element(cells, k);
            if (JsonRead::looseInt(JsonRead::member(entry, "id")) == prize) {
                KazModel::getInstance()->showSomeAdd(
                    JsonRead::looseInt(JsonRead::member(entry, "type")),
                    JsonRead::looseInt(JsonRead::member(entry, "property")), 0);
                break;
            }
        }
    }
}
