/*
 * Runs the activities page: it requests the list, waits for it frame by frame, shows one row per
 * visible activity and opens a dialog for the row that is tapped. The answer stays in the HTTP
 * agent's slot and is read from there each time, so the page keeps no copy. Rows on screen and
 * entries in the list are numbered differently, because hidden activities get no row;
 * activityIndex() translates between them. initTableView() is also the dialog's callback, so it
 * has to be able to rebuild a list that is already shown.
 */
#include "Scene/Hall/Event.h"

#include "Scene/Hall/EventDialog.h"
#include "Scene/Hall/GameHall.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Transition.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "widgets/Level.h"
#include "widgets/Loading.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"
#include "widgets/Tab.h"

namespace {
constexpr int kTabIndex = 1;
constexpr float kListCentreY = 230;
constexpr int kDialogZ = 100;

HttpPacket& listSlot() {
    return HttpAgent::getInstance()->packets[Event::kListAction - HttpAgent::kFirstAction];
}

// Adds a sprite frame centred at `position`; nothing when the frame is missing.
void addFrame(eng::Node* parent, const std::string& frame, const eng::Point& position) {
    if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame)) {
        sprite->setPosition(position);
        parent->addChild(sprite);
    }
}
}  // namespace

eng::Scene* Event::scene() {
    eng::Scene* scene = eng::Scene::create();
    // If the page cannot be built, the caller still gets a scene, only an empty one.
    if (Event* layer = Event::create()) {
        scene->addChild(layer);
    }
    return scene;
}

Event::~Event() = default;

Json::Value* Event::activities() {
    HttpPacket& slot = listSlot();
    // Anything but a finished answer with an object inside gives null, which callers treat as
    // having no activities. The pointer returned leads into the slot itself and must not be kept
    // once a new answer may replace it.
    if (slot.status != 3 || !slot.response.isObject()) {
        return nullptr;
    }
    // Only members known to exist are reached through the writable operator[].
    Json::Value& response = slot.response;
    if (!JsonRead::member(response, "data").isObject()) {
        return nullptr;
    }
    Json::Value& data = response["data"];
    if (!JsonRead::member(data, "list").isArray()) {
        return nullptr;
    }
    return &data["list"];
}

int Event::activityIndex(int row) {
    const Json::Value* list = activities();
    if (!list || row < 0) {
        return -1;
    }
    // Counts visible entries until the wanted row is reached. With the second of three activities
    // hidden, row 0 gives index 0, row 1 gives index 2 and row 2 gives -1.
    int shown = 0;
    for (int i = 0; i < JsonRead::sizeOf(*list); ++i) {
        if (JsonRead::intOf(JsonRead::element(*list, i), "a_type") == kHidden) {
            continue;
        }
        if (shown == row) {
            return i;
        }
        ++shown;
    }
    return -1;
}

int Event::shownCount() {
    const Json::Value* list = activities();
    if (!list) {
        return 0;
    }
    // Uses the same test as activityIndex(), so every row from 0 up to this count minus 1 has an
    // entry in the list.
    int shown = 0;
    for (int i = 0; i < JsonRead::sizeOf(*list); ++i) {
        if (JsonRead::intOf(JsonRead::element(*list, i), "a_type") != kHidden) {
            ++shown;
        }
    }
    return shown;
}

bool Event::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    Level::getInstance()->setLevel(0);
    // The frames of the return and close buttons; loaded here as well, so the
    // page does not depend on the hall having been built first.
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("Common/AlertDialog/dialog.plist");
    frames.addSpriteFramesWithFile("Event/event.plist", "Event/event.png");

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const char* background = KazModel::getInstance()->red_packet_open != 0 ? "Common/spring-bg.jpg"
                                                                           : "Common/fifa-bg.jpg";
    if (eng::Sprite* sprite = eng::Sprite::create(background)) {
        sprite->setPosition(win.width / 2, win.height / 2);
        addChild(sprite, -1);
    }
    if (eng::Sprite* panel = eng::Sprite::create("Common/common-bg-01.png")) {
        panel->setPosition(win.width / 2, kListCentreY);
        addChild(panel, -1);
    }

    if (Tab* tab = Tab::create(eng::Size(win.width, 60))) {
        tab->setAnchorPoint(eng::Point(0.5f, 1));
        tab->setPosition(win.width / 2, win.height);
        tab->addItem("event-event01.png", "event-event02.png", "event-event02.png",
                     eng::Point(685, 23), kTabIndex);
        tab->setCur(kTabIndex);
        addChild(tab);
    }

    MyButton* back = MyButton::create(eng::Size(100, 50));
    // The pictures and the tab may be missing, but without the button that leads back the page is
    // not created.
    if (!back) {
        return false;
    }
    back->setItem("common-return01.png", "common-return02.png");
    back->isClose = 1;
    back->setSelector(this, eng::selector(&Event::closeCallBack));
    back->setPosition(50, win.height - 30);
    addChild(back);

    // The loading display and the polling both start here, and update() ends both as soon as the
    // slot has a status.
    Loading::startLoading(this);
    scheduleUpdate();
    HttpAgent::getInstance()->doEventLog();
    KazModel::getInstance()->setSelector(nullptr, nullptr);
    return true;
}

