/*
 * Shows a modal dialog of one of several numbered kinds and reports the player's choice to a
 * callback. startAlertDialog checks the number, sets the level and builds the kind. Each init
 * method opens a frame, hangs its content on the panel and ends with finishFrame, which starts the
 * slide in; the helpers need the panel, so that order is fixed. Apart from one close button that
 * removes the dialog directly, buttons lead through okCallBack, cancelCallBack or close to report,
 * which starts the slide out and tells the target. closing_ lets one answer through, and moving_
 * is set while the panel travels.
 */
#include "widgets/AlertDialog.h"

#include <algorithm>
#include <vector>

#include "Scene/Shop/BuyNoticeLayer.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/MyColorLabel.h"
#include "widgets/MyListView.h"

namespace {

constexpr int kGameConfigAction = 1034;
constexpr const char* kScrollBar = "Common/list_tag.png";
constexpr int kListEdge = 50;
// Height of the usual button row: the y of the button centres above the panel's lower edge.
constexpr float kButtonRow = 50;
const eng::Color3B kWhite = eng::Color3B::white();
const eng::Color3B kValueColour(255, 255, 5);
const eng::Color3B kHintColour(125, 223, 255);

// The longest texts the exit and about kinds show, in bytes.
constexpr size_t kLoginLineBytes = 127;
constexpr size_t kAboutBytes = 2047;

// The text cut to at most `limit` bytes, never inside a UTF-8 character.
std::string cutBytes(std::string text, size_t limit) {
    // A text of exactly `limit` bytes is kept whole. Past this test text[limit] exists, so the
    // loop below can read it.
    if (text.size() <= limit) {
        return text;
    }
    // text[end] is the first byte to be dropped. If it is a UTF-8 continuation byte (10xxxxxx),
    // the cut would split a character, so the end moves back to that character's lead byte. With
    // two three-byte characters and a limit of 4, byte 4 is a continuation and byte 3 a lead, so 3
    // bytes remain.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
    return text;
}

const char* str(const char* key) {
    return KazModel::getStr(key);
}

// The fifth login reward of the game configuration's answer; 0 when the
// answer has none.
int fifthLoginReward() {
    // Answers are stored by action number counted from kFirstAction, so that offset comes off
    // before indexing.
    const HttpPacket& slot =
        HttpAgent::getInstance()->packets[kGameConfigAction - HttpAgent::kFirstAction];
    const Json::Value& rewards =
        JsonRead::member(JsonRead::member(slot.response, "data"), "loginReward");
    // Elements count from 0, so 4 is the fifth entry.
    return JsonRead::looseInt(JsonRead::element(rewards, 4));
}

}  // namespace

AlertDialog::~AlertDialog() = default;

// Has to agree with the cases in build: 9 and 16 are gaps and have no dialog. A new kind needs
// both places, or startAlertDialog either refuses it or shows a layer with nothing on it.
bool AlertDialog::isKind(int kind) {
    return (kind >= 0 && kind <= 8) || (kind >= 10 && kind <= 15) || (kind >= 17 && kind <= 26);
}

// Returns null for an unknown kind or a failed create. The dialog comes back without a parent when
// the kind is kDetachedKind or no scene is running; the caller then has to attach it. Texts and
// the callback are set on the returned dialog.
AlertDialog* AlertDialog::startAlertDialog(int unused1, int unused2, int kind) {
    (void)unused1;
    (void)unused2;
    // An empty dialog would swallow every touch and the back key for good.
    if (!isKind(kind)) {
        return nullptr;
    }
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // Must come before create, because init takes its touch priority from the current level.
    Level::getInstance()->setLevel(kLevel);
    AlertDialog* dialog = AlertDialog::create();
    if (!dialog) {
        return nullptr;
    }
    // The result can be ignored, since isKind has already refused the numbers that build does not
    // know.
    dialog->build(kind);
    dialog->setTag(kTag);
    if (kind != kDetachedKind && running) {
        running->addChild(dialog, kZOrder);
    }
    // Set last, so neither build nor an onEnter started by addChild can rely on kind_.
    dialog->kind_ = kind;
    return dialog;
}

bool AlertDialog::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    // The priority is the negated level, so a higher level gives a lower number. onEnter sets it
    // again, because the level may have changed between creation and attachment.
    enableTouches(-Level::getInstance()->getLevel(), true);
    setKeypadEnabled(true);
    return true;
}

void AlertDialog::onEnter() {
    // Behind its own buttons, at the level current when it is attached.
    setTouchPriority(-Level::getInstance()->getLevel());
    eng::Layer::onEnter();
}

// Claims every touch, wherever it lands, so that what lies beneath the dialog does not react.
// Touches on the dim area do not close it either.
bool AlertDialog::ccTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void AlertDialog::ccTouchMoved(eng::Touch*, eng::Event*) {}

void AlertDialog::ccTouchEnded(eng::Touch*, eng::Event*) {}

// Deliberately empty: the back key neither closes the dialog nor reports an answer, so the player
// has to use a button.
void AlertDialog::keyBackClicked() {}

// Both parts are needed: with either one null, report closes the dialog and calls nobody. A later
// call replaces the earlier pair.
void AlertDialog::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    target_ = target;
    callback_ = callback;
}

// --- closing ---

void AlertDialog::okCallBack() {
    report(kOk);
}

void AlertDialog::cancelCallBack() {
    report(kCancel);
}

// The third answer, kClose, is distinct from kCancel. Which button sends which differs by kind, so
// a receiver has to be written for the kind it opened.
void AlertDialog::close() {
    report(kClose);
}

