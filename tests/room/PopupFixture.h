#pragma once

// The table's pop-ups on a test scene: a stand-in for the table under them,
// the text table loaded, the Java VM with the stand-in behind.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/Plist.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "model/KazModel.h"
#include "tests/support/JvmFixture.h"
#include "widgets/Level.h"

namespace roomtest {

// Stands for the table: claims every touch that the pop-ups leave to it and
// counts the back-key presses it gets, running `onBack` for each.
class TableStandIn : public eng::Layer {
public:
    static TableStandIn* make() {
        auto* layer = eng::createAutoreleased<TableStandIn>();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        return layer;
    }
    bool ccTouchBegan(eng::Touch*, eng::Event*) override {
        ++touches;
        return true;
    }
    void keyBackClicked() override {
        ++backs;
        if (onBack) {
            onBack();
        }
    }
    const char* typeName() const override { return "TableStandIn"; }

    int touches = 0;
    int backs = 0;
    std::function<void()> onBack;
};

// What a pop-up reported to the table's handler.
class Reports : public eng::Ref {
public:
    void take(int id) { ids.push_back(id); }
    std::vector<int> ids;
};

class PopupTest : public testsupport::JvmFixture {
protected:
    void SetUp() override {
        JvmFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        model_ = KazModel::getInstance();
        model_->init();
        model_->stringTable.load(eng::readPlistDictionary("Language/string.xml"));
        Level::getInstance()->setLevel(0);
        table_ = TableStandIn::make();
        ASSERT_NE(table_, nullptr);
        driver().runLayer(table_);
        driver().frames(1);
    }

    static eng::Scene* scene() { return eng::Director::getInstance()->getRunningScene(); }
    static eng::Node* onScene(int tag) { return scene() ? scene()->getChildByTag(tag) : nullptr; }
    void tap(const eng::Point& at) { driver().tap(at.x, at.y); }
    // A point of `node`'s own space on the screen.
    static eng::Point screenPoint(const eng::Node* node, float x, float y) {
        return node ? node->convertToWorldSpace(eng::Point(x, y)) : eng::Point(-1000, -1000);
    }

    KazModel* model_ = nullptr;
    TableStandIn* table_ = nullptr;
    Reports reports_;
};

}  // namespace roomtest
