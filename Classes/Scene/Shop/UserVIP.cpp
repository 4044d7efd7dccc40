/*
 * Shows the player's VIP level, what is still missing for the next one, and a list of the levels
 * with their benefits. init builds the header from the vip list of the cached game configuration
 * and hands the same cached answer to showList, which makes the rows with the last entry on top.
 * When payOpen is set, a row with a badge also gets a buy button whose tag encodes the level.
 * btnCallBack decodes that tag and asks KazModel::requestCZ for the amount missing to reach the
 * level.
 */
#include "Scene/Shop/UserVIP.h"

#include "Scene/Shop/ShopParts.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "jni/MiscHelper.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "widgets/AlertDialog.h"
#include "widgets/Level.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace {
// The badge pictures, the buy tags and the range test in btnCallBack cover the levels from 1 to
// this value, so they change together with it.
constexpr int kTopLevel = 5;
const eng::Color3B kYellow(255, 255, 5);
const eng::Color3B kWhite(255, 255, 255);

const Json::Value& levels() {
    // The result points into the cached configuration, so it is fetched where it is needed instead
    // of being kept in a member.
    const HttpPacket& slot = shopparts::slot(shopparts::kGameConfigAction);
    return JsonRead::member(JsonRead::member(slot.response, "data"), "vip");
}

std::string benefitText(const Json::Value& level) {
    auto text = [](const char* key) { return std::string(KazModel::getStr(key)); };
    std::string benefit =
        text("uservip_desc_content1") + UserVIP::intToString(JsonRead::intOf(level, "rmb")) +
        text("uservip_desc_content2") + text("uservip_desc_content3") +
        UserVIP::intToString(JsonRead::intOf(level, "loginMoney")) + text("uservip_desc_content4");
    const int discount = JsonRead::intOf(level, "discount");
    // A level without a discount leaves this part of the sentence out instead of naming a discount
    // of 0.
    if (discount > 0) {
        benefit += text("uservip_desc_content5") + UserVIP::intToString(discount) +
                   text("uservip_desc_content6");
    }
    return benefit + text("uservip_desc_content7") + JsonRead::textOf(level, "name") +
           text("uservip_desc_content8");
}
}  // namespace

UserVIP::~UserVIP() = default;

std::string UserVIP::intToString(int value) {
    return std::to_string(value);
}

// Appends to picture, which must already hold the path up to the number: for id 3 it adds "3.png"
// and returns kFirstBuyTag + 2. The tags run backwards, id 5 having kFirstBuyTag itself, and
// btnCallBack reverses this with the same subtraction. An id outside 1 to 5 leaves picture as it
// is and returns kNoBadge, which showList takes as neither badge nor button.
int UserVIP::haveVipImg(int id, std::string& picture) {
    if (id < 1 || id > kTopLevel) {
        return kNoBadge;
    }
    picture += intToString(id) + ".png";
    return kFirstBuyTag + kTopLevel - id;
}