// Every reported answer passes here, and the first one wins: while the panel slides out its
// buttons can still be tapped, and closing_ drops those taps.
void AlertDialog::report(int value) {
    if (closing_) {
        return;
    }
    // Closing starts before the callback runs, so the receiver is called while this dialog is
    // still on screen, and an answer that comes in during the callback is already ignored.
    stopAlertDialog();
    // The pair is copied and the call comes last, so nothing here reads a member after the
    // receiver has run, even if it removed this dialog.
    eng::Ref* target = target_;
    eng::SEL_CallFuncI callback = callback_;
    if (target && callback) {
        (target->*callback)(value);
    }
}

// Slides the panel out and removes the dialog without telling the target. It also sets closing_,
// so a button tapped afterwards reports nothing.
void AlertDialog::stopAlertDialog() {
    closing_ = true;
    moving_ = true;
    eng::Node* panel = getPanel();
    if (panel) {
        // Stops a slide in that is still running. Its downOver would otherwise set moving_ back to
        // false in the middle of the slide out.
        panel->stopAllActions();
    }
    // Drops a removal timer from an earlier call, so a second call starts the wait afresh instead
    // of leaving two removals pending.
    stopAllActions();
    if (panel) {
        panel->runAction(eng::MoveTo::create(kSlideSeconds, hiddenPosition_));
    }
    // The wait is as long as the panel's slide, so the removal falls at its end. It runs on the
    // layer and not on the panel, so the dialog goes away even without a panel.
    runAction(eng::Sequence::create(
        eng::DelayTime::create(kSlideSeconds),
        eng::CallFunc::create(this, eng::selector(&AlertDialog::removeSelf))));
}

// Ends the dialog at once. It serves as the last step of the slide out and also directly as a
// button handler, in which case closing_ stays unset and no answer is reported.
void AlertDialog::removeSelf() {
    removeFromParentAndCleanup(true);
}

// Last step of the slide in: from here on the panel rests at shownPosition_.
void AlertDialog::downOver() {
    moving_ = false;
}

// False when there is no panel. The dim area around the panel counts as outside.
bool AlertDialog::isTouchInside(eng::Touch* touch) const {
    eng::Node* panel = getPanel();
    return panel && panel->containsTouch(touch);
}

// --- frame and content helpers ---

void AlertDialog::addDim(int dim) {
    // A black layer over the scene; dim is its opacity. The value is cut to eight bits, so it has
    // to stay within 0 to 255; the kinds here use 50, 100 and 150.
    if (eng::LayerColor* layer =
            eng::LayerColor::create(eng::Color4B(0, 0, 0, static_cast<uint8_t>(dim)))) {
        addChild(layer);
    }
}

// Adds the dimming first and the panel after it, so the panel is drawn on top. Content is then
// placed in panel coordinates, with the origin at the lower left corner and y growing upwards.
eng::Node* AlertDialog::beginFrame(float width, float height, int dim) {
    addDim(dim);
    eng::Sprite* panel = eng::Sprite::create();
    panel->setAnchorPoint(eng::Point(0.5f, 0.5f));
    // Set before the background is tried, so the panel has its size, and the buttons their places,
    // even if the picture cannot be loaded.
    panel->setContentSize(eng::Size(width, height));
    addChild(panel, 0, kPanelTag);
    if (eng::Sprite* background = eng::Sprite::create("Common/common_dialog_bg.png")) {
        const eng::Size own = background->getContentSize();
        if (own.width > 0 && own.height > 0) {
            // The picture is stretched to the frame on each axis separately. A picture of 244 by
            // 127 in a frame of 488 by 254 would be scaled by 2 both ways. The test above avoids a
            // division by zero.
            background->setScaleX(width / own.width);
            background->setScaleY(height / own.height);
        }
        panel->setContentSize(background->boundingBox().size);
        background->setPosition(width / 2, height / 2);
        // The negative order keeps the background behind whatever is added to the panel later with
        // order 0.
        panel->addChild(background, -10);
    }
    return panel;
}

// Here the picture sets the panel's size and is not scaled, so callers read the size back from the
// panel instead of fixing it beforehand.
eng::Node* AlertDialog::beginFrameOn(const char* picture, int dim) {
    addDim(dim);
    // Without its picture the panel is still there, so its buttons can close it.
    eng::Sprite* panel = eng::Sprite::create(picture);
    if (!panel) {
        panel = eng::Sprite::create();
    }
    panel->setAnchorPoint(eng::Point(0.5f, 0.5f));
    addChild(panel, 0, kPanelTag);
    return panel;
}

// Call it last in an init method. It parks the panel kHiddenRise above the window's centre and
// starts the slide down. Both positions are stored, because stopAlertDialog sends the panel back
// to the hidden one.
void AlertDialog::finishFrame() {
    eng::Node* panel = getPanel();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    shownPosition_ = eng::Point(win.width / 2, win.height / 2);
    hiddenPosition_ = eng::Point(shownPosition_.x, shownPosition_.y + kHiddenRise);
    if (panel) {
        panel->setPosition(hiddenPosition_);
        panel->runAction(eng::Sequence::create(
            eng::MoveTo::create(kSlideSeconds, shownPosition_),
            eng::CallFunc::create(this, eng::selector(&AlertDialog::downOver))));
    }
    // Holds until downOver runs at the end of the slide; stopAlertDialog sets it again for the way
    // out.
    moving_ = true;
}

// The common end of the button helpers. It accepts a null button, so they can pass on a failed
// create unchecked, and then returns null. A negative tag leaves the button's own tag alone.
MyButton* AlertDialog::placeButton(MyButton* button, float x, float y, Handler handler, int tag) {
    eng::Node* panel = getPanel();
    if (!button || !panel) {
        return nullptr;
    }
    button->setPosition(x, y);
    if (tag >= 0) {
        button->setTag(tag);
    }
    button->setSelector(this, eng::selector(handler));
    panel->addChild(button);
    return button;
}

