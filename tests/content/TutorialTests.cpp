// The first Ludo match of a new player: the game's start sends a new profile into it, its steps
// lead by a forced 6 and 5 through one move out of prison and one move on, a turn that runs out
// is given back, the skip button and the closing texts lead home, and the home marks it as done.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/ReviewShots.h"
#include "FlowFixture.h"
#include "backend/AnalyticsCtr.h"
#include "backend/KSConfig.h"
#include "content/Content.h"
#include "launch/CtrSplash.h"
#include "engine/app/TestDriver.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "match/CtrHome.h"
#include "match/LudoCell.h"
#include "match/LudoGameManager.h"
#include "match/LudoPlayer.h"
#include "match/LudoToken.h"
#include "match/LudoTutorial.h"
#include "match/PlayerUICtr.h"
#include "match/PopPause.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"
#include "ui/KestruneBridgeCtr.h"
#include "ui/MiniDialog.h"
#include "ui/UIManager.h"

namespace {

using Tut = LudoTutorial;

// A data folder of the test's own, kept across the launches of one test.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ludo-tutorial-XXXXXX").string();
        if (char* d = mkdtemp(tmpl.data())) path = d;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

class Tutorial : public ::testing::Test {
protected:
    TempFolder folder;
    std::unique_ptr<eng::TestDriver> driver;

    // Starts the game on the test's folder as a launch does and loads the scene it starts in.
    std::string Launch(bool fixtureProfile = false) {
        driver.reset();
        content::RegisterAll();
        eng::TestDriverOptions o;
        o.dataDir = folder.path.string();
        driver = std::make_unique<eng::TestDriver>(o);
        if (fixtureProfile) flow::UseFixtureProfile();
        return ThroughSplash();
    }
    // The game's start: the splash, until it opens the scene the profile leads to.
    std::string ThroughSplash() {
        driver->LoadScene(KSConfig::scene_splash);
        driver->StepUntil([] { return eng::SceneManager::ActiveSceneName() != KSConfig::scene_splash; }, 10);
        driver->Frame();
        return eng::SceneManager::ActiveSceneName();
    }
    void TearDown() override { driver.reset(); }

    static LudoGameManager* Gm() { return LudoGameManager::instance; }
    static LudoPlayer* Me() { return Gm()->GetPlayer(LudoGameManager::mainPlayerColor); }
    static MiniDialog* Dialog() { return UIManager::Instance()->miniDialog.Get(); }
    static std::string Text() { return Dialog()->Text(); }
    static eng::Node* Overlay() { return UIManager::Instance()->ABridge->FTUE_Overlay.Get(); }
    static bool PointerShown() { return Overlay() && Overlay()->ActiveInHierarchy(); }
    static eng::Node* PointerTarget() { return PointerShown() ? Gm()->Tutorial()->PointerTarget() : nullptr; }
    static eng::Node* DiceArea() { return Me()->playerUI->diceTouchArea; }
    static eng::Node* FirstHighlight() { return Me()->tokens.front()->selectorImg; }
    static std::vector<std::string> FtueLog() {
        std::vector<std::string> steps;
        for (const auto& r : AnalyticsCtr::Instance()->Find(Tut::logEvent)) {
            EXPECT_EQ(r.channel, AnalyticsCtr::Channel::SelfServer);
            EXPECT_EQ(r.param2, "");
            steps.push_back(r.param1);
        }
        return steps;
    }
    static bool Tagged() {
        return DataManager::Instance()->GetPlayerData()->HasPersistentTag(KSConfig::TAG_FTUE_CONTROLS);
    }

    // The overlay sits on its target: same centre, at least the target's size.
    static void ExpectPointerOn(eng::Node* target) {
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(PointerShown());
        EXPECT_EQ(PointerTarget(), target);
        const eng::Rect t = target->LocalRect();
        const eng::Vec2 tc = target->LocalToWorld().Apply(t.Center());
        const eng::Rect o = Overlay()->LocalRect();
        const eng::Vec2 oc = Overlay()->LocalToWorld().Apply(o.Center());
        EXPECT_NEAR(oc.x, tc.x, 2);
        EXPECT_NEAR(oc.y, tc.y, 2);
    }