bool UserVIP::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    KazModel* model = KazModel::getInstance();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    shopparts::addPicture(this, "Common/public_bg2.png", eng::Point(win.width / 2, 222), -1);

    const Json::Value& vips = levels();
    const int count = JsonRead::sizeOf(vips);
    const int level = model->vlevel;
    if (eng::Sprite* header = eng::Sprite::create("Shop/vip-top.png")) {
        header->setAnchorPoint(eng::Point(0.5f, 1));
        header->setPosition(win.width / 2, 417);
        addChild(header, 0, kHeaderTag);
        const eng::Size size = header->getContentSize();
        if (MyButton* help = MyButton::create(eng::Size(34, 34))) {
            help->setItem("user-info-vip-help01.png", "user-info-vip-help02.png");
            help->setSelector(this, eng::selector(&UserVIP::btnCallBack));
            help->setPosition(size.width - 28, size.height - 18);
            header->addChild(help, 0, kHelpTag);
        }
        const float middle = size.height / 2;
        // x moves along the header as labels are added: if the caption is 120 wide, the level's
        // name starts at 110 + 120 = 230. A label that could not be created takes no room.
        float x = 110;
        if (eng::LabelTTF* label =
                shopparts::addLabel(header, KazModel::getStr("uservip_cur_level"), "Thonburi", 20,
                                    eng::Point(x, middle), eng::Point(0, 0.5f))) {
            x += label->getContentSize().width;
        }
        // vlevel counts from 1 and the list from 0, so level 2 is entry 1. Level 0 or a level
        // beyond the list has no entry and gets the "uservip_not_get" text.
        const std::string current =
            level > 0 && level <= count
                ? JsonRead::textOf(JsonRead::element(vips, level - 1), "name")
                : std::string(KazModel::getStr("uservip_not_get"));
        if (eng::LabelTTF* label =
                shopparts::addLabel(header, current, "Thonburi", 20, eng::Point(x, middle),
                                    eng::Point(0, 0.5f), kCurrentTag)) {
            label->setColor(kYellow);
        }
        const float right = size.width - 110;
        if (level < count && level >= 0) {
            // By the same shift the entry at index level is the one after the current level: at
            // level 2 it is entry 2, the third in the list.
            const Json::Value& next = JsonRead::element(vips, level);
            const std::string ask = std::string(KazModel::getStr("uservip_level_to")) +
                                    JsonRead::textOf(next, "name") +
                                    KazModel::getStr("uservip_need");
            // The missing amount is the level's rmb less vmoney: 500 against 380 leaves 120.
            // btnCallBack charges by the same difference, so the two must stay alike.
            const std::string need = intToString(JsonRead::intOf(next, "rmb") - model->vmoney) +
                                     KazModel::getStr("uservip_need_money");
            eng::LabelTTF* needLabel =
                shopparts::addLabel(header, need, "Thonburi", 20, eng::Point(right, middle),
                                    eng::Point(1, 0.5f), kNeedTag);
            if (needLabel) {
                needLabel->setColor(kYellow);
            }
            // This side is laid out from the right edge inwards. The amount ends at right, and the
            // words in front of it end where it begins, so the amount's label has to be created
            // and measured first.
            const float askRight = needLabel ? right - needLabel->getContentSize().width : right;
            shopparts::addLabel(header, ask, "Thonburi", 20, eng::Point(askRight, middle),
                                eng::Point(1, 0.5f), kNextTag);
        } else {
            shopparts::addLabel(header, KazModel::getStr("uservip_to_max"), "Thonburi", 20,
                                eng::Point(right, middle), eng::Point(1, 0.5f), kNextTag);
        }
    }

    showList(shopparts::slot(shopparts::kGameConfigAction), win);

    if (eng::Sprite* strip = eng::Sprite::create("Shop/shop-top.png")) {
        strip->setPosition(win.width / 2, 4);
        addChild(strip);
        const eng::Size size = strip->getContentSize();
        if (eng::LabelTTF* desc =
                shopparts::addLabel(strip, KazModel::getStr("uservip_vip_desc"), "Thonburi", 17,
                                    eng::Point(), eng::Point(0.5f, 0.5f))) {
            desc->setColor(eng::Color3B(0, 210, 255));
            // Placed only now because the label's own height is needed: its top edge comes to lie
            // 6 below the top of the strip.
            desc->setPosition(size.width / 2 - 8,
                              size.height - desc->getContentSize().height / 2 - 6);
        }
    }
    return true;
}