// Picks pictures and a default size by look only. The look does not decide the answer: the handler
// does, and some kinds give the ok look a handler other than okCallBack.
MyButton* AlertDialog::addButton(Look look, float x, float y, Handler handler, int tag,
                                 const eng::Size* size) {
    const char* normal = "Common/common-ok01.png";
    const char* pressed = "Common/common-ok02.png";
    eng::Size own(112, 46);
    if (look == Look::Cancel) {
        normal = "Common/common-cancel01.png";
        pressed = "Common/common-cancel02.png";
    } else if (look == Look::Close) {
        normal = "Common/common-close01.png";
        pressed = "Common/common-close02.png";
        own = eng::Size(50, 50);
    }
    return addFileButton(normal, pressed, size ? *size : own, x, y, handler, tag);
}

// Sits 10 in from the panel's upper right corner, at (478, 244) on a panel of 488 by 254. The
// panel must have its final size before this call.
MyButton* AlertDialog::addCloseButton(Handler handler) {
    eng::Node* panel = getPanel();
    if (!panel) {
        return nullptr;
    }
    const eng::Size size = panel->getContentSize();
    return addButton(Look::Close, size.width - 10, size.height - 10, handler);
}

// Hands the two names to setItem, while addFileButton hands file paths to setItemByFile; the two
// sorts of name are not interchangeable.
MyButton* AlertDialog::addFrameButton(const char* normal, const char* pressed,
                                      const eng::Size& size, float x, float y, Handler handler,
                                      int tag) {
    MyButton* button = MyButton::create(size);
    if (button) {
        button->setItem(normal, pressed);
    }
    return placeButton(button, x, y, handler, tag);
}

MyButton* AlertDialog::addFileButton(const char* normal, const char* pressed, const eng::Size& size,
                                     float x, float y, Handler handler, int tag) {
    MyButton* button = MyButton::create(size);
    if (button) {
        button->setItemByFile(normal, pressed, "");
    }
    return placeButton(button, x, y, handler, tag);
}

// Adds a white label centred on (x, y); callers change colour and anchor on the result, which may
// be null. With a wrapWidth above 0 the text wraps at that width and the height is left open.
// Without one, leftAligned has no effect. A tag of 0 or more replaces what the panel holds under
// that tag, so repeated setter calls do not pile up labels.
eng::LabelTTF* AlertDialog::addText(const std::string& text, const char* font, float size, float x,
                                    float y, int tag, float wrapWidth, bool leftAligned) {
    eng::Node* panel = getPanel();
    if (!panel) {
        return nullptr;
    }
    eng::LabelTTF* label = wrapWidth > 0
                               ? eng::LabelTTF::create(text, font, size, eng::Size(wrapWidth, 0),
                                                       leftAligned ? eng::TextAlignment::Left
                                                                   : eng::TextAlignment::Center)
                               : eng::LabelTTF::create(text, font, size);
    if (!label) {
        return nullptr;
    }
    label->setColor(kWhite);
    label->setPosition(x, y);
    if (tag >= 0) {
        replaceOnPanel(tag, label);
    } else {
        panel->addChild(label);
    }
    return label;
}

eng::Sprite* AlertDialog::addPicture(const char* file, float x, float y) {
    eng::Node* panel = getPanel();
    eng::Sprite* picture = panel ? eng::Sprite::create(file) : nullptr;
    if (picture) {
        picture->setPosition(x, y);
        panel->addChild(picture);
    }
    return picture;
}

// Removes each child with the tag, not just the first, and then adds the node under it. A null
// node only clears the place.
void AlertDialog::replaceOnPanel(int tag, eng::Node* node) {
    eng::Node* panel = getPanel();
    if (!panel) {
        return;
    }
    while (eng::Node* old = panel->getChildByTag(tag)) {
        panel->removeChild(old, true);
    }
    if (node) {
        panel->addChild(node, node->getZOrder(), tag);
    }
}

// The key ends at the panel's middle and the value starts there, so the pairs line up in two
// columns whatever their lengths. It reads the panel's size unchecked, so call it after
// beginFrame.
void AlertDialog::addKeyValue(const std::string& key, const std::string& value, float y) {
    const float middle = getPanel()->getContentSize().width / 2;
    if (eng::LabelTTF* k = addText(key, "Arial", 18, middle, y)) {
        k->setAnchorPoint(eng::Point(1, 0.5f));
    }
    if (eng::LabelTTF* v = addText(value, "Arial", 18, middle, y)) {
        v->setAnchorPoint(eng::Point(0, 0.5f));
        v->setColor(kValueColour);
    }
}

// Wraps the content in a vertical list with one single item, which makes it scroll when itemHeight
// exceeds height. contentAt is a position inside that item. The list is returned unattached: the
// caller sets its anchor and position and adds it. Without content the list comes back empty; null
// means the list itself could not be made.
eng::Node* AlertDialog::addScrollingItem(eng::Node* content, float width, float height,
                                         float itemHeight, const eng::Point& contentAt) {
    MyListView* list = MyListView::create();
    if (!list) {
        return nullptr;
    }
    list->initView(static_cast<int>(width), static_cast<int>(height), static_cast<int>(width),
                   static_cast<int>(itemHeight), 1, 1, MyListView::kVertical, kListEdge, nullptr);
    list->setScollBar(kScrollBar);
    if (content) {
        if (eng::Layer* item = list->getItem(0)) {
            content->setPosition(contentAt);
            item->addChild(content);
        }
    }
    return list;
}

// --- setters ---

