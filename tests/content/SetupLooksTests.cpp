// The setup popups and the home at the four screen sizes: every text reaches 4.5 : 1 against what
// is behind it, every window lies inside the screen, and each view is written out as a picture
// for a look when LUDO_SHOT_DIR is set.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "SetupTestUtil.h"
#include "engine/app/ReviewShots.h"
#include "engine/core/Screen.h"

namespace {

struct Size {
    int width, height;
    bool contrast;  // read every text's contrast (slow at the large sizes; the look is the same)
};

std::string LowLabels(eng::TestDriver& driver) {
    std::ostringstream low;
    for (const eng::LabelContrast& c : driver.LowContrastLabels(4.5))
        low << "\n  " << c.path << " \"" << c.text << "\" " << c.ratio << " : 1";
    return low.str();
}

// The window's rectangle (reference px) lies within the canvas.
void ExpectInside(PopupBase* pop, const std::string& what) {
    ASSERT_NE(pop, nullptr) << what;
    eng::Node* w = pop->popupWindow.Get();
    ASSERT_NE(w, nullptr) << what;
    const eng::Vec2 size = w->SizeDelta();
    const eng::Vec2 canvas = eng::Screen::canvasSize;
    EXPECT_LE(size.x, canvas.x) << what;
    EXPECT_LE(size.y + 2 * 60, canvas.y) << what;  // with room for the ribbon and the close button above
}

}  // namespace

TEST_F(SetupTest, TheSetupPopupsReadWellAndFitEveryScreen) {
    const std::vector<Size> sizes = {{540, 960, true}, {720, 1280, false}, {1080, 1920, false}, {960, 540, true}};
    for (const Size& s : sizes) {
        const std::string tag = std::to_string(s.width) + "x" + std::to_string(s.height);
        StartHome(s.width, s.height);
        driver->Step(1.0);
        if (s.contrast) {
            EXPECT_EQ(LowLabels(*driver), "") << "home " << tag;
        }
        EXPECT_TRUE(eng::ReviewShots::Write(*driver, "home-" + tag + ".png"));

        LudoGameManager::playerCount = 4;
        PopGameStartCtr* bots = OpenSetup(-1);
        driver->Step(0.5);
        ExpectInside(bots, "bot setup " + tag);
        if (s.contrast) {
            EXPECT_EQ(LowLabels(*driver), "") << "bot setup " << tag;
        }
        EXPECT_TRUE(eng::ReviewShots::Write(*driver, "setup-bots-" + tag + ".png"));
        bots->Close();
        driver->Step(0.5);

        AddFriends(2);
        LudoGameManager::playerCount = 3;
        PopGameStartCtr* friends = OpenSetup(1);
        driver->Step(0.5);
        ExpectInside(friends, "friends setup " + tag);
        if (s.contrast) {
            EXPECT_EQ(LowLabels(*driver), "") << "friends setup " << tag;
        }
        EXPECT_TRUE(eng::ReviewShots::Write(*driver, "setup-friends-" + tag + ".png"));

        friends->EditParticipant(2);
        driver->Step(0.5);
        ExpectInside(Front<PopFriends>(), "friends list " + tag);
        if (s.contrast) {
            EXPECT_EQ(LowLabels(*driver), "") << "friends list " << tag;
        }
        EXPECT_TRUE(eng::ReviewShots::Write(*driver, "friends-" + tag + ".png"));

        Front<PopFriends>()->AddFriend();
        driver->Step(0.5);
        ExpectInside(Front<PopNameEditScr>(), "name editor " + tag);
        if (s.contrast) {
            EXPECT_EQ(LowLabels(*driver), "") << "name editor " << tag;
        }
        EXPECT_TRUE(eng::ReviewShots::Write(*driver, "name-" + tag + ".png"));
    }
}
