// Bot seats: in a match of four bots, and in the home's matches against three, every bot seat
// shows a name and a picture of its own, in Ludo and in Snakes and Ladders.
#include <set>
#include <string>

#include "MatchTestUtil.h"
#include "content/SnLScene.h"
#include "engine/app/ReviewShots.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "match/MatchSimulation.h"

namespace {

class BotSeatTest : public MatchTest {};

// Each case builds a fresh driver, sets up a match for its mode, loads the scene and then walks
// the four seats, gathering names and pictures into sets. A repeated value collapses in a set, so
// the set sizes at the end reveal duplicates. A failed ASSERT leaves the whole test, so later
// cases do not run.
TEST_F(BotSeatTest, EveryBotSeatShowsItsOwnNameAndPicture) {
    struct Case {
        const char* name;
        GameMode mode;
        bool allBots;  // the simulation's four bots, else the home's match against three
        // Cases that give no size run in portrait, 540 by 960; only the second overrides this,
        // with 960 by 540.
        int width = 540, height = 960;
    };
    const Case cases[] = {{"Ludo, four bots", GameMode::Ludo, true},
                          {"Snakes and Ladders, four bots", GameMode::SnL, true, 960, 540},
                          {"Ludo from the home", GameMode::Ludo, false},
                          {"Snakes and Ladders from the home", GameMode::SnL, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::TestDriverOptions o;
        o.memoryStore = true;
        o.width = c.width;
        o.height = c.height;
        // The old driver must go first: make_unique would otherwise construct the new one while
        // the old is still alive.
        driver.reset();
        driver = std::make_unique<eng::TestDriver>(o);
        content::RegisterMatchScene();
        content::RegisterSnLMatchScene();
        content::RegisterHomeScene();
        flow::UseFixtureProfile();
        if (c.allBots) {
            match::PrepareSimulatedMatch(4, LudoColor::Red, c.mode);
        } else {
            // This flag is static and outlives the driver, so a value left by an earlier case has
            // to be cleared.
            LudoGameManager::simulateMainSeat = false;
            content::WriteFourSeatBotSetup();
            CtrHome::gameMode = c.mode;
        }
        driver->LoadScene(match::SimulationScene(c.mode));
        driver->StepUntil([] { return LudoGameManager::instance && LudoGameManager::instance->didGameInit; }, 5);
        gm = LudoGameManager::instance;
        ASSERT_NE(gm, nullptr);
        ASSERT_EQ(gm->ActivatedSeatCount(), 4);
        std::set<std::string> names, pictures;
        int bots = 0;
        for (int pos = 0; pos < 4; ++pos) {
            const LudoPlayer* seat = gm->GetPlayerAt(pos);
            // Taken before the bot check, so a non-bot seat's name must differ from the bots'
            // names too.
            names.insert(seat->playerName);
            if (seat->pControl != PlayerControl::AI) continue;
            ++bots;
            ASSERT_NE(seat->playerUI, nullptr);
            ASSERT_NE(seat->playerUI->playerIcon, nullptr);
            const eng::SpritePtr& pic = seat->playerUI->playerIcon->GetSprite();
            ASSERT_TRUE(pic) << pos;
            EXPECT_FALSE(pic->placeholder) << pic->name;
            EXPECT_EQ(pic, MatchProfileBridge::BotIcon(seat->playerID)) << pos;
            pictures.insert(pic->name);
        }
        // c must stay a reference into cases: the pointer difference is its index, giving
        // bot-seats-0.png to bot-seats-3.png.
        EXPECT_TRUE(eng::ReviewShots::Write(*driver, "bot-seats-" + std::to_string(&c - cases) + ".png"));
        EXPECT_EQ(bots, c.allBots ? 4 : 3);
        EXPECT_EQ(names.size(), 4u) << "a seat repeats another's name";
        EXPECT_EQ(pictures.size(), static_cast<size_t>(bots)) << "a bot seat repeats another's picture";
    }
}

}  // namespace