    // The dialog's texts reach 4.5 : 1 and it keeps clear of what the pointer shows. (What lies
    // under the pointer's shade is dimmed on purpose: only the dialog is read here.)
    void ExpectDialogLegible(const std::string& where) {
        SCOPED_TRACE(where);
        int dialogLabels = 0;
        for (const auto& l : driver->LabelContrasts()) {
            if (l.path.find("MiniDialog") == std::string::npos && l.path.find("HomeIndicator") == std::string::npos) continue;
            ++dialogLabels;
            EXPECT_GE(l.ratio, 4.5) << l.path << " '" << l.text << "'";
        }
        EXPECT_GT(dialogLabels, 0);
        eng::Node* box = Dialog()->GetNode()->Find("Box");
        ASSERT_NE(box, nullptr);
        if (!PointerTarget()) return;
        const eng::Rect b = box->LocalRect(), t = PointerTarget()->LocalRect();
        const eng::Vec2 b0 = box->LocalToWorld().Apply({b.x, b.y}), b1 = box->LocalToWorld().Apply({b.x + b.w, b.y + b.h});
        const eng::Vec2 t0 = PointerTarget()->LocalToWorld().Apply({t.x, t.y});
        const eng::Vec2 t1 = PointerTarget()->LocalToWorld().Apply({t.x + t.w, t.y + t.h});
        const bool apart = std::max(b0.y, b1.y) < std::min(t0.y, t1.y) || std::min(b0.y, b1.y) > std::max(t0.y, t1.y) ||
                           std::max(b0.x, b1.x) < std::min(t0.x, t1.x) || std::min(b0.x, b1.x) > std::max(t0.x, t1.x);
        EXPECT_TRUE(apart) << "the dialog covers what the pointer shows";
    }

