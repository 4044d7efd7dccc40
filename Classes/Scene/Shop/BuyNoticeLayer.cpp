/*
 * Builds the notice as separate labels, so that amounts and percentages can stand in yellow within
 * white text. init() creates the labels line by line through addLabel(), which also records them
 * in lines_, and then setLblSize() gives them their fonts and places. The order of the addLabel()
 * calls within a line is therefore its reading order from left to right.
 */
#include "Scene/Shop/BuyNoticeLayer.h"

#include <string>

#include "engine/scene/LabelTTF.h"
#include "model/KazModel.h"
#include "utils/JsonRead.h"

namespace {

const char* const kFont = "Thonburi";
const eng::Color3B kHighlight(255, 255, 5);
// The first text of each tier line.
const char* const kTierKeys[BuyNoticeLayer::kTiers] = {"buyNotice_label_3", "buyNotice_label_6",
                                                       "buyNotice_label_7"};

}  // namespace

BuyNoticeLayer::~BuyNoticeLayer() = default;

bool BuyNoticeLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    // With a zero size the centred anchor shifts nothing, so the children's coordinates start
    // right at the layer's position.
    setContentSize(eng::Size(0, 0));

    addLabel(0, KazModel::getStr("buyNotice_prompt"), false);
    addLabel(0, KazModel::getStr("buyNotice_label_1"), true);
    addLabel(0, KazModel::getStr("buyNotice_label_2"), false);

    const Json::Value& tiers = KazModel::getInstance()->pay;
    for (int tier = 0; tier < kTiers; ++tier) {
        const Json::Value& entry = JsonRead::element(tiers, tier);
        const int line = tier + 1;
        addLabel(line, KazModel::getStr(kTierKeys[tier]), false);
        addLabel(line, std::to_string(JsonRead::looseInt(JsonRead::member(entry, "rmb"))), true);
        addLabel(line, KazModel::getStr("buyNotice_label_4"), false);
        addLabel(line, JsonRead::looseText(JsonRead::member(entry, "percent")) + "%", true);
        addLabel(line, KazModel::getStr("buyNotice_label_5"), false);
    }
    // This call also does the first layout; without it the labels would lie on top of each other
    // at the origin.
    setLblSize(kTitleSize, kTextSize, 0);
    return true;
}

eng::LabelTTF* BuyNoticeLayer::addLabel(int line, const std::string& text, bool highlighted) {
    const float size = line == 0 ? kTitleSize : kTextSize;
    eng::LabelTTF* label = eng::LabelTTF::create(text, kFont, size);
    if (!label) {
        return nullptr;
    }
    label->setColor(highlighted ? kHighlight : eng::Color3B::white());
    addChild(label);
    // `line` is not checked and must be 0 to kLines - 1. The vector only refers to the label; the
    // layer holds it as a child.
    lines_[line].push_back(label);
    return label;
}

void BuyNoticeLayer::setLblSize(int titleSize, int textSize, int gap) {
    for (int line = 0; line < kLines; ++line) {
        for (eng::LabelTTF* label : lines_[line]) {
            label->setFontSize(static_cast<float>(line == 0 ? titleSize : textSize));
        }
    }
    // Must follow the font changes, because layout() measures the labels' new sizes.
    layout(gap);
}

void BuyNoticeLayer::layout(int gap) {
    float y = 0;
    for (int line = 0; line < kLines; ++line) {
        float x = 0;
        for (eng::LabelTTF* label : lines_[line]) {
            const eng::Size size = label->getContentSize();
            // Labels are placed by their centres: widths 40 and 60 give x 20 and 70.
            label->setPosition(x + size.width / 2, y + size.height / 2);
            x += size.width;
        }
        if (!lines_[line].empty()) {
            // For a height of 22, gap 0 moves the next line down 22, gap 5 only 17 and gap -5 27.
            // A line without labels takes no room.
            y -= lines_[line].front()->getContentSize().height - static_cast<float>(gap);
        }
    }
}

const std::vector<eng::LabelTTF*>& BuyNoticeLayer::getLine(int line) const {
    // Static, so the reference returned for a line out of range stays valid.
    static const std::vector<eng::LabelTTF*> none;
    return line >= 0 && line < kLines ? lines_[line] : none;
}
