// One frame of a busy scene: 300 sprites (pictures and sheet frames) and 60
// TTF labels, each with 5 running actions, a sixth of them inside a clipping
// layer, and a 30-row list view. Stepped on the null backend and drawn
// through the SDL backend's off-screen software renderer, with every node
// turning and with every node upright (as nearly all are in the game), each
// printed as a share of the 33.3 ms frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "bench/BenchRatio.h"
#include "engine/actions/Actions.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/TableView.h"
#include "tests/support/HeadlessDriver.h"
#include "widgets/ClipLayer.h"

namespace {

using eng::Point;
using eng::Size;

constexpr int kSprites = 300;
constexpr int kLabels = 60;
constexpr int kRows = 30;
constexpr double kFrameBudgetNs = 1e9 / 30;

// Five actions that run for as long as the scene does: a move, a turn (or,
// for a scene whose nodes stay upright, a second move), a scale, a fade and
// a tint.
void runFiveActions(eng::Node* node, int i, bool turning) {
    const float period = 1.0f + static_cast<float>(i % 7) * 0.1f;
    node->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveBy::create(period, Point(12, 0)), eng::MoveBy::create(period, Point(-12, 0)))));
    if (turning) {
        node->runAction(eng::RepeatForever::create(eng::RotateBy::create(period * 2, 360)));
    } else {
        node->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::MoveBy::create(period, Point(0, 8)), eng::MoveBy::create(period, Point(0, -8)))));
    }
    node->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(period, 1.2f), eng::ScaleTo::create(period, 1.0f))));
    node->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeTo::create(period, 160), eng::FadeTo::create(period, 255))));
    node->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::TintTo::create(period, eng::Color3B(255, 210, 180)),
                              eng::TintTo::create(period, eng::Color3B::white()))));
}

eng::Sprite* makeSprite(int i) {
    switch (i % 3) {
        case 0:
            return eng::Sprite::create("Common/jinbi.png");
        case 1:
            return eng::Sprite::createWithSpriteFrameName("test_a.png");
        default:
            return eng::Sprite::createWithSpriteFrameName("test_b.png");
    }
}

class Rows : public eng::TableViewDataSource {
public:
    Size cellSizeForTable(eng::TableView*) override { return Size(260, 40); }
    unsigned numberOfCellsInTableView(eng::TableView*) override { return kRows; }
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, unsigned idx) override {
        eng::TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = eng::TableViewCell::create();
            eng::Sprite* icon = eng::Sprite::create("Common/zuanshi.png");
            icon->setPosition(Point(24, 20));
            icon->setScale(0.7f);
            cell->addChild(icon);
            eng::LabelTTF* text = eng::LabelTTF::create("", "Droid Sans", 18);
            text->setTag(1);
            text->setPosition(Point(150, 20));
            cell->addChild(text);
        }
        static_cast<eng::LabelTTF*>(cell->getChildByTag(1))
            ->setString("第" + std::to_string(idx + 1) + "行 row " + std::to_string(idx + 1));
        return cell;
    }
};

// Builds the scene on the installed backend and shows it.
void buildScene(testsupport::HeadlessDriver& driver, Rows& rows, bool turning) {
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("Test/test_sheet.plist");
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    ClipLayer* clip = ClipLayer::create(Size(300, 200));
    clip->setPosition(Point(20, 260));
    layer->addChild(clip);
    for (int i = 0; i < kSprites; ++i) {
        eng::Sprite* sprite = makeSprite(i);
        sprite->setPosition(Point(static_cast<float>((i * 37) % 760 + 20),
                                  static_cast<float>((i * 53) % 440 + 20)));
        sprite->setScale(0.5f);
        (i % 6 == 0 ? static_cast<eng::Node*>(clip) : layer)->addChild(sprite);
        runFiveActions(sprite, i, turning);
    }
    for (int i = 0; i < kLabels; ++i) {
        eng::LabelTTF* label = eng::LabelTTF::create(
            "玩家" + std::to_string(i) + " 金币 " + std::to_string(1000 * i), "Droid Sans", 20);
        label->setPosition(Point(static_cast<float>((i * 71) % 700 + 50),
                                 static_cast<float>((i * 29) % 420 + 30)));
        (i % 6 == 0 ? static_cast<eng::Node*>(clip) : layer)->addChild(label);
        runFiveActions(label, i, turning);
    }
    eng::TableView* list = eng::TableView::create(&rows, Size(260, 300));
    list->setPosition(Point(520, 90));
    layer->addChild(list);
    driver.runScene(scene);
    driver.frames(2);
}

void BM_BusySceneFrameNull(benchmark::State& state) {
    testsupport::HeadlessDriver driver;
    Rows rows;
    buildScene(driver, rows, true);
    for (auto _ : state) {
        driver.frames(1);
    }
}

// state.range(0): whether the nodes turn.
void BM_BusySceneFrameSdlSoftware(benchmark::State& state) {
    std::unique_ptr<eng::SdlBackend> backend = eng::SdlBackend::createOffscreen(800, 480);
    if (!backend) {
        state.SkipWithError("no off-screen SDL renderer");
        return;
    }
    Rows rows;
    {
        testsupport::HeadlessDriver driver;  // reset before the backend goes
        eng::Director::getInstance()->setBackend(backend.get());
        buildScene(driver, rows, state.range(0) != 0);
        for (auto _ : state) {
            driver.frames(1);
        }
    }
}

BENCHMARK(BM_BusySceneFrameNull)->MinTime(0.5);
BENCHMARK(BM_BusySceneFrameSdlSoftware)->ArgName("turning")->Arg(1)->Arg(0)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return benchratio::run(
        argc, argv, std::cout, {},
        {{"Busy scene frame, null backend / 33.3 ms frame", "BM_BusySceneFrameNull/min_time:0.500",
          kFrameBudgetNs},
         {"Busy scene frame, SDL software renderer, nodes turning / 33.3 ms frame",
          "BM_BusySceneFrameSdlSoftware/turning:1/min_time:1.000", kFrameBudgetNs},
         {"Busy scene frame, SDL software renderer, nodes upright / 33.3 ms frame",
          "BM_BusySceneFrameSdlSoftware/turning:0/min_time:1.000", kFrameBudgetNs}});
}
