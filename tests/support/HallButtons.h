#pragma once

// Taps one of the hall's own buttons, found by its tag on the running hall,
// at the middle of where it is drawn: the way a player leaves the hall for a
// page.

#include <gtest/gtest.h>

#include "Scene/Hall/GameHall.h"
#include "tests/support/HeadlessDriver.h"

namespace testsupport {

inline ::testing::AssertionResult tapHallButton(HeadlessDriver& driver, int tag) {
    GameHall* hall = GameHall::find();
    if (!hall) {
        return ::testing::AssertionFailure() << "no hall is showing\n" << driver.dump();
    }
    eng::Node* button = hall->getChildByTag(tag);
    if (!button) {
        return ::testing::AssertionFailure() << "the hall has no button " << tag;
    }
    const eng::Rect box = button->boundingBox();
    const eng::Point at = hall->convertToWorldSpace(eng::Point(box.getMidX(), box.getMidY()));
    driver.tap(at.x, at.y);
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