void AlertDialog::setString(const std::string& text) {
    // The text wraps 30 short of either side, at 428 on a panel 488 wide, and sits 20 above the
    // middle to leave room for the buttons.
    eng::Node* panel = getPanel();
    if (!panel) {
        return;
    }
    const eng::Size size = panel->getContentSize();
    addText(text, "Thonburi", 20, size.width / 2, size.height / 2 + 20, kBodyTag, size.width - 60);
}

void AlertDialog::setTitle(const std::string& text) {
    eng::Node* panel = getPanel();
    if (!panel) {
        return;
    }
    const eng::Size size = panel->getContentSize();
    addText(text, "Thonburi", 26, size.width / 2, size.height - 30, kTitleTag);
}

// Fills the title and a scrolling body. The body shares kBodyTag with setString, so whichever is
// called last replaces the other's text.
void AlertDialog::initUpdateStr(const std::string& title, const std::string& notes) {
    eng::Node* panel = getPanel();
    if (!panel) {
        return;
    }
    const eng::Size size = panel->getContentSize();
    const float w = size.width;
    const float h = size.height;
    // The old notes go first, so they do not stay under a new title if a label or list below
    // cannot be made.
    replaceOnPanel(kBodyTag, nullptr);
    if (eng::LabelTTF* head = addText(title, "Thonburi", 26, w / 2, h - 30, kTitleTag)) {
        head->setColor(eng::Color3B(255, 210, 120));
    }
    eng::LabelTTF* label = eng::LabelTTF::create(notes, "Thonburi", 20, eng::Size(w - 60, 0),
                                                 eng::TextAlignment::Left);
    if (!label) {
        return;
    }
    label->setColor(kWhite);
    label->setAnchorPoint(eng::Point(0, 0.5f));
    // The item is as tall as the notes but at least 150, slightly more than the 130 the list
    // shows. The label is centred in it: notes 400 tall give a box of 400 and a middle at 200.
    const float box = std::max(label->getContentSize().height, 150.0f);
    eng::Node* list = addScrollingItem(label, w - 60, 130, box, eng::Point(0, box / 2));
    if (list) {
        // Anchored at its upper edge, the list hangs 40 below the panel's top. On a panel 254 high
        // it covers y 214 down to 84, clear of a 46 high button at 50, which ends at 73.
        list->setAnchorPoint(eng::Point(0.5f, 1));
        list->setPosition(w / 2, h - 40);
        replaceOnPanel(kBodyTag, list);
    }
}

void AlertDialog::setCZTip1Str(const std::string& title, const std::string& left,
                               const std::string& right) {
    eng::Node* panel = getPanel();
    if (!panel) {
        return;
    }
    const float w = panel->getContentSize().width;
    const float h = panel->getContentSize().height;
    addText(title, "Thonburi", 25, w / 2, h - 40, kTitleTag);
    // Tagged beside the title, so that a second call replaces them too.
    const struct {
        const std::string& text;
        float x, y;
        int tag;
    } texts[] = {{left, w / 2 - 120, 155, kTitleTag + 1}, {right, w / 2 + 120, 110, kTitleTag + 2}};
    for (const auto& t : texts) {
        // The anchor set below puts y at the text's lower edge, so longer texts grow upwards, away
        // from the buttons, and the two columns start at their own heights.
        if (eng::LabelTTF* label = addText(t.text, "Thonburi", 18, t.x, t.y, t.tag, 200, true)) {
            label->setColor(eng::Color3B(246, 180, 55));
            label->setAnchorPoint(eng::Point(0.5f, 0));
        }
    }
}

// The wrap width is a fixed 400 and does not follow the panel, so a panel narrower than that would
// be overrun.
void AlertDialog::setCZTip2Str(const std::string& title, const std::string& text) {
    eng::Node* panel = getPanel();
    if (!panel) {
        return;
    }
    const float w = panel->getContentSize().width;
    const float h = panel->getContentSize().height;
    addText(title, "Thonburi", 24, w / 2, h - 40, kTitleTag);
    addText(text, "Thonburi", 24, w / 2, h / 2 + 20, kBodyTag, 400, true);
}

void AlertDialog::setCZStr(const std::string& text) {
    eng::Node* panel = getPanel();
    if (!panel) {
        return;
    }
    const float w = panel->getContentSize().width;
    const float h = panel->getContentSize().height;
    addText(text, "Thonburi-Bord", 20, w / 2, h / 2 + 40, kBodyTag, w - 60, true);
}

void AlertDialog::setGiveoutTitle(int amount) {
    // Both frame builders make the panel a sprite, so the cast fails only when there is no panel.
    auto* panel = dynamic_cast<eng::Sprite*>(getPanel());
    if (!panel) {
        return;
    }
    if (auto* old = dynamic_cast<MyColorLabel*>(panel->getChildByTag(kGiveoutTag))) {
        panel->removeChild(old, true);
    }
    eng::LabelTTF* parts[] = {
        eng::LabelTTF::create("赠送", "Thonburi", 20),
        eng::LabelTTF::create(TextFormat::format("%dW", {amount}), "Thonburi", 20),
        eng::LabelTTF::create("金币给支持者", "Thonburi", 20),
    };
    // The line is built only from three valid labels. The old line is already gone by now, so a
    // failure leaves the panel without one.
    for (eng::LabelTTF* part : parts) {
        if (!part) {
            return;
        }
    }
    // Only the amount is yellow; for 5 the middle part reads 5W.
    parts[1]->setColor(eng::Color3B(255, 255, 0));
    MyColorLabel* line = MyColorLabel::createWithArray({parts[0], parts[1], parts[2]});
    if (!line) {
        return;
    }
    // The height is fixed and suits the 154 high panel of initGiveoutDialog, above its buttons.
    line->setPosition(panel->getContentSize().width / 2, 115);
    panel->addChild(line, 0, kGiveoutTag);
}