void Event::update(float) {
    HttpPacket& slot = listSlot();
    if (slot.status == 0) {
        return;
    }
    // Polling and the loading display end before the result is judged, so a failed request shows
    // its message once and leaves the page without a list.
    unscheduleUpdate();
    Loading::stopLoading(this);
    if (slot.status != 3 || JsonRead::intOf(slot.response, "ret") != 0) {
        showToast(KazModel::getStr("eventScene_loading"), 1);
        return;
    }
    initTableView();
}

void Event::initTableView() {
    Level::getInstance()->setLevel(0);
    // The list and the "no activity" label share this tag, so one call clears whichever the last
    // run left; on the first run there is nothing to remove.
    removeChildByTag(kListTag, true);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const Json::Value* list = activities();
    // A missing list and an empty one end the same way, with the label in place of the list.
    if (!list || JsonRead::sizeOf(*list) == 0) {
        if (eng::LabelTTF* none =
                eng::LabelTTF::create(KazModel::getStr("eventScene_no_activity"), "Arial", 18)) {
            none->setPosition(win.width / 2, win.height / 2);
            addChild(none, 0, kListTag);
        }
        return;
    }

    // Counted without the hidden activities, so the list view has no blank rows.
    const int rows = shownCount();
    MyListView* view = MyListView::create();
    if (!view) {
        return;
    }
    view->initView(kRowWidth, 350, kRowWidth, kRowHeight, rows, 1, MyListView::kVertical, 50,
                   "Common/list_tag.png");
    view->setScollBar("Common/list-scollbar.png");
    view->setAnchorPoint(eng::Point(0.5f, 0.5f));
    view->setPosition(win.width / 2, kListCentreY);
    // The list view reports touches by row number to ItemDown(), ItemUp() and ItemClick() of this
    // page.
    view->listener = this;
    addChild(view, 0, kListTag);

    for (int row = 0; row < rows; ++row) {
        eng::Layer* item = view->getItem(row);
        // The row is translated first; using it directly as an index would show the wrong activity
        // in every row after a hidden one.
        const Json::Value& activity = JsonRead::element(*list, activityIndex(row));
        if (!item) {
            continue;
        }
        if (eng::Sprite* line = eng::Sprite::create("Common/common-line.png")) {
            line->setPosition(346, 0);
            item->addChild(line);
        }
        // The type picks the icon, padded to two digits: type 3 uses event-type03.png. A type
        // without a frame leaves the spot empty.
        addFrame(item,
                 TextFormat::format("event-type%02d.png", {JsonRead::intOf(activity, "a_type")}),
                 eng::Point(74, 44));
        if (eng::LabelTTF* name = eng::LabelTTF::create(
                JsonRead::looseText(JsonRead::member(activity, "name")), "Arial", 18)) {
            name->setAnchorPoint(eng::Point(0, 0.5f));
            name->setPosition(122, 44);
            item->addChild(name);
        }
        addFrame(item, "event-enter02.png", eng::Point(649, 44));
        // A half-transparent dark layer over the whole row, created hidden. ItemDown() and
        // ItemUp() find it by its tag and only switch its visibility.
        if (eng::LayerColor* highlight =
                eng::LayerColor::create(eng::Color4B(0, 0, 0, 150), static_cast<float>(kRowWidth),
                                        static_cast<float>(kRowHeight))) {
            highlight->setVisible(false);
            item->addChild(highlight, 0, kHighlightTag);
        }
    }
}

void Event::ItemDown(int row) {
    // The cast matters because the child with this tag may be the "no activity" label, which has
    // no rows; view is then null and nothing happens.
    MyListView* view = dynamic_cast<MyListView*>(getChildByTag(kListTag));
    if (eng::Layer* item = view ? view->getItem(row) : nullptr) {
        if (eng::Node* highlight = item->getChildByTag(kHighlightTag)) {
            highlight->setVisible(true);
        }
    }
}

void Event::ItemUp(int row) {
    MyListView* view = dynamic_cast<MyListView*>(getChildByTag(kListTag));
    if (eng::Layer* item = view ? view->getItem(row) : nullptr) {
        if (eng::Node* highlight = item->getChildByTag(kHighlightTag)) {
            highlight->setVisible(false);
        }
    }
}

void Event::ItemClick(int row) {
    // The highlight is cleared before the dialog is created, so the row does not stay dark if that
    // fails.
    ItemUp(row);
    EventDialog* dialog = EventDialog::create();
    if (!dialog) {
        return;
    }
    // The dialog gets the row number as shown, not the list index; activityIndex() is what turns
    // one into the other.
    dialog->initContent(row);
    // Through this callback the dialog can have the rows rebuilt from the answer as it then stands
    // in the slot, without a new request.
    dialog->setSelector(this, eng::selector(&Event::initTableView));
    addChild(dialog, kDialogZ);
}

void Event::onExit() {
    setKeypadEnabled(false);
    eng::Layer::onExit();
}

void Event::keyBackClicked() {
    closeCallBack();
}

void Event::closeCallBack() {
    // Returning builds a new hall scene, and it slides in from the left. The back key and the
    // return button both end here.
    eng::Director::getInstance()->replaceScene(
        eng::TransitionSlideInL::create(kLeaveSeconds, GameHall::scene()));
}
