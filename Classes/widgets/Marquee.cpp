/*
 * Shows horn messages from the KazModel ring one at a time in a clipped window, with an input
 * field and a drop-down history. The timed update picks the next slot, showLine builds its line,
 * and scroll moves that line sideways when it is too wide. state_ is 0 at rest, 1 while typing and
 * 2 while the history is out; buttonClicked enters 1 and 2, and toIdle leads back to 0. active_ is
 * true outside state 0 and gates touches and the back key. The counts of read messages and elapsed
 * ticks live in the model.
 */
#include "widgets/Marquee.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/ClipLayer.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"
#include "widgets/TextField.h"

namespace {

constexpr float kTick = 0.5f;
constexpr int kScrollStep = 3;
constexpr int kListHeight = 140;
const char* const kFont = "Arial";

// A picture that is missing (a style without its pictures) stands as an
// empty sprite, so the bar is still whole.
eng::Sprite* picture(const std::string& name) {
    eng::Sprite* sprite = eng::Sprite::create(name);
    return sprite ? sprite : eng::Sprite::create();
}

std::string numbered(const char* pattern, int number) {
    return TextFormat::format(pattern, {number});
}

eng::Color3B colourOfSex(int sex) {
    switch (sex) {
        case 1:
            return eng::Color3B(93, 193, 255);
        case 2:
            return eng::Color3B(255, 137, 173);
        default:
            return eng::Color3B(255, 0, 0);
    }
}

eng::LabelTTF* label(const std::string& text, float size, const eng::Color3B& colour) {
    eng::LabelTTF* l = eng::LabelTTF::create(text, kFont, size);
    if (l) {
        l->setColor(colour);
    }
    return l;
}

}  // namespace

Marquee::~Marquee() = default;

// The newest shown message sits at read - 1, wrapped to the ring: a count of 205 gives slot 4. The
// size is added before the second remainder because C++ keeps the sign, so -1 % 100 is -1 and
// would be no valid index.
int Marquee::historyStart(int read) {
    // A read count of 0 or a multiple of 100 has its newest message in 99.
    return ((read - 1) % KazModel::kHornSlots + KazModel::kHornSlots) % KazModel::kHornSlots;
}

bool Marquee::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    KazModel* model = KazModel::getInstance();
    // The level is shared and may still be that of an earlier pop-up, so it is set before the
    // buttons and the field below are created and read it.
    Level::getInstance()->setLevel(0);
    const float screenWidth = eng::Director::getInstance()->getWinSize().width;
    style_ = model->marqueeMode;
    if (style_ == 2) {
        windowX_ = 258;
        windowWidth_ = 316;
        lineHeight_ = 25;
        panelWidth_ = 351;
        centreX_ = static_cast<int>(screenWidth / 2);
    } else if (style_ == 1) {
        windowX_ = 239;
        centreX_ = static_cast<int>(screenWidth / 2 + 27);
    }
    const int h = lineHeight_;
    const int w = panelWidth_;
    const int m = centreX_;
    setContentSize(eng::Size(screenWidth, static_cast<float>(h)));
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));

    background_ = picture(numbered("Common/laba-bg%02d.png", style_));
    background_->setAnchorPoint(eng::Point(0.5f, 1));
    background_->setPosition(screenWidth / 2, static_cast<float>(h));
    const eng::Size bgSize = background_->getContentSize();
    if (bgSize.height > 0) {
        background_->setScaleY(static_cast<float>(h) / bgSize.height);
    }
    if (style_ == 2 && bgSize.width > 0) {
        background_->setScaleX(static_cast<float>(w) / bgSize.width);
    }
    addChild(background_, -1, kBackgroundTag);

    eng::Sprite* horn = picture(numbered("Common/laba%02d.png", style_));
    horn->setPosition(static_cast<float>(m + 20 - w / 2), static_cast<float>(h / 2));
    addChild(horn, -1);

    window_ = ClipLayer::create(eng::Size(static_cast<float>(windowWidth_), static_cast<float>(h)));
    window_->setAnchorPoint(eng::Point(0, 0));
    window_->ignoreAnchorPointForPosition(false);
    window_->setPosition(static_cast<float>(windowX_), 0);
    addChild(window_, 1, kWindowTag);

    historyClip_ =
        ClipLayer::create(eng::Size(static_cast<float>(w), static_cast<float>(historyHeight_)));
    historyClip_->setAnchorPoint(eng::Point(0, 0));
    historyClip_->ignoreAnchorPointForPosition(false);
    historyClip_->setPosition(static_cast<float>(m - w / 2), -159);
    addChild(historyClip_, 0, kHistoryClipTag);
    panel_ = picture(numbered("Common/laba-ng%02d.png", style_));
    panel_->setAnchorPoint(eng::Point(0.5f, 0));
    // Anchored at its bottom edge and placed at the clip's full height, the panel waits just above
    // the visible area; buttonClicked slides it down to 0.
    panel_->setPosition(static_cast<float>(w / 2), static_cast<float>(historyHeight_));
    historyClip_->addChild(panel_, -10, kPanelTag);

    MyButton* bar = MyButton::create(eng::Size(static_cast<float>(w), static_cast<float>(h + 20)));
    MyButton* hornButton = MyButton::create(eng::Size(static_cast<float>(hornWidth_), 50));
    field_ = TextField::textFieldWithPlaceHolder(
        Utils::cutAtCharacter(
            TextFormat::format(KazModel::getStr("marQuee_clickTo_input"), {model->hornPrice}),
            kPlaceholderBytes),
        kFont, 18);
    // Later methods use the bar button and the field without a null test, so init fails when
    // either cannot be made.
    if (!bar || !hornButton || !field_) {
        return false;
    }
    bar->setPosition(static_cast<float>(m), static_cast<float>(h / 2));
    bar->setSelector(this, eng::selector(&Marquee::buttonClicked));
    addChild(bar, 0, kBarButtonTag);
    barButton_ = bar;
    hornButton->setPosition(static_cast<float>(m + 20 - w / 2), static_cast<float>(h / 2));
    hornButton->setSelector(this, eng::selector(&Marquee::buttonClicked));
    addChild(hornButton, 0, kHornButtonTag);

    field_->setColor(eng::Color3B(255, 255, 255));
    field_->maxWidth = 30;
    field_->keyboardType = TextField::kKeyboardType;
    field_->setStringDisplaySize(eng::Size(static_cast<float>(w - 50), 35));
    field_->setAnchorPoint(eng::Point(0.5f, 0));
    field_->setPosition(fieldHome());
    field_->setSelector(this, eng::selector(&Marquee::inputDone));
    addChild(field_, 0, kTextFieldTag);

    line_ = nullptr;
    schedule(&Marquee::update, kTick);
    idleShown_ = true;
    // The index just past the ring's slots holds the idle line. The wrapped indexes used for
    // messages do not reach it, so hornRing needs one entry more than kHornSlots.
    showLine(KazModel::kHornSlots);
    // Messages already received count as read, so a new bar shows only those that arrive later.
    model->marqueeRead = model->hornCount;
    return true;
}