// --- kinds ---

bool AlertDialog::build(int kind) {
    // Each case runs one init method, which leaves a finished frame with its slide started. Keep
    // the list in step with isKind.
    switch (kind) {
        case 0:
            initExitGame();
            return true;
        case 1:
            initShop();
            return true;
        case 2:
            initTip();
            return true;
        case 3:
            initTip2();
            return true;
        case 4:
            initUpdate();
            return true;
        case 5:
            initCZTip1();
            return true;
        case 6:
            initCZTip2();
            return true;
        case 7:
            initShare();
            return true;
        case 8:
            initFastStart();
            return true;
        case 10:
            initVIPHelp();
            return true;
        case 11:
            initBuyNotice();
            return true;
        case 12:
            initAbout();
            return true;
        case 13:
            initCZDialog();
            return true;
        case 14:
            initMMCZDialog();
            return true;
        case 15:
            initInstallDialog();
            return true;
        case 17:
            initGiveoutDialog();
            return true;
        case 18:
            initSafeBoxCreateHelp();
            return true;
        case 19:
            initSafeBoxOpenHelp();
            return true;
        case 20:
            initSafeBoxCreate();
            return true;
        case 21:
            initSafeBoxOpen();
            return true;
        case 22:
            initSafeBoxCredits();
            return true;
        case 23:
            initBindingQQ();
            return true;
        case 24:
            initSafeBoxUpgrade();
            return true;
        case 25:
            initSafeBoxLock();
            return true;
        case 26:
            initBankrupt();
            return true;
        default:
            return false;
    }
}

void AlertDialog::initExitGame() {
    const float w = 488, h = 254;
    beginFrame(w, h, 150);
    setTitle(str("alertDialog_label_exit"));
    addText(str("alertDialog_enquire_exit"), "Thonburi", 18, w / 2, h - 72);
    addText(str("alertDialog_backForReward"), "Thonburi", 18, w / 2, h - 98);
    addPicture("Hall/hall-exit-jinbibg.png", w / 2, h - 147);
    // The reward is read when the dialog is built; an answer that arrives later does not change
    // the line. The text is cut after formatting, so the limit covers the inserted number too.
    const std::string line = cutBytes(
        TextFormat::format(str("alertDialog_loginLabel"), {fifthLoginReward()}), kLoginLineBytes);
    if (eng::LabelTTF* label = addText(line, "Thonburi", 18, 165, h - 147)) {
        label->setAnchorPoint(eng::Point(0, 0.5f));
    }
    // The ok look stays in the game, the big cancel look leaves like close.
    addButton(Look::Ok, w / 4, kButtonRow, &AlertDialog::cancelCallBack, 21);
    const eng::Size big(92, 92);
    addButton(Look::Cancel, 3 * w / 4, kButtonRow, &AlertDialog::close, 22, &big);
    addCloseButton();
    finishFrame();
}

// Only frame and buttons; the words come from the setters afterwards. The ok button is on the
// right here and on the left in initTip, while tags 20 and 21 stay with ok and cancel in both.
void AlertDialog::initShop() {
    const float w = 488, h = 254;
    beginFrame(w, h, 150);
    addButton(Look::Ok, 3 * w / 4, kButtonRow, &AlertDialog::okCallBack, 20);
    addButton(Look::Cancel, w / 4, kButtonRow, &AlertDialog::cancelCallBack, 21);
    finishFrame();
}

void AlertDialog::initTip() {
    const float w = 488, h = 254;
    beginFrame(w, h, 150);
    addButton(Look::Ok, w / 4, kButtonRow, &AlertDialog::okCallBack, 20);
    addButton(Look::Cancel, 3 * w / 4, kButtonRow, &AlertDialog::cancelCallBack, 21);
    finishFrame();
}

// The only button reports kOk, so this kind has no other answer.
void AlertDialog::initTip2() {
    const float w = 488, h = 254;
    beginFrame(w, h, 150);
    addButton(Look::Ok, w / 2, kButtonRow, &AlertDialog::okCallBack, 20);
    finishFrame();
}

// Same frame and buttons as initTip. Its 254 high panel leaves room for the scrolling notes of
// initUpdateStr.
void AlertDialog::initUpdate() {
    const float w = 488, h = 254;
    beginFrame(w, h, 150);
    addButton(Look::Ok, w / 4, kButtonRow, &AlertDialog::okCallBack, 20);
    addButton(Look::Cancel, 3 * w / 4, kButtonRow, &AlertDialog::cancelCallBack, 21);
    finishFrame();
}

void AlertDialog::initCZTip1() {
    const float w = 518, h = 294;
    beginFrame(w, h, 150);
    const struct {
        const char* file;
        float x, y;
        float scaleY;
    } pictures[] = {
        {"Hall/hall_title_split.png", w / 2, 220, 1},
        {"Hall/hall-cz-bg02.png", w / 2 - 190, 30, 1},
        {"Hall/hall_content_split.png", w / 2, 23, 0.8f},
        {"Hall/hall-cz-bg01.png", w / 2 + 120, 20, 1},
    };
    for (const auto& p : pictures) {
        if (eng::Sprite* picture = addPicture(p.file, p.x, p.y)) {
            // With this anchor the y values in the table are the pictures' lower edges.
            picture->setAnchorPoint(eng::Point(0.5f, 0));
            picture->setScaleY(p.scaleY);
        }
    }
    const eng::Size size(130, 50);
    // Three answers are possible here: the start button sends kOk, the second kCancel and the
    // corner kClose.
    addFileButton("Hall/hall-start01.png", "Hall/hall-start02.png", size, w / 2 - 88, 55,
                  &AlertDialog::okCallBack, 20);
    addFileButton("Hall/hall-cz01.png", "Hall/hall-cz02.png", size, w / 2 + 160, 55,
                  &AlertDialog::cancelCallBack, 21);
    addCloseButton();
    finishFrame();
}

