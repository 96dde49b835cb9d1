// The result popup after a match: the cards dealt last place first, the owner's win rewards and the
// level bar, the loss, a friend's win, and the review request.
#include "MatchTestUtil.h"
#include "engine/app/ReviewShots.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/HUDGameCtr.h"
#include "match/PopGameResultCtr.h"
#include "match/ResultLevelProgressCtr.h"
#include "match/TableRowResultCtr.h"
#include "ui/CommonUtilities.h"
#include "ui/HUDCurrency.h"

namespace {

class ResultPopupTest : public MatchTest {
protected:
    PopGameResultCtr* Popup() const { return gm->gameResultScreen; }
    void AllHome(LudoColor c) {
        for (LudoToken* t : Seat(c)->tokens)
            for (LudoCell* cell : board->cellsList)
                if (cell->type == LudoCellType::End && cell->color == c) t->PlaceOnCell(cell);
    }
    // The seats finish in this order; the match ends when one seat is left.
    void FinishInOrder(const std::vector<LudoColor>& order) {
        Freeze();
        for (LudoColor c : order) {
            AllHome(c);
            gm->PlayerCompletedGame(Seat(c));
        }
        ASSERT_EQ(gm->gameState, GameState::GAME_OVER);
    }
    // Steps to the frame the popup opens in.
    void StepToOpen() {
        driver->StepUntil([this] { return Popup()->IsOpen(); }, 5);
        ASSERT_TRUE(Popup()->IsOpen());
    }
    TableRowResultCtr* Card(int place) const {
        eng::Node* n = driver->Find("PopGameResult/Window/Results/Rank" + std::to_string(place));
        return n ? n->GetComponent<TableRowResultCtr>() : nullptr;
    }
    static std::string Text(const eng::Label* l) { return l ? l->Text() : std::string("<none>"); }
    static int Sound(const std::string& clip) { return LudoSoundManager::Instance()->PlayCount(clip); }
};

// Cards show last place first, 0.5 s apart; the play button after n x 0.8 s.
TEST_F(ResultPopupTest, CardsAreDealtLastPlaceFirst) {
    struct Case { int seats; std::vector<LudoColor> order; };
    for (const Case& c : {Case{2, {LudoColor::Red}},
                          Case{4, {LudoColor::Blue, LudoColor::Red, LudoColor::Yellow}}}) {
        SCOPED_TRACE(c.seats);
        MatchSetup s;
        s.players = c.seats;
        StartMatch(s);
        FinishInOrder(c.order);
        StepToOpen();
        const int n = c.seats;
        ASSERT_EQ(static_cast<int>(gm->winners.size()), n);
        std::vector<TableRowResultCtr*> cards;
        for (int place = 1; place <= n; ++place) {
            cards.push_back(Card(place));
            ASSERT_NE(cards.back(), nullptr) << place;
        }
        EXPECT_TRUE(cards[0]->isMainCard);
        double t = 0;
        auto stepTo = [&](double at) { driver->Step(at - t); t = at; };
        for (int place = n; place >= 1; --place) {
            const double dealAt = (n - place + 1) * PopGameResultCtr::cardInterval;
            stepTo(dealAt - 0.05);
            EXPECT_EQ(cards[static_cast<size_t>(place - 1)]->container->Alpha(), 0.f) << "place " << place << " too early";
            // The cards of the later places are still hidden, those of earlier ones shown.
            for (int other = 1; other < place; ++other) EXPECT_EQ(cards[static_cast<size_t>(other - 1)]->container->Alpha(), 0.f);
            stepTo(dealAt + TableRowResultCtr::fadeDuration + 0.05);
            EXPECT_EQ(cards[static_cast<size_t>(place - 1)]->container->Alpha(), 1.f) << "place " << place;
        }
        stepTo(n * PopGameResultCtr::secondsPerSeat - 0.05);
        EXPECT_FALSE(Popup()->playButtonRow->ActiveSelf());
        stepTo(n * PopGameResultCtr::secondsPerSeat + 0.05);
        EXPECT_TRUE(Popup()->playButtonRow->ActiveSelf());
        for (TableRowResultCtr* card : cards) EXPECT_TRUE(card->dealt);
        // The winner's card slams with the normal sound, the others with the high one.
        EXPECT_EQ(Sound("gameResCardSlamFX"), 1);
        EXPECT_EQ(Sound("gameResCardSlamHighFX"), n - 1);
        // Ranks: the first three by their words, the last one lost.
        EXPECT_EQ(Text(cards[0]->rankText), "WINNER!");
        EXPECT_EQ(Text(cards[0]->rankSubText), "ST");
        if (n == 4) {
            EXPECT_EQ(Text(cards[1]->rankText), "SECOND");
            EXPECT_EQ(Text(cards[2]->rankText), "THIRD");
            EXPECT_EQ(Text(cards[2]->rankSubText), "RD");
            EXPECT_EQ(Text(cards[1]->nameText), MatchProfileBridge::PlayerNameGet() + " (Red) [YOU]");
        }
        EXPECT_EQ(Text(cards[static_cast<size_t>(n - 1)]->rankText), "LOST");
        EXPECT_FALSE(cards[static_cast<size_t>(n - 1)]->numberText->GetNode()->ActiveSelf());
        EXPECT_FALSE(cards[static_cast<size_t>(n - 1)]->rankBG->GetNode()->ActiveSelf());
    }
}

// A two-seat bot match won by the owner: "YOU WON!", 1 STAR, 100 GOLD and 5 XP, counted up after
// 1.6 s; the effect and the review request 2.1 s later; no bonus game.
TEST_F(ResultPopupTest, OwnerWinOfTwoSeatBotMatch) {
    MatchSetup s;
    s.players = 2;
    StartMatch(s);
    DataManager* dm = DataManager::Instance();
    dm->lastPlayedLevel = 7;  // not the last unlocked level: the win unlocks nothing
    PlayerData& p = Profile();
    p.gameInstallDays = 5;
    dm->didShowRatingPrompt = false;
    const int gold = p.gold, stars = p.GetStarCount(true), xp = p.xp, level = p.playLevelDisplay;
    FinishInOrder({LudoColor::Red});
    StepToOpen();
    PopGameResultCtr* pop = Popup();
    EXPECT_EQ(Text(pop->headerText), "YOU WON!");
    EXPECT_TRUE(pop->ownerWon);
    ASSERT_EQ(pop->rewards.size(), 3u);
    EXPECT_EQ(pop->rewards[0], CollectableQty(Collectable::Type::STAR, 1));
    EXPECT_EQ(pop->rewards[1], CollectableQty(Collectable::Type::GOLD, 100));
    EXPECT_EQ(pop->rewards[2], CollectableQty(Collectable::Type::XP, 5));
    EXPECT_EQ(p.gold, gold + 100);
    EXPECT_EQ(p.GetStarCount(true), stars + 1);
    EXPECT_EQ(p.xp, xp + 5);
    EXPECT_EQ(Sound("gameResWinFX"), 1);
    EXPECT_EQ(Sound("gameResLossFX"), 0);
    EXPECT_EQ(pop->bonusGameScreen, UIManager::Screen::NONE);
    EXPECT_FALSE(pop->bonusGameBanner->ActiveSelf());
    // The bar still shows the old gold until the rewards count into it.
    ASSERT_NE(HUDCurrency::instance, nullptr);
    EXPECT_EQ(HUDCurrency::instance->curCountCoin, gold);
    EXPECT_TRUE(HUDCurrency::instance->GetNode()->ActiveInHierarchy());  // the match had hidden it
    driver->Step(1.0);
    EXPECT_EQ(HUDCurrency::instance->textCoin.Get()->Text(), CommonUtilities::MinifyNumber(gold));
    driver->Step(2 * PopGameResultCtr::secondsPerSeat - 1.0 - 0.05);

    EXPECT_FALSE(pop->rewardsPanel->ActiveSelf());
    driver->Step(0.1);
    EXPECT_TRUE(pop->rewardsPanel->ActiveSelf());
    EXPECT_EQ(Sound("gameResCoinAddFX"), 1);
    EXPECT_EQ(HUDCurrency::instance->curCountCoin, gold + 100);
    driver->Step(PopGameResultCtr::countUpDuration + 0.1);
    EXPECT_EQ(HUDCurrency::instance->textCoin.Get()->Text(), CommonUtilities::MinifyNumber(gold + 100));
    EXPECT_EQ(driver->LabelText(pop->rewardContainer->Find("Reward1/Root/Count")), "100");
    EXPECT_EQ(driver->LabelText(pop->rewardContainer->Find("Reward0/Root/Count")), "1");
    EXPECT_EQ(driver->LabelText(pop->rewardContainer->Find("Reward2/Root/Count")), "5");

    // The level bar without an unlock: this level and the next, nothing unlocked.
    auto* levels = pop->rewardsPanel->GetComponentInChildren<ResultLevelProgressCtr>(true);
    ASSERT_NE(levels, nullptr);
    EXPECT_FALSE(levels->unlocked);
    EXPECT_EQ(Text(levels->lvlTextPrev), std::to_string(level));
    EXPECT_EQ(Text(levels->lvlTextNext), std::to_string(level + 1));
    EXPECT_FALSE(levels->levelUnlockStatus->GetNode()->ActiveSelf());

    EXPECT_FALSE(pop->fxObject->ActiveSelf());
    EXPECT_FALSE(driver->LogContains(PopGameResultCtr::reviewLogLine));
    driver->Step(PopGameResultCtr::celebrationDelay - PopGameResultCtr::countUpDuration);
    EXPECT_TRUE(pop->fxObject->ActiveSelf());
    EXPECT_TRUE(driver->LogContains(PopGameResultCtr::reviewLogLine));
    EXPECT_TRUE(dm->didShowRatingPrompt);
}

// The win of the level being played unlocks the next one: the bar fills and the message shows.
TEST_F(ResultPopupTest, WinThatUnlocksTheNextLevelFillsTheBar) {
    MatchSetup s;
    s.players = 2;
    StartMatch(s);
    DataManager* dm = DataManager::Instance();
    dm->lastPlayedLevel = Profile().lastUnlockedStageLevel;
    const int level = Profile().playLevelDisplay;
    FinishInOrder({LudoColor::Red});
    StepToOpen();
    driver->Step(2 * PopGameResultCtr::secondsPerSeat + 0.1);
    auto* levels = Popup()->rewardsPanel->GetComponentInChildren<ResultLevelProgressCtr>(true);
    ASSERT_NE(levels, nullptr);
    EXPECT_TRUE(levels->unlocked);
    EXPECT_FALSE(dm->IsNewStageLevelUnlocked(false));  // read and cleared
    EXPECT_EQ(Text(levels->lvlTextNext), std::to_string(level + 1));
    EXPECT_EQ(Text(levels->lvlTextPrev), std::to_string(level));
    EXPECT_LT(levels->levelProgressBar->Value(), 1.f);
    driver->Step(levels->animDuration + 1);
    EXPECT_EQ(levels->levelProgressBar->Value(), 1.f);
    EXPECT_TRUE(levels->levelUnlockStatus->GetNode()->ActiveSelf());
    EXPECT_EQ(Text(levels->levelUnlockStatus), "Mine " + std::to_string(level + 1) + " Unlocked!");
    EXPECT_EQ(levels->nextLevelContainer->GetMaterial(), eng::Image::Material::Default);
}

// A bot wins and the owner comes last: the red header, the loss recorded, no rewards.
TEST_F(ResultPopupTest, OwnerLossOfBotMatch) {
    MatchSetup s;
    s.players = 2;
    StartMatch(s);
    PlayerData& p = Profile();
    const int gold = p.gold, stars = p.GetStarCount(true);
    FinishInOrder({LudoColor::Yellow});
    StepToOpen();
    PopGameResultCtr* pop = Popup();
    EXPECT_TRUE(pop->ownerLost);
    EXPECT_FALSE(pop->ownerWon);
    EXPECT_EQ(pop->headerBGImg->Colour(), pop->headerColorLose);
    EXPECT_EQ(Text(pop->headerText), "YOU LOST!");
    for (eng::Node* n : pop->disableItemsOnLose) EXPECT_TRUE(n->ActiveSelf());
    EXPECT_EQ(Sound("gameResLossFX"), 1);
    EXPECT_EQ(Sound("gameResWinFX"), 0);
    EXPECT_EQ(DataManager::Instance()->lastGameStars, 0);
    driver->Step(2 * PopGameResultCtr::secondsPerSeat + PopGameResultCtr::celebrationDelay + 0.2);
    EXPECT_FALSE(pop->rewardsPanel->ActiveSelf());
    EXPECT_FALSE(pop->fxObject->ActiveSelf());
    EXPECT_TRUE(pop->rewards.empty());
    EXPECT_EQ(p.gold, gold);
    EXPECT_EQ(p.GetStarCount(true), stars);
    EXPECT_EQ(Text(Card(1)->rankText), "WINNER!");
    EXPECT_EQ(Text(Card(2)->rankText), "LOST");
}

// A friends game: a friend's win pays nothing and names the friend; the owner's win pays.
TEST_F(ResultPopupTest, FriendsGameWinsPayOnlyTheOwner) {
    struct Case { LudoColor winner; bool paid; };
    for (const Case& c : {Case{LudoColor::Yellow, false}, Case{LudoColor::Red, true}}) {
        SCOPED_TRACE(c.paid ? "owner" : "friend");
        MatchSetup s;
        s.players = 2;
        s.participants = {{PlayerControl::AI, 0}, {PlayerControl::Touch, 1}, {PlayerControl::AI, 2}};
        StartMatch(s);
        ASSERT_FALSE(CtrHome::isBotGame);
        PlayerData& p = Profile();
        const int gold = p.gold;
        FinishInOrder({c.winner});
        StepToOpen();
        PopGameResultCtr* pop = Popup();
        const std::string name = c.paid ? MatchProfileBridge::PlayerNameGet() : Seat(c.winner)->playerName;
        EXPECT_EQ(Text(pop->headerText), name + " WON!");
        EXPECT_EQ(pop->ownerWon, c.paid);
        EXPECT_FALSE(pop->ownerLost);  // a friends game records no loss here
        EXPECT_EQ(p.gold, gold + (c.paid ? 100 : 0));
        EXPECT_EQ(pop->rewards.size(), c.paid ? 3u : 0u);
        EXPECT_EQ(Sound("gameResWinFX"), 1);
        driver->Step(2 * PopGameResultCtr::secondsPerSeat + 0.1);
        EXPECT_EQ(pop->rewardsPanel->ActiveSelf(), c.paid);
        EXPECT_NE(pop->headerBGImg->Colour(), pop->headerColorLose);
    }
}

// The OK button leads home; the Dice tab switches the views.
TEST_F(ResultPopupTest, DiceTabAndOKButton) {
    MatchSetup s;
    s.players = 2;
    StartMatch(s);
    FinishInOrder({LudoColor::Red});
    StepToOpen();
    driver->Step(2 * PopGameResultCtr::secondsPerSeat + 0.1);
    PopGameResultCtr* pop = Popup();
    EXPECT_FALSE(pop->DiceViewShown());
    ASSERT_TRUE(driver->Tap(driver->Find("PopGameResult/Window/DiceTab")));
    EXPECT_TRUE(pop->DiceViewShown());
    EXPECT_FALSE(pop->resultsView->ActiveSelf());
    EXPECT_NE(pop->diceView->Find("Seat0"), nullptr);
    EXPECT_NE(pop->diceView->Find("Seat2"), nullptr);  // two seats play positions 0 and 2
    EXPECT_EQ(pop->diceView->Find("Seat1"), nullptr);
    ASSERT_TRUE(driver->Tap(driver->Find("PopGameResult/Window/ResultsTab")));
    EXPECT_FALSE(pop->DiceViewShown());
    ASSERT_TRUE(driver->Tap(driver->Find("OKButton")));
    driver->Frame();
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "2_Home");
}

