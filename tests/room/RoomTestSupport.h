#pragma once

// A cards layer of the classic table on the headless driver, and what the
// room tests share.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Scene/Room/RoomCard.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "model/KazModel.h"
#include "tests/support/HeadlessDriver.h"

namespace roomtest {

using testsupport::HeadlessDriver;

// The file name a sprite shows ("card_1d.png"), "" for none.
inline std::string pictureOf(const eng::Node* node) {
    return node ? node->describe() : std::string("(no node)");
}

// Card faces spelt out digit by digit, apart from the product's formatting.
inline std::string faceName(int value) {
    static const char* const kHex = "0123456789abcdef";
    return std::string("card_") + kHex[(value >> 4) & 0xF] + kHex[value & 0xF] + ".png";
}

// A fresh engine running one cards layer; the model's hand type and round
// cleared.
class CardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver_ = std::make_unique<HeadlessDriver>();
        model_ = KazModel::getInstance();
        model_->init();
        cards_ = RoomCard::create();
        ASSERT_NE(cards_, nullptr);
        driver_->runLayer(cards_);
        driver_->frames(1);
    }
    void TearDown() override { driver_.reset(); }

    // Deals the own five cards face up and lets the deal finish.
    void dealOwn(const int values[5]) {
        cards_->beginFaPai();
        for (int slot = 0; slot < 5; ++slot) {
            cards_->showCard(0, slot, 0.5f + 0.17f * static_cast<float>(slot), values[slot]);
        }
        driver_->advance(0.5 + 0.17 * 4 + 0.3 + 0.34 + 0.1);
        ASSERT_LE(cards_->runningDeals(), 0);
    }

    std::unique_ptr<HeadlessDriver> driver_;
    KazModel* model_ = nullptr;
    RoomCard* cards_ = nullptr;
};

}  // namespace roomtest