// The receiver of this kind gets kClose from the cancel look and kCancel from the ok look; kOk is
// not sent.
void AlertDialog::initCZTip2() {
    const float w = 518, h = 294;
    beginFrame(w, h, 150);
    addButton(Look::Cancel, w / 4, kButtonRow, &AlertDialog::close, 20);
    addButton(Look::Ok, 3 * w / 4, kButtonRow, &AlertDialog::cancelCallBack, 21);
    finishFrame();
}

void AlertDialog::initShare() {
    const float w = 518, h = 294;
    beginFrame(w, h, 150);
    addPicture("Common/wx-icon.png", 102, 276);
    std::string file = getAvatarFile(0);
    // "noFile" is the answer for a missing picture and is replaced by the icon. An empty name is a
    // separate case and shows no picture at all.
    if (file == "noFile") {
        file = "Common/wx-icon.png";
    }
    if (eng::Sprite* share = file.empty() ? nullptr : addPicture(file.c_str(), 413, 202)) {
        const float width = share->getContentSize().width;
        if (width > 0) {
            // Scales both axes alike to a width of 180: a picture 360 wide gets 0.5. Centred on x
            // 413 it spans 323 to 503 and stays inside the 518 wide panel. A picture without width
            // is left unscaled to avoid dividing by zero.
            share->setScale(180 / width);
        }
    }
    addText(str("alertDialog_weixinShare2"), "Thonburi", 18, 413, 99);
    if (eng::LabelTTF* title = addText(str("alertDialog_weixinShare"), "Thonburi", 24, 144, 276)) {
        title->setAnchorPoint(eng::Point(0, 0.5f));
    }
    addText(str("alertDialog_downloadMessage"), "Thonburi", 24, 150, h / 2, -1, 240, true);
    const eng::Size size(160, 50);
    addFrameButton("wx-friend01.png", "wx-friend02.png", size, w / 4, kButtonRow,
                   &AlertDialog::okCallBack, 20);
    addFrameButton("wx-allfriend01.png", "wx-allfriend02.png", size, 3 * w / 4, kButtonRow,
                   &AlertDialog::cancelCallBack, 21);
    addCloseButton();
    finishFrame();
}

// The cancel look reports kClose, not kCancel; the ok look reports kOk.
void AlertDialog::initFastStart() {
    const float w = 518, h = 294;
    beginFrame(w, h, 150);
    addButton(Look::Cancel, w / 4, kButtonRow, &AlertDialog::close, 20);
    addButton(Look::Ok, 3 * w / 4, kButtonRow, &AlertDialog::okCallBack, 21);
    finishFrame();
}

void AlertDialog::initVIPHelp() {
    const float w = 488, h = 254;
    beginFrame(w, h, 150);
    if (eng::Sprite* help = eng::Sprite::create("Common/UserInfo/user-info-vip-help.png")) {
        const float tall = help->getContentSize().height;
        // The item takes the picture's own height and the picture is centred in it, so it can be
        // scrolled from end to end through a window of h - 20.
        if (eng::Node* list =
                addScrollingItem(help, w, h - 20, tall, eng::Point(w / 2, tall / 2))) {
            list->setAnchorPoint(eng::Point(0.5f, 0.5f));
            list->setPosition(w / 2, h / 2);
            getPanel()->addChild(list);
        }
    }
    addCloseButton();
    finishFrame();
}

void AlertDialog::initBuyNotice() {
    const float w = 564, h = 344;
    eng::Node* panel = beginFrame(w, h, 150);
    addText(str("alertDialog_recharge_help"), "Thonburi", 30, w / 2, 300, kTitleTag);
    if (BuyNoticeLayer* notice = BuyNoticeLayer::create()) {
        notice->setLblSize(20, 18, -10);
        notice->setPosition(40, 230);
        panel->addChild(notice);
    }
    if (eng::LabelTTF* service =
            addText(str("alertDialog_custom_service"), "Thonburi", 20, 40, 90)) {
        service->setAnchorPoint(eng::Point(0, 0.5f));
    }
    // The number is read from the model once, at building time, and starts at a fixed x of 400
    // beside the service text.
    if (eng::LabelTTF* tel = addText(KazModel::getInstance()->tel, "Thonburi", 20, 400, 90)) {
        tel->setAnchorPoint(eng::Point(0, 0.5f));
        tel->setColor(kValueColour);
    }
    addCloseButton();
    finishFrame();
}

void AlertDialog::initAbout() {
    const float w = 564, h = 344;
    eng::Node* panel = beginFrame(w, h, 150);
    addText(str("alertDialog_about_game"), "Thonburi", 30, w / 2, 300, kTitleTag);
    KazModel* model = KazModel::getInstance();
    // The seven values fill the placeholders of the stored text in this order, so a changed text
    // must keep the order.
    const std::string body = cutBytes(
        TextFormat::format(str("alertDialog_about_Label"),
                           {str("alertDialog_gameName"), str("alertDialog_gameType"),
                            model->version, str("alertDialog_CompangyName"), model->tel,
                            str("alertDialog_CompangyEmail"), str("alertDialog_OtherInformation")}),
        kAboutBytes);
    eng::LabelTTF* label =
        eng::LabelTTF::create(body, "Thonburi", 20, eng::Size(w - 40, 0), eng::TextAlignment::Left);
    if (label) {
        label->setColor(kWhite);
        const float tall = label->getContentSize().height;
        // The list is 60 lower than the panel and rests on its lower edge, which keeps the strip
        // with the title free. The label wraps at w - 40, leaving 20 on either side.
        if (eng::Node* list =
                addScrollingItem(label, w, h - 60, tall, eng::Point(w / 2, tall / 2))) {
            list->setAnchorPoint(eng::Point(0.5f, 0.5f));
            list->setPosition(w / 2, (h - 60) / 2);
            panel->addChild(list);
        }
    }
    addCloseButton();
    finishFrame();
}