void UserVIP::showList(const HttpPacket& slot, const eng::Size& win) {
    const Json::Value& vips = JsonRead::member(JsonRead::member(slot.response, "data"), "vip");
    const int count = JsonRead::sizeOf(vips);
    KazModel* model = KazModel::getInstance();
    MyListView* view = MyListView::create();
    if (!view) {
        return;
    }
    // The number of rows is fixed here, before the loop below asks for them with getItem.
    view->initView(kRowWidth, 287, kRowWidth, kRowHeight, count, 1, MyListView::kVertical, 50,
                   "Common/list_tag.png");
    view->setScollBar("Common/list-scollbar.png");
    view->setAnchorPoint(eng::Point(0.5f, 0.5f));
    view->setPosition(win.width / 2, 200);
    view->listener = this;
    addChild(view, 0, kListTag);

    for (int row = 0; row < count; ++row) {
        eng::Layer* item = view->getItem(row);
        if (!item) {
            continue;
        }
        // Rows run against the list: of five entries, row 0 shows entry 4 and row 4 shows entry 0.
        const Json::Value& entry = JsonRead::element(vips, count - 1 - row);
        const float y = item->getContentSize().height / 2;
        shopparts::addPicture(item, "Common/UserInfo/user-info-vip-line.png", eng::Point(346.5f, 0),
                              100);
        const int id = JsonRead::intOf(entry, "id");
        std::string badgeFile = "Common/UserInfo/user-info-vip-";
        // This call also completes badgeFile, so it has to come before the badge sprite is
        // created.
        const int buyTag = haveVipImg(id, badgeFile);
        float x = 20;
        if (buyTag != kNoBadge) {
            if (eng::Sprite* badge = eng::Sprite::create(badgeFile)) {
                badge->setAnchorPoint(eng::Point(0, 0.5f));
                badge->setPosition(x, y);
                item->addChild(badge);
                x += badge->getContentSize().width;
            }
        }
        x += 20;
        if (eng::LabelTTF* name =
                shopparts::addLabel(item, JsonRead::textOf(entry, "name"), "Thonburi", 24,
                                    eng::Point(x, y), eng::Point(0, 0.5f), kNameTag)) {
            name->setColor(kYellow);
            x += name->getContentSize().width;
        }
        x += 26;
        // With payOpen set the text wraps at 320 instead of 400, which leaves room for the buy
        // button at the right end of the row.
        const float wrap = model->payOpen != 0 ? 320 : 400;
        if (eng::LabelTTF* benefit = eng::LabelTTF::create(
                benefitText(entry), "Thonburi", 16, eng::Size(wrap, 0), eng::TextAlignment::Left)) {
            benefit->setColor(kWhite);
            benefit->setAnchorPoint(eng::Point(0, 0.5f));
            benefit->setPosition(x, y);
            item->addChild(benefit, 0, kBenefitTag);
        }
        // An id without a badge has no tag that btnCallBack could turn back into a level, so its
        // row gets no button.
        if (model->payOpen != 0 && buyTag != kNoBadge) {
            if (MyButton* buy = MyButton::create(eng::Size(94, 34))) {
                buy->setItem("user-info-vip-quick-01.png", "user-info-vip-quick-02.png");
                buy->setSelector(this, eng::selector(&UserVIP::btnCallBack));
                buy->setAnchorPoint(eng::Point(1, 0.5f));
                buy->setPosition(kRowWidth - 20, y);
                // Levels the player already has keep their button, but disabled: at vlevel 3 only
                // those for 4 and 5 can be pressed.
                buy->setEnabled(model->vlevel < id);
                item->addChild(buy, 0, buyTag);
            }
        }
    }
}

// The list view needs a listener, but a tap on a row itself does nothing here; purchases start
// from the buttons on the rows.
void UserVIP::ItemDown(int) {}
void UserVIP::ItemUp(int) {}
void UserVIP::ItemClick(int) {}

void UserVIP::btnCallBack(int tag) {
    if (tag == kHelpTag) {
        AlertDialog::startAlertDialog(0, 0, 10);
        return;
    }
    // Buy buttons use the kTopLevel tags from kFirstBuyTag on; another tag is dropped before it is
    // turned into a level.
    if (tag < kFirstBuyTag || tag > kFirstBuyTag + kTopLevel - 1) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    // Undoes haveVipImg: the tag kFirstBuyTag + 2 gives 5 - 2 = 3.
    const int target = kFirstBuyTag + kTopLevel - tag;
    // Tested again although showList disables such buttons, because vlevel may have risen since
    // the rows were built.
    if (model->vlevel >= target || model->vlevel > kTopLevel - 1) {
        showToast(KazModel::getStr("uservip_vip_has_max"), 1);
        return;
    }
    const Json::Value& vips = levels();
    for (int i = 0; i < JsonRead::sizeOf(vips); ++i) {
        const Json::Value& entry = JsonRead::element(vips, i);
        // Matched by id and not by position, because the tag was made from the id. When no entry
        // has it, the loop runs out and nothing is bought.
        if (JsonRead::intOf(entry, "id") != target) {
            continue;
        }
        const int amount = JsonRead::intOf(entry, "rmb") - model->vmoney;
        if (amount <= 0) {
            // Already paid for: nothing to buy.
            showToast(KazModel::getStr("uservip_vip_has_max"), 1);
            return;
        }
        // paySource has to be in place before requestCZ is called. As in RMBFastBuy.cpp, 0 stands
        // for diamonds and -1 for no goods entry, so a level is reached by a diamond purchase of
        // the missing amount.
        model->paySource = kPaySource;
        model->requestCZ(0, -1, static_cast<float>(amount), 2, false);
        return;
    }
}