// The field's resting place is kAway to the side of where it is typed in. buttonClicked moves the
// window aside by the same amount, so the two swap places.
eng::Point Marquee::fieldHome() const {
    return eng::Point(static_cast<float>(centreX_ + 20 + kAway), -10);
}

void Marquee::onEnter() {
    // The level is read on each entry, not once in init. At level 0 the bar registers at 0 and its
    // widgets at -1, so a button is asked before ccTouchBegan here.
    enableTouches(-Level::getInstance()->getLevel(), true);
    eng::Layer::onEnter();
}

void Marquee::onExit() {
    eng::Layer::onExit();
}

void Marquee::update(float) {
    KazModel* model = KazModel::getInstance();
    ++model->marqueeTicks;
    // A tick is half a second, so a message stays for at least 3 ticks, or 1.5 seconds. The count
    // keeps growing under the idle line, so after a longer quiet spell a new message appears on
    // the next tick.
    if (model->marqueeTicks <= 2) {
        return;
    }
    if (model->hornCount != 0 && model->marqueeRead < model->hornCount) {
        idleShown_ = false;
        // Only the slot is wrapped, not the count: with 203 read, slot 3 is shown, and the count
        // of 204 then makes historyStart name that same slot.
        showLine(model->marqueeRead % KazModel::kHornSlots);
        model->marqueeTicks = 0;
        ++model->marqueeRead;
        return;
    }
    // With nothing new, the last message gives way to the idle line on tick 15, after 7.5 seconds;
    // idleShown_ keeps that line from being built again and again.
    if (model->marqueeTicks <= 14 || idleShown_) {
        return;
    }
    model->marqueeTicks = 0;
    showLine(KazModel::kHornSlots);
    idleShown_ = true;
}

