#pragma once

// The launched game in the hall against the loopback API and hall servers,
// with the safe box's configuration set and helpers to open its window, tap
// its widgets where they are drawn and read what the server received.

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "Scene/SafeBox/SafeBoxLayer.h"
#include "Scene/SafeBox/SafeBoxListLayer.h"
#include "engine/scene/LabelTTF.h"
#include "tests/hall/HallFixture.h"
#include "widgets/MyButton.h"
#include "widgets/TextField.h"

namespace safeboxtest {

using halltest::ApiServer;
using halltest::Calls;
using halltest::JavaCall;

class SafeBoxTest : public halltest::HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        model_->money = 1000000;
        model_->vlevel = 1;
        model_->safes_rate = 0.05;
        model_->safes_money_min = 100000;
        const int quotas[6] = {1000000, 5000000, 10000000, 20000000, 50000000, -1};
        for (int i = 0; i < 6; ++i) {
            model_->safes_money_max[i] = quotas[i];
        }
        model_->safes_start_keys = 1;
        model_->safes_lock = 1;
        model_->safes_verifyqq = 0;
        model_->keys_card = 2;
        model_->tax_card = 2;
        model_->verifyqq.clear();
        model_->verifyqqFlag = 0;
    }

    // The window, opened from code, with its first answer in.
    SafeBoxLayer* openWindow() {
        SafeBoxLayer* window = SafeBoxLayer::startSafeLayer(50, SafeBoxLayer::kHallTag);
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(settled());
        return window;
    }
    SafeBoxListLayer* boxesPage() const {
        return dynamic_cast<SafeBoxListLayer*>(driver().findByType("SafeBoxListLayer"));
    }
    // No spinner image left on the page shown: its list answer is in.
    bool settled() {
        return pump([&] {
            SafeBoxLayer* window = SafeBoxLayer::find();
            eng::Node* page = window ? window->getPage() : nullptr;
            return page && !page->getChildByTag(SafeBoxListLayer::kSpinnerTag) &&
                   !driver().findByType("Loading");
        });
    }
    // Taps the middle of `node` where it is drawn.
    void tapNode(eng::Node* node) {
        ASSERT_NE(node, nullptr) << driver().dump();
        const eng::Size size = node->getContentSize();
        const eng::Point at =
            node->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        driver().tap(at.x, at.y);
    }
    // The button tagged `tag` under `from` (the running scene by default).
    MyButton* button(int tag, eng::Node* from = nullptr) const {
        for (eng::Node* node : driver().findAllByType("MyButton", from)) {
            if (node->getTag() == tag) {
                return static_cast<MyButton*>(node);
            }
        }
        return nullptr;
    }
    // The parameters of every request of `action` so far.
    std::vector<Json::Value> sent(const char* action) const {
        std::vector<Json::Value> params;
        for (const ApiServer::Request& request : api_.requestsFor(action)) {
            params.push_back(request.param());
        }
        return params;
    }
    // The toast texts since the last look.
    std::vector<std::string> toastTexts() {
        std::vector<std::string> texts;
        for (const JavaCall& call : toasts(takeJavaCalls())) {
            texts.push_back(call.args.empty() ? "" : call.args[0]);
        }
        return texts;
    }
    static std::string answer(const std::string& data) {
        return R"({"ret":0,"desc":"","data":)" + data + "}";
    }
    static ApiServer::Reply ok(const std::string& data) {
        return ApiServer::Reply::json(answer(data));
    }
    static ApiServer::Reply refused(const std::string& desc) {
        return ApiServer::Reply::json(R"({"ret":7,"desc":")" + desc + R"("})");
    }
    // Until `count` requests of `action` were answered and their waits ended.
    bool answered(const char* action, size_t count) {
        return pump([&] {
            return api_.requestsFor(action).size() >= count && !driver().findByType("Loading");
        });
    }
};

}  // namespace safeboxtest