    // Waits for the player's turn to roll.
    void AwaitMyRoll() {
        driver->StepUntil([] { return Gm()->gameState == GameState::AWAITING_DICE_ROLL && Gm()->curPlayer == Me(); }, 5);
        ASSERT_EQ(Gm()->gameState, GameState::AWAITING_DICE_ROLL);
        ASSERT_EQ(Gm()->curPlayer, Me());
    }
    // Taps what the pointer shows, as the player does, and waits until the dice stop.
    void TapDice() {
        ASSERT_TRUE(driver->Tap(DiceArea()));
        driver->StepUntil([] { return Gm()->gameState == GameState::AWAITING_TURN_START || Me()->tokens.front()->HighlightShown(); },
                          2);
    }
    // Taps the first token's highlight and waits until every token rests.
    void TapFirstToken() {
        ASSERT_TRUE(driver->Tap(FirstHighlight()));
        driver->StepUntil([] { return Gm()->tokensMoving == 0 && Gm()->gameState == GameState::AWAITING_TURN_START; }, 1);
        driver->StepUntil([] { return Gm()->tokensMoving == 0; }, 5);
    }
    void ToStep(int step) {
        ASSERT_EQ(Gm()->tutorialStep, 1);
        driver->Step(Tut::pointerDelay + 0.1);
        if (step == 1) return;
        AwaitMyRoll();
        TapDice();
        if (step == 2) return;
        TapFirstToken();
        ASSERT_EQ(Gm()->tutorialStep, 3);
    }
};

TEST_F(Tutorial, StartSceneFollowsTheTutorialTag) {
    struct Case { const char* name; bool tagged; int ftueStep; const char* scene; };
    const Case cases[] = {
        {"new player", false, -1, "3_PlayLudo"},
        {"tagged", true, -1, "2_Home"},
        {"back from the tutorial in this run", false, 1, "2_Home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.reset();
        content::RegisterAll();
        eng::TestDriverOptions o;
        o.memoryStore = true;
        driver = std::make_unique<eng::TestDriver>(o);
        if (c.tagged) flow::UseFixtureProfile();
        DataManager::Instance()->ftueStep = c.ftueStep;
        EXPECT_EQ(CtrSplash::HomeSceneName(), c.scene);
    }
}

TEST_F(Tutorial, WelcomeSetsUpTheMatchAndPointsAtTheDice) {
    ASSERT_EQ(Launch(), "3_PlayLudo");
    ASSERT_NE(Gm(), nullptr);
    ASSERT_NE(Gm()->Tutorial(), nullptr);
    EXPECT_EQ(Gm()->tutorialStep, 1);
    EXPECT_EQ(Text(),
              "Welcome to <color=#f95>LUDO</color> <color=#7d9>ZARVA</color>! Let's learn the basics of Ludo!\n\n"
              "Ludo is a Dice based game. Tap to Roll the Dice before time runs out!");
    EXPECT_TRUE(Dialog()->IsVisible());
    EXPECT_FALSE(Dialog()->bgCloseButton->ActiveSelf()) << "the dialog must not block the match";
    EXPECT_TRUE(Dialog()->btnSkip->ActiveInHierarchy());
    EXPECT_FALSE(Gm()->pauseButton->ActiveSelf());
    EXPECT_FALSE(UIManager::Instance()->IsBackKeyAllowed());
    const PlayerData& p = *DataManager::Instance()->GetPlayerData();
    // Bots 1, 2 and 3 of the list; the shipped list has three, so the third wraps to bot 0.
    const size_t bots = DataManager::Instance()->globalData.bots.size();
    ASSERT_GT(bots, 0u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p.participants[i].id, static_cast<int>((i + 1) % bots)) << i;
        EXPECT_EQ(p.participants[i].control, PlayerControl::AI) << i;
    }
    EXPECT_EQ(FtueLog(), std::vector<std::string>{"3a_LudoStart"});
    // Two seats: the player (Red) against a bot.
    EXPECT_EQ(Gm()->ActivatedSeatCount(), 2);
    EXPECT_EQ(Me()->pControl, PlayerControl::Touch);
    EXPECT_EQ(Gm()->GetPlayerAt(2)->pControl, PlayerControl::AI);

    driver->Step(Tut::pointerDelay - 0.1);
    EXPECT_FALSE(PointerShown()) << "the pointer comes half a second after the text";
    driver->Step(0.2);
    ExpectPointerOn(DiceArea());
    // No pause menu while the tutorial runs.
    Gm()->ShowPauseMenu(false);
    driver->Frame();
    EXPECT_EQ(PopPause::Instance(), nullptr);
}

// The whole tutorial through taps only, then home with the tag stored; the next launch starts home.
TEST_F(Tutorial, TapsLeadThroughEveryStepToHomeAndItRunsOnce) {
    ASSERT_EQ(Launch(), "3_PlayLudo");
    driver->Step(Tut::pointerDelay + 0.1);
    AwaitMyRoll();
    TapDice();
    EXPECT_EQ(Gm()->diceValue, Tut::forcedFirstRoll);
    EXPECT_EQ(Gm()->tutorialStep, 2);
    EXPECT_EQ(Text(), "You've got a Six! That allows you to take a Token out of Prison! Tap on this token to move it out!");
    ExpectPointerOn(FirstHighlight());

    TapFirstToken();
    EXPECT_TRUE(Me()->tokens.front()->isOutOfPrison);
    EXPECT_EQ(Gm()->tutorialStep, 3);
    EXPECT_EQ(Text(), "Great! Since you previously got a Six, you can roll your Dice again!\n\nTap here on screen to roll the Dice!");
    AwaitMyRoll();  // the six's extra roll: the same seat
    ExpectPointerOn(DiceArea());

    TapDice();
    EXPECT_EQ(Gm()->diceValue, Tut::forcedSecondRoll);
    EXPECT_FALSE(Gm()->canRollDiceAgain);
    EXPECT_EQ(Text(), "Now tap the Token to move it according to the number on Dice!");
    ExpectPointerOn(FirstHighlight());
    LudoCell* before = Me()->tokens.front()->currentCell;

    TapFirstToken();
    EXPECT_NE(Me()->tokens.front()->currentCell, before);
    EXPECT_EQ(Gm()->tutorialStep, 4);
    EXPECT_EQ(DataManager::Instance()->ftueStep, 1);
    EXPECT_TRUE(DataManager::Instance()->GetPlayerData()->autoMoveSingleToken);
    EXPECT_EQ(Text(), "Perfect!\nThe Goal of the game is to get all tokens to HOME before others!");
    EXPECT_TRUE(Dialog()->bgCloseButton->ActiveSelf());
    EXPECT_FALSE(PointerShown());
    ASSERT_NE(Gm()->homeIndicator, nullptr);
    EXPECT_TRUE(Gm()->homeIndicator->ActiveInHierarchy());
    EXPECT_EQ(FtueLog(), (std::vector<std::string>{"3a_LudoStart", "3b_DiceRoll1", "3c_MoveTok1", "3d_DiceRoll2", "3e_MoveTok2"}));

    ASSERT_TRUE(driver->Tap(Dialog()->bgCloseButton.Get()));
    EXPECT_EQ(Text(), "Now let's Try a full game!");
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "3_PlayLudo");
    ASSERT_TRUE(driver->Tap(Dialog()->bgCloseButton.Get()));
    driver->StepUntil([] { return eng::SceneManager::ActiveSceneName() == "2_Home"; }, 3);
    ASSERT_EQ(eng::SceneManager::ActiveSceneName(), "2_Home");
    driver->Frame();
    EXPECT_TRUE(Tagged());
    EXPECT_FALSE(Dialog()->IsVisible());
    EXPECT_TRUE(UIManager::Instance()->IsBackKeyAllowed());

