// The demo start scene: tapping the button counts taps and bounces it back to its size.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/app/TestDriver.h"
#include "engine/core/Node.h"

using namespace eng;

TEST(DemoScene, TapsAreCountedAndTheButtonBouncesBack) {
    content::RegisterAll();
    TestDriverOptions options;
    options.scene = "Demo";
    TestDriver driver(options);
    Node* button = driver.Find("TapButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(driver.LabelText("Counter"), "Tap the button!");
    ASSERT_TRUE(driver.Tap(button));
    ASSERT_TRUE(driver.Tap(button));
    EXPECT_EQ(driver.LabelText("Counter"), "Taps: <color=#FFC53D><b>2</b></color>");
    driver.Step(1.0);
    EXPECT_NEAR(button->LocalScale().x, 1.f, 1e-4);
    // Covered by nothing and interactable: a tap beside the button does nothing.
    driver.TapAt({0, 800});
    EXPECT_EQ(driver.LabelText("Counter"), "Taps: <color=#FFC53D><b>2</b></color>");
}
