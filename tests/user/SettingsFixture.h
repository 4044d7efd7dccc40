#pragma once

// The settings and help pages of a launched game, the API agent pointed at the
// loopback API server, the Java VM with the stand-in behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/User/SetScene.h"
#include "engine/platform/UserDefault.h"
#include "tests/login/LoginFixture.h"
#include "widgets/MyListView.h"

namespace usertest {

using namespace logintest;

class SettingsTest : public FormTest {
protected:
    // The settings scene's row, or null.
    eng::Node* row(int index) const {
        auto* list = scene() ? dynamic_cast<MyListView*>(driver().findByType("MyListView", scene()))
                             : nullptr;
        return list ? list->getItem(index) : nullptr;
    }
    // A point of a row in design points.
    eng::Point inRow(int index, float x, float y = SetScene::kRowHeight / 2.0f) const {
        eng::Node* r = row(index);
        return r ? r->convertToWorldSpace(eng::Point(x, y)) : eng::Point(-1, -1);
    }
    void tapRow(int index, float x) {
        const eng::Point at = inRow(index, x);
        driver().tap(at.x, at.y);
    }
    // What the store holds once it is read again from its file.
    static double storedDouble(const char* key) {
        eng::UserDefault::purgeSharedUserDefault();
        return eng::UserDefault::getInstance().getDoubleForKey(key, -1);
    }
    static int storedInt(const char* key) {
        eng::UserDefault::purgeSharedUserDefault();
        return eng::UserDefault::getInstance().getIntegerForKey(key, -1);
    }
    // The native message boxes shown since the last look, as text and title.
    std::vector<std::pair<std::string, std::string>> boxes() {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& box : driver().backend().messageBoxes()) {
            out.emplace_back(box.message, box.title);
        }
        driver().backend().clearMessageBoxes();
        return out;
    }
    static std::pair<std::string, std::string> box(const char* text, const char* title) {
        return {KazModel::getStr(text), KazModel::getStr(title)};
    }
};

}  // namespace usertest