void Marquee::showLine(int slot) {
    // Stopped first because the new line may fit the window; it is scheduled again below only for
    // a line that does not.
    unschedule(&Marquee::scroll);
    const int h = lineHeight_;
    if (line_) {
        line_->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::MoveBy::create(0.5f, eng::Point(0, static_cast<float>(h))),
                               eng::FadeOut::create(0.5f)),
            eng::RemoveSelf::create()));
        // The leaving line removes itself when its action ends. Dropping the pointer now keeps
        // scroll() and the next showLine() from using a node that may be gone.
        line_ = nullptr;
    }
    lineWidth_ = 0;

    const HornRecord& record = KazModel::getInstance()->hornRing[slot];
    eng::Sprite* icon = nullptr;
    eng::LabelTTF* name = nullptr;
    if (!record.name.empty()) {
        if (record.vlevel != 0) {
            icon = eng::Sprite::create(numbered("Common/vip%d.png", record.vlevel));
            if (icon) {
                lineWidth_ += static_cast<int>(icon->getContentSize().width);
            }
        }
        name = label(record.name, 20, colourOfSex(record.sex));
        if (name) {
            lineWidth_ += static_cast<int>(name->getContentSize().width);
        }
    }
    if (record.str.empty()) {
        return;
    }
    eng::LabelTTF* text = label(record.str, 20, eng::Color3B(255, 255, 255));
    if (!text) {
        return;
    }
    lineWidth_ += static_cast<int>(text->getContentSize().width);
    if (style_ == 2) {
        background_->setVisible(true);
        barButton_->setVisible(true);
    }

    eng::Sprite* line = eng::Sprite::create();
    line->setAnchorPoint(eng::Point(0, 0.5f));
    line->setPosition(0, 0);
    line->setOpacity(0);
    // The pieces rise, not the line, so that the sideways scroll (which
    // moves the line) runs from the first frame.
    const float middle = static_cast<float>(h / 2 - h);
    float x = 0;
    for (eng::Node* piece : {static_cast<eng::Node*>(icon), static_cast<eng::Node*>(name),
                             static_cast<eng::Node*>(text)}) {
        if (!piece) {
            continue;
        }
        piece->setAnchorPoint(eng::Point(0, 0.5f));
        piece->setPosition(x, piece == icon ? middle + 2 : middle);
        piece->runAction(eng::MoveBy::create(0.4f, eng::Point(0, static_cast<float>(h))));
        x += piece->getContentSize().width;
        line->addChild(piece);
    }
    line->runAction(eng::FadeIn::create(0.4f));
    window_->addChild(line);
    line_ = line;
    if (lineWidth_ > windowWidth_) {
        schedule(&Marquee::scroll);
    }
}

void Marquee::scroll(float) {
    if (!line_) {
        return;
    }
    float x = line_->getPositionX() - kScrollStep;
    // A line that has wholly left on the left comes back at the right edge: 400 wide in a window
    // of 316, it steps by 3 from 0 to -402, which is past -400, and is put at 316.
    if (x <= static_cast<float>(-lineWidth_)) {
        x = static_cast<float>(windowWidth_);
    }
    line_->setPositionX(x);
}

// The horn button opens the input from rest and closes an open history, but does nothing while
// typing. The bar button toggles the history.
void Marquee::buttonClicked(int tag) {
    if (tag == kHornButtonTag) {
        if (state_ == 0) {
            barButton_->setVisible(false);
            window_->setPosition(static_cast<float>(windowX_ + kAway), 0);
            field_->setPosition(static_cast<float>(centreX_ + 20), -10);
            field_->setString("");
            field_->clearInput();
            state_ = 1;
            active_ = true;
        } else if (state_ == 2) {
            closeHistory();
        }
        return;
    }
    if (tag != kBarButtonTag) {
        return;
    }
    panel_->removeAllChildrenWithCleanup(true);
    if (historyShown_) {
        closeHistory();
        return;
    }
    // The rows are built only once the panel is down, 0.1 seconds later. state_ is 2 from the
    // start, so a touch outside or the back key can already close the history and cancel this
    // action.
    panel_->runAction(eng::Sequence::create(
        eng::MoveTo::create(0.1f, eng::Point(static_cast<float>(panelWidth_ / 2), 0)),
        eng::CallFunc::create([this] { buildHistory(); })));
    historyShown_ = true;
    state_ = 2;
    active_ = true;
}

void Marquee::closeHistory() {
    // A history closed while coming down is not built after all.
    panel_->stopAllActions();
    panel_->removeAllChildrenWithCleanup(true);
    historyShown_ = false;
    panel_->setPosition(static_cast<float>(panelWidth_ / 2), static_cast<float>(historyHeight_));
    toIdle();
}

// The typed text is left in the field, so inputDone can still read it after this call; the next
// opening of the input clears it.
void Marquee::toIdle() {
    state_ = 0;
    active_ = false;
    barButton_->setVisible(true);
    window_->setPosition(static_cast<float>(windowX_), 0);
    field_->setPosition(fieldHome());
}

void Marquee::inputDone(int) {
    toIdle();
    const std::string text = field_->getString();
    if (!text.empty()) {
        KazModel::getInstance()->sendLaba(text);
        field_->setString("");
        field_->clearInput();
    }
}