// Every text of the popup reads, in both views, in portrait and landscape.
TEST_F(ResultPopupTest, TextsReadInEveryViewAndSize) {
    struct Case { int w, h; };
    for (const Case& c : {Case{540, 960}, Case{720, 1280}, Case{1080, 1920}, Case{960, 540}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        MatchSetup s;
        s.players = 4;
        s.width = c.w;
        s.height = c.h;
        StartMatch(s);
        FinishInOrder({LudoColor::Red, LudoColor::Blue, LudoColor::Green});
        StepToOpen();
        // After the match's own celebration (its sparkles fly over everything for a while).
        driver->Step(HUDGameCtr::celebrationCount * HUDGameCtr::celebrationGap + 1.5);
        // The window with its crown fits the canvas below the currency bar's strip at the top.
        const eng::Node* window = Popup()->window;
        const eng::Node* crown = window->Find("Crown");
        ASSERT_NE(crown, nullptr);
        const float top = window->AnchoredPosition().y + crown->AnchoredPosition().y + crown->SizeDelta().y / 2;
        const float bottom = window->AnchoredPosition().y - window->SizeDelta().y / 2;
        EXPECT_LE(window->SizeDelta().x, eng::Screen::canvasSize.x);
        EXPECT_LE(top, eng::Screen::canvasSize.y / 2 - 120);
        EXPECT_GE(bottom, -eng::Screen::canvasSize.y / 2);
        for (bool dice : {false, true}) {
            Popup()->ShowDiceView(dice);
            driver->Frame();
            for (const auto& low : driver->LowContrastLabels())
                if (low.node && low.node->IsChildOf(Popup()->GetNode()))
                    ADD_FAILURE() << (dice ? "dice " : "results ") << low.path << " '" << low.text << "' " << low.ratio;
            EXPECT_TRUE(eng::ReviewShots::Write(*driver, std::string("result-") + (dice ? "dice-" : "cards-") +
                                                             std::to_string(c.w) + "x" + std::to_string(c.h) + ".png"));
        }
    }
}

}  // namespace
