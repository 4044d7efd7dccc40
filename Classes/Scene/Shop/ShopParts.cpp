/*
 * Reads the cached goods list for the shop's pages and builds the small pieces they have in
 * common. slot is the base of the reading side: goods and writableEntry reach the same cached
 * answer through it, so a change written through the one is seen through the other. On the drawing
 * side addPicture and addLabel attach what they create to the given parent, and addBalanceBar and
 * addGoodsIcon build on them. A piece that cannot be created comes back as null, which callers
 * have to expect.
 */
#include "Scene/Shop/ShopParts.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "utils/JsonRead.h"
#include "utils/TextFormat.h"
#include "utils/Utils.h"
#include "widgets/MyListView.h"

namespace shopparts {

HttpPacket& slot(int action) {
    // The array begins at kFirstAction, so that action has index 0 and a smaller number is not a
    // valid argument.
    return HttpAgent::getInstance()->packets[action - HttpAgent::kFirstAction];
}

const Json::Value& goods(const char* list) {
    const Json::Value& answer = slot(kGoodsListAction).response;
    return JsonRead::member(JsonRead::member(answer, "data"), list);
}

Json::Value* writableEntry(const char* list, int index) {
    // Checked on the const value first: the writable operator[] would add
    // what is missing.
    if (!JsonRead::element(goods(list), index).isObject()) {
        return nullptr;
    }
    Json::Value& answer = slot(kGoodsListAction).response;
    // Writing through this pointer changes the cached answer itself, and the pointer holds only
    // until that answer is replaced.
    return &answer["data"][list][static_cast<Json::ArrayIndex>(index)];
}

std::vector<int> displayOrder(const Json::Value& list) {
    const int count = JsonRead::sizeOf(list);
    std::vector<int> sorts;
    for (int i = 0; i < count; ++i) {
        sorts.push_back(JsonRead::intOf(JsonRead::element(list, i), "sort"));
    }
    // Only the copy is sorted; sorts keeps the list's order, so a position in it is an entry
    // index. The values 30, 10, 20 sort to 10, 20, 30 and give the order 1, 2, 0. With 20, 10, 10
    // both tens are found at index 1, which gives 1, 1, 0.
    std::vector<int> sorted = sorts;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> order;
    for (int row = 0; row < count; ++row) {
        const auto first = std::find(sorts.begin(), sorts.end(), sorted[row]);
        order.push_back(first == sorts.end() ? row : static_cast<int>(first - sorts.begin()));
    }
    return order;
}

std::string confirmText(const char* key, int price, const std::string& name) {
    // The cut comes after the price and the name are put in, so both count towards the limit and a
    // long name can push out the end of the text.
    return Utils::cutAtCharacter(TextFormat::format(KazModel::getStr(key), {price, name}),
                                 kConfirmBytes);
}

void setRowHighlight(eng::Node* page, int listTag, int rowTag, int highlightTag, bool shown) {
    // The cast gives null for a missing child and also for one that is not a list view; in both
    // cases nothing happens.
    auto* view = dynamic_cast<MyListView*>(page->getChildByTag(listTag));
    if (eng::Layer* item = view ? view->getItem(rowTag) : nullptr) {
        if (eng::Node* highlight = item->getChildByTag(highlightTag)) {
            highlight->setVisible(shown);
        }
    }
}

Balances addBalanceBar(eng::Node* page, float stripY, bool tagged) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (eng::Sprite* strip = eng::Sprite::create("Shop/shop-top.png")) {
        // Anchored at its lower edge, so stripY is where the bottom of the strip lies.
        strip->setAnchorPoint(eng::Point(0.5f, 0));
        strip->setPosition(win.width / 2, stripY);
        page->addChild(strip);
    }
    KazModel* model = KazModel::getInstance();
    // The order gold, diamonds, vouchers must match the return at the end, which fills Balances by
    // position.
    const struct {
        const char* icon;
        float x;
        int value;
        eng::Color3B color;
        int iconTag;
        int labelTag;
    } parts[] = {
        {"Common/common-money.png", 184, model->money, eng::Color3B(255, 255, 5), kGoldIconTag,
         kGoldTag},
        {"Common/common-rmb.png", 342, model->rmb, eng::Color3B(0, 210, 255), kDiamondIconTag,
         kDiamondTag},
        {"Common/common-jiangquan.png", 503, model->coin, eng::Color3B(255, 255, 255),
         kVoucherIconTag, kVoucherTag},
    };
    eng::LabelTTF* labels[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        if (eng::Sprite* icon = addPicture(page, parts[i].icon, eng::Point(parts[i].x, 20))) {
            icon->setTag(tagged ? parts[i].iconTag : eng::kNodeTagInvalid);
        }
        // The number starts 23 to the right of its icon's centre and grows rightwards: the gold
        // icon stands at 184, so its label begins at 207.
        labels[i] = addLabel(page, Utils::parseNums(parts[i].value), "Thonburi", 26,
                             eng::Point(parts[i].x + 23, 20), eng::Point(0, 0.5f),
                             tagged ? parts[i].labelTag : eng::kNodeTagInvalid);
        if (labels[i]) {
            labels[i]->setColor(parts[i].color);
        }
    }
    return Balances{labels[0], labels[1], labels[2]};
}

void showBalances(const Balances& labels, bool gold, bool diamonds, bool vouchers) {
    KazModel* model = KazModel::getInstance();
    // The flag limits the update to the balances the caller asks for; the label test is needed
    // because addLabel may have returned null.
    if (gold && labels.gold) {
        labels.gold->setString(Utils::parseNums(model->money));
    }
    if (diamonds && labels.diamonds) {
        labels.diamonds->setString(Utils::parseNums(model->rmb));
    }
    if (vouchers && labels.vouchers) {
        labels.vouchers->setString(Utils::parseNums(model->coin));
    }
}

eng::Sprite* addPicture(eng::Node* parent, const std::string& file, const eng::Point& at, int z) {
    if (file.empty()) {
        return nullptr;
    }
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (sprite) {
        sprite->setPosition(at);
        parent->addChild(sprite, z);
    }
    return sprite;
}

eng::LabelTTF* addLabel(eng::Node* parent, const std::string& text, const char* font, float size,
                        const eng::Point& at, const eng::Point& anchor, int tag) {
    eng::LabelTTF* label = eng::LabelTTF::create(text, font, size);
    if (label) {
        label->setAnchorPoint(anchor);
        label->setPosition(at);
        parent->addChild(label, 0, tag);
    }
    return label;
}

eng::Sprite* addGoodsIcon(eng::Node* parent, const std::string& icon, const eng::Point& at,
                          float scale) {
    const std::string file = "Shop/prop/" + icon + ".png";
    // An empty icon would name the file "Shop/prop/.png". That case and a name without a file end
    // here, before a sprite is tried.
    if (icon.empty() || !eng::FileUtils::getInstance().isFileExist(file)) {
        return nullptr;
    }
    eng::Sprite* sprite = addPicture(parent, file, at);
    if (sprite) {
        sprite->setScale(scale);
    }
    return sprite;
}

}  // namespace shopparts