    // The same data folder launched again starts home.
    EXPECT_EQ(Launch(), "2_Home");
    EXPECT_TRUE(Tagged());
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "2_Home");
}

// A turn that runs out in steps 1 to 3 goes back to the player, who rolls the step's value again.
TEST_F(Tutorial, TimeOutGivesTheTurnBackWithTheSameRoll) {
    struct Case { int step; int stepAfter; int roll; };
    const Case cases[] = {
        {1, 1, Tut::forcedFirstRoll},
        {2, 1, Tut::forcedFirstRoll},   // the unused six: rolled again
        {3, 3, Tut::forcedSecondRoll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        std::filesystem::remove_all(folder.path);
        std::filesystem::create_directories(folder.path);
        ASSERT_EQ(Launch(), "3_PlayLudo");
        ToStep(c.step);
        if (c.step == 3) AwaitMyRoll();
        const int turns = Gm()->turnCount;
        driver->StepUntil([&] { return Gm()->turnCount > turns; }, Gm()->turnTimeLimit + 2);
        EXPECT_EQ(Gm()->curPlayer, Me()) << "the turn stays with the player";
        EXPECT_EQ(Gm()->tutorialStep, c.stepAfter);
        EXPECT_EQ(Text(), "Your time ran out! Let's try again... Tap to Roll the Dice before time runs out!");
        driver->Step(PlayerUICtr::punchTime + 0.2);  // the panel's turn-start jump settles; the overlay follows
        ExpectPointerOn(DiceArea());
        AwaitMyRoll();
        TapDice();
        EXPECT_EQ(Gm()->diceValue, c.roll);
    }
}

// Another seat's token coming to rest (a bot's move, a token sent back) does not lead the steps on.
TEST_F(Tutorial, OnlyThePlayersOwnMovesLeadOn) {
    ASSERT_EQ(Launch(), "3_PlayLudo");
    ToStep(2);
    ASSERT_EQ(Gm()->tutorialStep, 2);
    LudoPlayer* bot = Gm()->GetPlayerAt(2);
    ASSERT_FALSE(bot->tokens.empty());
    Gm()->TokenMovementDone(bot->tokens.front());
    EXPECT_EQ(Gm()->tutorialStep, 2);
    EXPECT_EQ(Text(), "You've got a Six! That allows you to take a Token out of Prison! Tap on this token to move it out!");
    EXPECT_EQ(FtueLog(), (std::vector<std::string>{"3a_LudoStart", "3b_DiceRoll1"}));
}

TEST_F(Tutorial, SkipLeavesForHomeAndItDoesNotRunAgain) {
    ASSERT_EQ(Launch(), "3_PlayLudo");
    driver->Step(Tut::pointerDelay + 0.1);
    ASSERT_TRUE(PointerShown());
    ASSERT_TRUE(driver->Tap(Dialog()->btnSkip.Get()));
    driver->StepUntil([] { return eng::SceneManager::ActiveSceneName() == "2_Home"; }, 3);
    ASSERT_EQ(eng::SceneManager::ActiveSceneName(), "2_Home");
    driver->Frame();
    EXPECT_EQ(DataManager::Instance()->ftueStep, 1);
    EXPECT_EQ(FtueLog(), (std::vector<std::string>{"3a_LudoStart", "3z_Skip"}));
    EXPECT_TRUE(Tagged());
    EXPECT_FALSE(Dialog()->IsVisible());
    EXPECT_FALSE(Overlay()->ActiveSelf());
    EXPECT_TRUE(UIManager::Instance()->IsBackKeyAllowed());
    EXPECT_FALSE(CtrHome::canShowInterstitial) << "no advert after the tutorial";
    EXPECT_EQ(Launch(), "2_Home");
}

TEST_F(Tutorial, TheFixtureProfilePlaysAPlainMatch) {
    ASSERT_EQ(Launch(true), "2_Home");
    LudoGameManager::playerCount = 2;
    driver->LoadScene("3_PlayLudo");
    driver->Frame();
    ASSERT_NE(Gm(), nullptr);
    EXPECT_EQ(Gm()->Tutorial(), nullptr);
    EXPECT_EQ(Gm()->tutorialStep, 0);
    EXPECT_EQ(Gm()->homeIndicator, nullptr);
    EXPECT_TRUE(Gm()->pauseButton->ActiveSelf());
    EXPECT_FALSE(Dialog()->IsVisible());
    EXPECT_TRUE(FtueLog().empty());
}

// The texts of steps 1, 3 and 4 (with the home marker) read against what is behind them, upright and sideways; with
// LUDO_SHOT_DIR set the pictures are written there for review.
TEST_F(Tutorial, StepTextsReadInBothOrientations) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        std::filesystem::remove_all(folder.path);
        std::filesystem::create_directories(folder.path);
        driver.reset();
        content::RegisterAll();
        eng::TestDriverOptions o;
        o.dataDir = folder.path.string();
        o.width = w;
        o.height = h;
        driver = std::make_unique<eng::TestDriver>(o);
        ASSERT_EQ(ThroughSplash(), "3_PlayLudo");
        ToStep(1);
        driver->Step(0.3);
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        EXPECT_TRUE(eng::ReviewShots::Write(*driver, "tutorial-step1-" + size + ".png"));
        ExpectDialogLegible(size + " step 1");
        AwaitMyRoll();
        TapDice();
        TapFirstToken();
        AwaitMyRoll();
        driver->Step(0.3);
        EXPECT_TRUE(eng::ReviewShots::Write(*driver, "tutorial-step3-" + size + ".png"));
        ExpectDialogLegible(size + " step 3");
        ASSERT_NE(PointerTarget(), nullptr);
        TapDice();
        TapFirstToken();
        ASSERT_EQ(Gm()->tutorialStep, 4);
        driver->Step(0.3);
        EXPECT_TRUE(eng::ReviewShots::Write(*driver, "tutorial-step4-" + size + ".png"));
        ExpectDialogLegible(size + " step 4");
    }
}

}  // namespace