void AlertDialog::initCZDialog() {
    const float w = 488, h = 254;
    beginFrame(w, h, 150);
    addButton(Look::Ok, 3 * w / 4, kButtonRow, &AlertDialog::okCallBack, 20);
    addButton(Look::Cancel, w / 4, kButtonRow, &AlertDialog::cancelCallBack, 21);
    finishFrame();
}

void AlertDialog::initMMCZDialog() {
    eng::Node* panel = beginFrameOn("Common/dialog-bg.png", 150);
    // The panel takes its size from the picture, so the buttons' x values follow the picture's
    // width.
    const float w = panel->getContentSize().width;
    const eng::Size size(112, 46);
    addFrameButton("common-huafei01.png", "common-huafei02.png", size, 3 * w / 4, kButtonRow,
                   &AlertDialog::okCallBack, 20);
    addFrameButton("common-other01.png", "common-other02.png", size, w / 4, kButtonRow,
                   &AlertDialog::cancelCallBack, 21);
    // Gone at once, and nobody is told.
    addCloseButton(&AlertDialog::removeSelf);
    finishFrame();
}

void AlertDialog::initInstallDialog() {
    const float w = 488, h = 254;
    beginFrame(w, h, 150);
    addButton(Look::Ok, w / 2, kButtonRow, &AlertDialog::okCallBack, 20);
    addCloseButton();
    finishFrame();
}

void AlertDialog::initGiveoutDialog() {
    const float w = 442, h = 154;
    beginFrame(w, h, 150);
    // Both buttons get this size instead of the default for their look.
    const eng::Size size(140, 55);
    addButton(Look::Cancel, w / 4, kButtonRow, &AlertDialog::close, 20, &size);
    addButton(Look::Ok, 3 * w / 4, kButtonRow, &AlertDialog::okCallBack, 21, &size);
    finishFrame();
}

// itemHeight is the full scroll length and pictureY the picture's centre in it. Both are given by
// the caller and not measured, so a picture of another height needs new numbers. If the picture
// cannot be loaded, the list stays empty and the close button still works.
void AlertDialog::initSafeBoxHelp(const char* picture, float itemHeight, float pictureY) {
    const float w = 548, h = 328;
    eng::Node* panel = beginFrame(w, h, 100);
    eng::Sprite* text = eng::Sprite::create(picture);
    if (eng::Node* list =
            addScrollingItem(text, w - 60, 300, itemHeight, eng::Point((w - 60) / 2, pictureY))) {
        list->setAnchorPoint(eng::Point(0.5f, 0.5f));
        list->setPosition(w / 2, h / 2 + 7);
        panel->addChild(list);
    }
    addCloseButton();
    finishFrame();
}

void AlertDialog::initSafeBoxCreateHelp() {
    // The centre is half the scroll length: 1661 / 2 = 830.5.
    initSafeBoxHelp("Safebox/safebox_help_text_01.png", 1661, 830.5f);
}

void AlertDialog::initSafeBoxOpenHelp() {
    initSafeBoxHelp("Safebox/safebox_help_text_02.png", 1380, 690);
}

// Amount, id and password are copied from the model into the labels while building, so the model
// has to be filled before this kind is started.
void AlertDialog::initSafeBoxCreate() {
    const float w = 488, h = 298;
    beginFrame(w, h, 100);
    KazModel* model = KazModel::getInstance();
    addText(
        TextFormat::format("恭喜您成功生成一个%s的保险箱", {Utils::parseNums2(model->safeMoney)}),
        "Arial-BoldMT", 22, w / 2, 235);
    addKeyValue("保险箱ID：", model->safe_id, 187);
    addKeyValue("保险箱密码：", model->safePassword, 158);
    if (eng::LabelTTF* hint =
            addText("您可以在我的保险箱中查看，请妥善保管好密码", "Arial", 16, w / 2, 120)) {
        hint->setColor(kHintColour);
    }
    // The ok look only closes here and reports kClose.
    addButton(Look::Ok, w / 2, 60, &AlertDialog::close);
    finishFrame();
}

void AlertDialog::initSafeBoxOpen() {
    const float w = 488, h = 298;
    beginFrame(w, h, 100);
    addText(TextFormat::format("恭喜您成功开启了一个%s的保险箱",
                               {Utils::parseNums2(KazModel::getInstance()->safeMoney)}),
            "Arial-BoldMT", 22, w / 2, 200);
    if (eng::LabelTTF* hint =
            addText("金币已自动存储到您的账号中，请注意查收", "Arial-BoldMT", 16, w / 2, 165)) {
        hint->setColor(kHintColour);
    }
    addButton(Look::Ok, w / 2, 70, &AlertDialog::close);
    finishFrame();
}

