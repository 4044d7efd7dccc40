// The text field's per-frame check of the phone's input method, asked through
// the Java part.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Scene.h"
#include "tests/support/JvmFixture.h"
#include "widgets/TextField.h"

namespace {

// Derives from eng::Ref so that its method can be a selector's target. Keeping every value in
// order shows how often the field reported as well as what.
class ReturnCounter : public eng::Ref {
public:
    void onReturn(int value) { values.push_back(value); }
    std::vector<int> values;
};

using TextFieldUpdateTest = testsupport::JvmFixture;

TEST_F(TextFieldUpdateTest, ScheduledItReportsZeroOnceTheInputMethodSaysItClosed) {
    eng::Scene* scene = driver().runScene(eng::Scene::create());
    TextField* field = TextField::textFieldWithPlaceHolder("", "Arial", 20);
    ReturnCounter target;
    field->setSelector(&target, eng::selector(&ReturnCounter::onReturn));
    scene->addChild(field);

    // While the answer is 1 the field asks once per frame and reports nothing, so three frames
    // make three calls.
    testsupport::writeDeviceProperties(driver().writablePath(), "isIMEOpen=1\n");
    field->scheduleUpdate();
    driver().frames(3);
    EXPECT_TRUE(target.values.empty());
    EXPECT_EQ(testsupport::javaCallsNamed("isIMEOpen").size(), 3u);

    testsupport::writeDeviceProperties(driver().writablePath(), "isIMEOpen=0\n");
    driver().frames(3);  // reported once, then no longer scheduled
    EXPECT_EQ(target.values, std::vector<int>{0});
    // Only the first of the last three frames asks, gets 0 and reports it, hence 3 + 1 = 4 calls.
    EXPECT_EQ(testsupport::javaCallsNamed("isIMEOpen").size(), 4u);
}

}  // namespace
