/*
 * Lays the given labels side by side with a running width, then takes the summed width and the
 * greatest height as its own size.
 */
#include "widgets/MyColorLabel.h"

#include <algorithm>

MyColorLabel* MyColorLabel::createWithArray(const std::vector<eng::Ref*>& array) {
    return eng::createAutoreleased<MyColorLabel>(array);
}

MyColorLabel::~MyColorLabel() = default;

bool MyColorLabel::init(const std::vector<eng::Ref*>& array) {
    if (!eng::LabelTTF::init("", "", 0)) {
        return false;
    }
    float width = 0;
    float height = 0;
    for (eng::Ref* element : array) {
        if (!element) {
            break;
        }
        auto* label = dynamic_cast<eng::LabelTTF*>(element);
        if (!label) {
            continue;
        }
        const eng::Size& size = label->getContentSize();
        // Positions are label centres: widths 40 and 60 give x 20 and 70, and half the height puts
        // each bottom at 0.
        label->setPosition(width + size.width / 2, size.height / 2);
        addChild(label);
        width += size.width;
        height = std::max(height, size.height);
    }
    setContentSize(eng::Size(width, height));
    return true;
}