void AlertDialog::initSafeBoxCredits() {
    const float w = 488, h = 298;
    beginFrame(w, h, 100);
    addText("保险箱额度", "Arial-BoldMT", 22, w / 2, 255);
    KazModel* model = KazModel::getInstance();
    for (int vip = 0; vip < 6; ++vip) {
        // Six rows, 25 apart, from y 220 for level 0 down to 95 for level 5. This ends above the
        // button, whose upper edge is at 73.
        const float y = 220 - 25.0f * vip;
        if (eng::LabelTTF* level =
                addText(TextFormat::format("VIP%d", {vip}), "Arial", 18, 200, y)) {
            level->setAnchorPoint(eng::Point(1, 0.5f));
            level->setColor(kValueColour);
        }
        const int quota = model->safes_money_max[vip];
        // A quota of -1 means no limit and is shown in words; other values are formatted as
        // numbers. The table must hold an entry for each of the six levels.
        const std::string amount = quota == -1 ? "无上限" : Utils::parseNums2(quota);
        if (eng::LabelTTF* line =
                addText(TextFormat::format(" ---------- %s", {amount}), "Arial", 18, 200, y)) {
            line->setAnchorPoint(eng::Point(0, 0.5f));
            // Marks the player's own level in red. A level outside 0 to 5 marks no row.
            if (vip == model->vlevel) {
                line->setColor(eng::Color3B(255, 0, 0));
            }
        }
    }
    addCloseButton();
    addFrameButton("safebox_upgrade01.png", "safebox_upgrade02.png", eng::Size(112, 46), w / 2,
                   kButtonRow, &AlertDialog::okCallBack);
    finishFrame();
}

void AlertDialog::initBindingQQ() {
    const float w = 488, h = 298;
    beginFrame(w, h, 50);
    addText("完善QQ账号的五大好处", "Arial", 22, w / 2, h - 40);
    const char* const lines[] = {
        "1.保险箱有问题可凭此QQ联系客服找回",
        "2.游戏账号被盗可凭此QQ联系客服找回",
        "3.游戏中被骗造成金币损失可凭此QQ联系客服追回",
        "4.游戏中出现任何问题可凭此QQ联系客服一对一解决",
        "5.验证成功，并成功赠送（或开启）1次保险箱可获得10W金币奖励",
    };
    float top = h - 70;
    for (const char* text : lines) {
        eng::LabelTTF* line = addText(text, "Arial", 18, w / 2, top, -1, 450, true);
        if (!line) {
            continue;
        }
        line->setAnchorPoint(eng::Point(0.5f, 1));
        top -= line->getContentSize().height + 10;
    }
    addCloseButton();
    finishFrame();
}

void AlertDialog::initSafeBoxUpgrade() {
    const float w = 488, h = 298;
    beginFrame(w, h, 100);
    KazModel* model = KazModel::getInstance();
    addText(
        TextFormat::format("成功升级为%s金币的赠送保险箱", {Utils::parseNums2(model->safeMoney)}),
        "Arial-BoldMT", 22, w / 2, 235);
    addKeyValue("保险箱ID：", model->safe_id, 187);
    addKeyValue("保险箱密码：", model->safePassword, 158);
    const struct {
        const char* text;
        float y;
    } hints[] = {{"您可以在我的保险箱中查看，可转赠其他玩家", 120}, {"请妥善保管好密码", 100}};
    // Two separate labels at fixed heights, so the hints do not depend on wrapping.
    for (const auto& hint : hints) {
        if (eng::LabelTTF* label = addText(hint.text, "Arial", 16, w / 2, hint.y)) {
            label->setColor(kHintColour);
        }
    }
    addButton(Look::Ok, w / 2, kButtonRow, &AlertDialog::close);
    finishFrame();
}

// Just a message and the corner button, so the only answer is kClose.
void AlertDialog::initSafeBoxLock() {
    const float w = 490, h = 198;
    beginFrame(w, h, 100);
    addText("开启成功，保险箱已为您锁定，等待主人确认赠送！", "Arial-BoldMT", 20, w / 2, h / 2);
    addCloseButton();
    finishFrame();
}

void AlertDialog::initBankrupt() {
    eng::Node* panel = beginFrameOn("Common/AlertDialog/bankrupt_background.png", 100);
    const float w = panel->getContentSize().width;
    const float h = panel->getContentSize().height;
    if (eng::Sprite* figure = eng::Sprite::createWithSpriteFrameName("bankrupt1.png")) {
        figure->setPosition(w / 2 - 100, h / 2 + 80);
        // The figure uses the title's tag, so calling setTitle on this kind would remove it.
        panel->addChild(figure, 0, kTitleTag);
        std::vector<eng::SpriteFrame*> frames;
        for (int i = 1; i <= 6; ++i) {
            const std::string name = TextFormat::format("bankrupt%d.png", {i});
            // Frames that the cache does not have are skipped, which shortens the animation and
            // does not stop it.
            if (eng::SpriteFrame* frame =
                    eng::SpriteFrameCache::getInstance().spriteFrameByName(name)) {
                frames.push_back(frame);
            }
        }
        if (eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, 0.2f)) {
            // The figure stands still on its first picture for 0.4 seconds, then plays the frames
            // once at 0.2 seconds each, 1.2 seconds for all six.
            figure->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f),
                                                    eng::Animate::create(animation)));
        }
    }
    addPicture("Common/AlertDialog/bankrupt_title.png", w / 2, h / 2 + 10);
    // No close button: the player has to choose.
    const eng::Size size(50, 50);
    // The two buttons mirror each other about the middle: on a panel 700 wide they would stand at
    // 200 and 500. The left one reports kOk and the right one kCancel.
    addFrameButton("back_hall01.png", "back_hall02.png", size, w / 3.5f, h / 2 - 40,
                   &AlertDialog::okCallBack);
    addFrameButton("go_cz01.png", "go_cz02.png", size, w - w / 3.5f, h / 2 - 40,
                   &AlertDialog::cancelCallBack);
    finishFrame();
}
