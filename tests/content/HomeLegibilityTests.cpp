// Every text of the interim home and of the UI kit's dialogs over it reaches 4.5 : 1 against what
// is behind it (buttons keep white captions on bright faces: their edge shade carries them).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "content/Content.h"
#include "engine/app/TestDriver.h"
#include "ui/UIManager.h"

namespace {

std::string LowLabels(eng::TestDriver& driver) {
    std::ostringstream low;
    for (const eng::LabelContrast& c : driver.LowContrastLabels(4.5))
        low << "\n  " << c.path << " \"" << c.text << "\" " << c.ratio << " : 1";
    return low.str();
}

}  // namespace

TEST(HomeLegibility, TheHomeAndItsDialogsReachTheContrastFloor) {
    content::RegisterAll();
    eng::TestDriverOptions options;
    options.memoryStore = true;
    options.scene = "2_Home";
    eng::TestDriver driver(options);
    driver.Step(1.0);
    EXPECT_EQ(LowLabels(driver), "") << "home";
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    ui->ShowConfirmationPopup("Leave the game?", [] {}, [] {});
    driver.Step(1.0);
    EXPECT_EQ(LowLabels(driver), "") << "confirmation";
}
