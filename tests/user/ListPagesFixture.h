#pragma once

// The messages and rank pages on a launched game: the API agent pointed at
// the loopback API server, the Java VM with the stand-in behind, local times
// shown in one fixed zone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/null/NullBackend.h"
#include "engine/scene/LabelTTF.h"
#include "tests/login/LoginFixture.h"

namespace userpages {

using namespace logintest;
using Reply = ApiServer::Reply;

class ListPagesTest : public FormTest {
protected:
    // Eight hours east of UTC all year round.
    static constexpr const char* kZone = "CST-8";

    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) {
            savedZone_ = zone;
        }
        setenv("TZ", kZone, 1);
        tzset();
        FormTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        driver().backend().clearMessageBoxes();
    }

    void TearDown() override {
        FormTest::TearDown();
        if (savedZone_) {
            setenv("TZ", savedZone_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    // Frames until the busy spinner is gone.
    bool settled() {
        return pump([&] { return !showsType("Loading"); });
    }
    // Until `count` requests of `action` have been answered and handled.
    bool answered(const char* action, size_t count) {
        return pump([&] { return api_.requestsFor(action).size() >= count; }) &&
               pump([&] { return !showsType("Loading"); });
    }
    // The text of the label tagged `tag` directly under `parent`; "" when
    // there is none.
    static std::string labelText(eng::Node* parent, int tag) {
        auto* label = parent ? dynamic_cast<eng::LabelTTF*>(parent->getChildByTag(tag)) : nullptr;
        return label ? label->getString() : "";
    }
    // The native message boxes since the last look, as "title: text".
    std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (const eng::NullBackend::MessageBoxCall& box : driver().backend().messageBoxes()) {
            out.push_back(box.title + ": " + box.message);
        }
        driver().backend().clearMessageBoxes();
        return out;
    }
    static std::string boxOf(const char* titleKey, const char* textKey) {
        return std::string(KazModel::getStr(titleKey)) + ": " + KazModel::getStr(textKey);
    }
    // Taps the centre of a node on the screen.
    void tapOn(const eng::Node* node) {
        const eng::Size size = node->getContentSize();
        const eng::Point at =
            node->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        driver().tap(at.x, at.y);
        driver().frames(1);
    }

private:
    std::optional<std::string> savedZone_;
};

}  // namespace userpages