void Marquee::buildHistory() {
    KazModel* model = KazModel::getInstance();
    std::vector<int> slots;
    // Walks back from the newest shown message and stops at the first slot without text or at
    // kHistoryRows. Adding the size less one steps back with a wrap, so slot 0 is followed by 99.
    // Messages received but not yet shown are left out.
    for (int slot = historyStart(model->marqueeRead);
         static_cast<int>(slots.size()) < kHistoryRows && !model->hornRing[slot].str.empty();
         slot = (slot + KazModel::kHornSlots - 1) % KazModel::kHornSlots) {
        slots.push_back(slot);
    }

    // Rows hang from the top of the one cell, whose height is known only
    // after the texts are laid out.
    struct Row {
        eng::Node* icon;
        eng::LabelTTF* name;
        eng::LabelTTF* text;
        float y;
        float textX;
        float nameHalf;
    };
    std::vector<Row> rows;
    float sum = 0;
    for (int slot : slots) {
        const HornRecord& record = model->hornRing[slot];
        // y is measured from the cell's top edge: after texts 20 and 40 high, the three rows stand
        // at -10, -30 and -70.
        Row row{nullptr, nullptr, nullptr, -10 - sum, 30, 0};
        if (record.vlevel != 0) {
            if (eng::Sprite* icon =
                    eng::Sprite::create(numbered("Common/vip%d.png", record.vlevel))) {
                icon->setScale(0.8f);
                icon->setAnchorPoint(eng::Point(1, 0.5f));
                row.icon = icon;
            }
        }
        if (!record.name.empty()) {
            row.name = label(record.name, 16, colourOfSex(record.sex));
            if (row.name) {
                row.name->setAnchorPoint(eng::Point(0, 0.5f));
                row.textX =
                    30 + static_cast<float>(static_cast<int>(row.name->getContentSize().width));
                row.nameHalf = row.name->getContentSize().height / 2;
            }
        }
        // The text wraps in what the name leaves free: in a panel of 351 with a name 80 wide,
        // textX is 110 and the width 351 - 110 - 20 = 221. A height of 0 lets it grow downwards.
        row.text = eng::LabelTTF::create(
            record.str, kFont, 16, eng::Size(static_cast<float>(panelWidth_) - row.textX - 20, 0),
            eng::TextAlignment::Left);
        if (!row.text) {
            continue;
        }
        row.text->setColor(eng::Color3B(255, 255, 255));
        row.text->setAnchorPoint(eng::Point(0, 1));
        sum += row.text->getContentSize().height;
        rows.push_back(row);
    }

    // At least the list's own height, so that a few short rows still hang from the top of the
    // view.
    const int contentHeight = std::max(kListHeight, static_cast<int>(sum));
    MyListView* list = MyListView::create();
    if (!list) {
        return;
    }
    list->initView(panelWidth_ - 20, kListHeight, panelWidth_ - 20, contentHeight, 1, 1,
                   MyListView::kVertical, 30, "Common/list_tag.png");
    list->setAnchorPoint(eng::Point(0.5f, 0.5f));
    list->setPosition(static_cast<float>(panelWidth_ / 2), 80);
    eng::Layer* cell = list->getItem(0);
    const float top = static_cast<float>(contentHeight);
    for (const Row& row : rows) {
        if (row.icon) {
            row.icon->setPosition(30, top + row.y + 2);
            cell->addChild(row.icon);
        }
        if (row.name) {
            row.name->setPosition(30, top + row.y);
            cell->addChild(row.name);
        }
        // The name is centred on y but the text hangs from its top edge, so half the name's height
        // is added to bring the first line level with the name.
        row.text->setPosition(row.textX, top + row.y + row.nameHalf);
        cell->addChild(row.text);
    }
    panel_->addChild(list);
}

// At rest nothing is claimed, so touches go on to handlers behind the bar. While typing every
// touch is claimed, and one outside the field ends the input. With the history out, a touch on it
// is passed on, and one elsewhere closes it and is claimed.
bool Marquee::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    if (!active_) {
        return false;
    }
    if (state_ == 1) {
        if (!field_->containsTouch(touch)) {
            toIdle();
        }
        return true;
    }
    if (state_ == 2) {
        if (historyClip_->containsTouch(touch)) {
            return false;
        }
        closeHistory();
        return true;
    }
    return false;
}

void Marquee::editBoxReturn(eng::EditBox*) {}

void Marquee::keyBackClicked() {
    if (!active_) {
        return;
    }
    if (state_ == 1) {
        toIdle();
    } else if (state_ == 2) {
        closeHistory();
    }
}

void Marquee::setBgVisible(bool) {}

void Marquee::showEditBox() {}

void Marquee::hideEditBox() {}

// The background's box is in this layer's coordinates, so it is carried into the parent's, where
// the touch is converted as well. Without a parent there is no common space and the answer is
// false.
bool Marquee::isTouchInside(eng::Touch* touch) const {
    if (!touch || !getParent()) {
        return false;
    }
    return nodeToParentTransform()
        .apply(background_->boundingBox())
        .containsPoint(getParent()->convertTouchToNodeSpace(touch));
}
