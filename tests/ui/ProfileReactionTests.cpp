// How the screens react to the profile and the economy: reward popups, the currency bar, badges
// of screens with something new, and the scene switch.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/app/TestDriver.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "profile/DataManager.h"
#include "profile/HomeOptions.h"
#include "tests/profile/ProfileFixture.h"
#include "ui/AttentionPointList.h"
#include "ui/UIBase.h"
#include "ui/UIManager.h"
#include "ui/UiTemplates.h"

using T = Collectable::Type;

namespace {

// The profile fixture with the screen manager created with the data service, as the game's start
// does, and the UI kit's templates registered so reward popups really open.
class Profile : public ProfileFixture {
protected:
    void SetUp() override {
        // Registered before the base set-up, so the templates are in place by the time the data
        // service and the launch run.
        ui::RegisterUiTemplates();
        ProfileFixture::SetUp();
    }
    // Called for its effect of creating the manager; the returned pointer is not needed.
    void BeforeDataService() override { UIManager::Instance(); }
};

}  // namespace

TEST_F(Profile, LoadingCompletesOncePerLaunch) {
    // Definitions and progress are parallel lists: the index found in one is used in the other.
    // The result is -1 when no login challenge exists, which then fails the comparisons with 1.
    const auto loginCount = [&] {
        for (size_t i = 0; i < dm->globalData.challengeDaily.size(); ++i)
            if (dm->globalData.challengeDaily[i].type == Challenge::Type::LOGIN_COUNT)
                return p->challengeProgressDaily[i].count;
        return -1;
    };
    const std::string firstLogin = p->dtLastLoginStr;
    // A login challenge that needs five logins shows whether completion runs again.
    for (size_t i = 0; i < dm->globalData.challengeDaily.size(); ++i)
        if (dm->globalData.challengeDaily[i].type == Challenge::Type::LOGIN_COUNT) {
            // Progress is capped at the target, so with a target of 1 a second completion would go
            // unseen. With 5, a second run would raise the count from 1 to 2.
            dm->globalData.challengeDaily[i].target = 5;
            p->challengeProgressDaily[i] = ChallengeProgress{1, false, false};
        }
    dm->OnGameLaunchDataLoadComplete();  // the launch sequence's call
    // The launch has already completed loading once, so this extra call must change neither the
    // login dates nor the count.
    EXPECT_EQ(p->dtLastLoginStr, firstLogin);
    EXPECT_TRUE(p->dtPreviousLoginStr.empty());
    EXPECT_EQ(loginCount(), 1);

    // Same day, later: previous login is the earlier launch; challenges kept.
    const int playWin = [&] {
        // Holds the index of the PLAY_COUNT challenge; the lambda is called on the spot so that
        // the result can be const.
        for (size_t i = 0; i < dm->globalData.challengeDaily.size(); ++i)
            if (dm->globalData.challengeDaily[i].type == Challenge::Type::PLAY_COUNT) return static_cast<int>(i);
        return -1;
    }();
    ASSERT_GE(playWin, 0);
    // A count of 2 tells the two launches apart: it must survive the one on the same day and be
    // back at 0 after the one on the next day. It is stored before Launch so that it belongs to
    // the saved profile.
    p->challengeProgressDaily[static_cast<size_t>(playWin)].count = 2;
    dm->StorePlayerData(true);
    Launch(DateTime::FromParts(2026, 1, 5, 18, 0, 0));
    dm->OnGameLaunchDataLoadComplete();
    EXPECT_EQ(p->dtPreviousLoginStr, firstLogin);
    EXPECT_FALSE(p->IsFirstLoginOfDay());
    EXPECT_EQ(p->challengeProgressDaily[static_cast<size_t>(playWin)].count, 2);
    EXPECT_EQ(loginCount(), 1);  // complete at 1 (its target)

    // Next day: renewed, LOGIN_COUNT advanced once.
    const std::string secondLogin = p->dtLastLoginStr;
    // 08:00 is just 14 hours after the previous launch at 18:00, so the renewal has to follow the
    // calendar date and not a span of 24 hours.
    Launch(DateTime::FromParts(2026, 1, 6, 8, 0, 0));
    dm->OnGameLaunchDataLoadComplete();
    EXPECT_EQ(p->dtPreviousLoginStr, secondLogin);
    EXPECT_TRUE(p->IsFirstLoginOfDay());
    EXPECT_EQ(p->challengeProgressDaily[static_cast<size_t>(playWin)].count, 0);
    // Without the renewal's reset, a counted login could not be told from the old value; the play
    // count of 0 above shows that the reset took place.
    EXPECT_EQ(loginCount(), 1);
    EXPECT_EQ(p->gameInstallDays, 1);
    EXPECT_TRUE(AttentionPointList::Instance()->IsScreenRegistered(UIManager::Screen::DAILY_CHALLENGES));
}

TEST_F(Profile, LifeCountdownTicksWithTheOneSecondTimer) {
    ASSERT_TRUE(p->ConsumeLifeToPlay(1));
    // Read after the life is spent, so that an update caused by the spending itself does not
    // count.
    const int hudBefore = UIManager::Instance()->hudCurrencyUpdateCount;
    app->Step(301);
    EXPECT_EQ(p->life, 5);
    EXPECT_GT(UIManager::Instance()->hudCurrencyUpdateCount, hudBefore);
    // Paused game time stops the tick.
    ASSERT_TRUE(p->ConsumeLifeToPlay(1));
    eng::Time::timeScale = 0;
    // 400 seconds exceed the 301 that gave the life back above, so a life still at 4 means that
    // the timer stood still, not that the wait was too short.
    app->Step(400);
    EXPECT_EQ(p->life, 4);
    // The time scale is static and would keep later code paused.
    eng::Time::timeScale = 1;
}

TEST_F(Profile, GameWinGrantsStarsGoldAndXpWithOneStore) {
    HomeOptions::gameMode = GameMode::Ludo;
    // Starting amounts are kept because the profile need not begin at zero; the checks below
    // compare differences.
    const int gold = p->gold, xp = p->xp, stores = dm->playerDataStoreCount;
    const auto rewards = dm->OnGameWin(3);
    // Vectors compare in order, so the rewards must be listed as stars, gold, XP.
    EXPECT_EQ(rewards, (std::vector<CollectableQty>{{T::STAR, 3}, {T::GOLD, 300}, {T::XP, 15}}));
    EXPECT_EQ(p->GetCurrencyQty(T::STAR), 3);
    EXPECT_EQ(p->stars, 3);
    EXPECT_EQ(p->gold, gold + 300);
    EXPECT_EQ(p->xp, xp + 15);
    // Three rewards but one store: saving happens once for the win, not once for each reward.
    EXPECT_EQ(dm->playerDataStoreCount, stores + 1);
    EXPECT_TRUE(UIManager::Instance()->rewardsShown.empty());
    EXPECT_EQ(dm->lastGameStars, 3);
    EXPECT_EQ(dm->dailyLeaderboard.GetStars(p->idString), 3);
    EXPECT_TRUE(dm->IsNewStageLevelUnlocked(true));  // lastPlayedLevel 0 == lastUnlockedStageLevel 0
    EXPECT_EQ(p->lastUnlockedStageLevel, 1);
    // Reads the saved copy, not the one in memory, so the gold must have been added before that
    // single store.
    EXPECT_EQ(StoredProfile()["gold"], gold + 300);

    dm->OnGameLose();
    EXPECT_EQ(dm->lastGameStars, 0);
    // The newest result stands at the back of the sequence; a loss appends false.
    EXPECT_FALSE(p->winSequence.back());
}

TEST_F(Profile, LevelsFollowTheTableAndNeverLeaveIt) {
    const auto& table = dm->GetPlayerLevelData();
    // The second row is read further down, so a shorter table has to stop the test here.
    ASSERT_GE(table.size(), 2u);
    const int32_t first = table[0].xpRequired, last = table.back().xpRequired;
    const int32_t lastIndex = static_cast<int32_t>(table.size()) - 1;
    struct Case { int32_t xp; int32_t level; };
    // Reaching a threshold exactly already counts as the next level: first - 1 gives 0 and first
    // gives 1. At the top the index stops at the last row, whether the XP is just below its
    // threshold, on it, or at 2000000000, which still fits an int32_t.
    const Case cases[] = {{0, 0}, {first - 1, 0}, {first, 1}, {last - 1, lastIndex}, {last, lastIndex},
                          {2000000000, lastIndex}};
    for (const Case& c : cases) EXPECT_EQ(dm->GetPlayerLevelForXP(c.xp), c.level) << c.xp;
    EXPECT_EQ(dm->GetXPMaxForPlayerLevel(lastIndex + 1), -1);

    dm->AddRewardToPlayerData(T::XP, first, true, UIManager::RewardUIType::Popup, "YOUR REWARDS");
    EXPECT_EQ(p->level, 1);
    // The row index equals the level: at level 1 the goal is the threshold in row 1.
    EXPECT_EQ(dm->levelXPMax, table[1].xpRequired);
    // Asking with true also clears the flag, which is why the next question gets false.
    EXPECT_TRUE(dm->IsPlayerLevelUpgraded(true));
    EXPECT_FALSE(dm->IsPlayerLevelUpgraded(false));
    ASSERT_EQ(UIManager::Instance()->rewardsShown.size(), 1u);
    EXPECT_GT(dm->buildingCheckCount, 0);

    const int gold = p->gold;
    dm->AddLevelUpReward();
    dm->AddLevelUpReward();  // never twice in succession
    // The gold rises by one reward although AddLevelUpReward ran twice, and the amount comes from
    // the row of the level just reached.
    EXPECT_EQ(p->gold, gold + table[1].levelUpReward[0].count);
    EXPECT_EQ(UIManager::Instance()->rewardsShown.back().headerText, "LEVEL UP REWARD");

    // Beyond the table: the last level, and its reads stay inside.
    dm->AddRewardToPlayerData(T::XP, 2000000000 - p->xp, true, UIManager::RewardUIType::None, "");
    EXPECT_EQ(p->level, lastIndex);
    EXPECT_EQ(dm->levelXPMax, last);
    dm->AddLevelUpReward();
}

TEST_F(Profile, QuantitiesAndInventory) {
    // CurrencyAdd returns the new total, not the amount added: 0 + 5 = 5, then 5 + 2 = 7.
    EXPECT_EQ(p->CurrencyAdd(T::Wood, 5), 5);
    EXPECT_EQ(p->CurrencyAdd(T::Wood, 2), 7);
    EXPECT_EQ(p->GetCurrencyQty(T::Wood), 7);
    // The second add has to raise the existing Wood entry; a second entry for the same item would
    // split its quantity.
    EXPECT_EQ(std::count_if(p->resourcesCollected.begin(), p->resourcesCollected.end(),
                            [](const CollectableQty& e) { return e.Item == T::Wood; }), 1);
    EXPECT_EQ(p->CurrencyDeduct(T::GOLD, 10), -10);  // deductions are not clamped
    // The map form adds each pair, and these two kinds end up in fields of their own.
    p->CurrencyAdd(std::map<T, int32_t>{{T::GEMS, 4}, {T::TROPHIES, 2}});
    EXPECT_EQ(p->gem, 4);
    EXPECT_EQ(p->trophies, 2);
    // Holding exactly the amount is enough, as with 7 of 7; asking for 8 fails.
    EXPECT_TRUE(dm->AreItemsAvailableInInventory({{T::Wood, 7}, {T::GEMS, 4}}));
    EXPECT_FALSE(dm->AreItemsAvailableInInventory({{T::Wood, 8}}));

    dm->AddRewardToPlayerData(T::LOOTBOX_SMALL, 1, false, UIManager::RewardUIType::None, "");
    // The lootbox screen gets its badge even though no reward popup was asked for.
    EXPECT_TRUE(AttentionPointList::Instance()->IsScreenRegistered(UIManager::Screen::REWARDS_LOOTBOX));
}

TEST_F(Profile, DictionaryRewardsStoreOnceAndOpenOnePopup) {
    const int32_t firstLevelXp = dm->GetPlayerLevelData()[0].xpRequired;
    const int gold = p->gold, stores = dm->playerDataStoreCount, checks = dm->buildingCheckCount;
    dm->AddRewardToPlayerData(std::map<T, int32_t>{{T::GOLD, 50}, {T::XP, firstLevelXp}, {T::LOOTBOX_SMALL, 1}},
                              UIManager::RewardUIType::Popup, "CHEST");
    EXPECT_EQ(p->gold, gold + 50);
    EXPECT_EQ(p->GetCurrencyQty(T::LOOTBOX_SMALL), 1);
    EXPECT_EQ(p->level, 1);
    EXPECT_TRUE(dm->IsPlayerLevelUpgraded(false));
    EXPECT_TRUE(AttentionPointList::Instance()->IsScreenRegistered(UIManager::Screen::REWARDS_LOOTBOX));
    // The map is handled as one grant: one store, one building check and one popup for three
    // rewards, where handling it entry by entry would give three of each.
    EXPECT_EQ(dm->playerDataStoreCount, stores + 1);
    EXPECT_EQ(dm->buildingCheckCount, checks + 1);
    EXPECT_EQ(StoredProfile()["gold"], gold + 50);
    UIManager* ui = UIManager::Instance();
    ASSERT_EQ(ui->rewardsShown.size(), 1u);
    EXPECT_EQ(ui->rewardsShown[0].rewards.size(), 3u);
    EXPECT_EQ(ui->rewardsShown[0].headerText, "CHEST");
    ASSERT_NE(ui->GetForegroundScreen(), nullptr);
    EXPECT_EQ(ui->GetForegroundScreen()->screenID, UIManager::Screen::REWARD_CLAIM_POPUP);
}

TEST(ProfileRecords, ChallengeProgress) {
    eng::TestDriver app;
    UIManager::Instance();  // as the game's start does, right after the data service
    using C = Challenge::Type;
    // Two PLAY_COUNT entries with targets 2 and 1 let a single event complete one and merely
    // advance the other. The flag after the type says whether amounts add up.
    std::vector<ChallengeDetail> list(4);
    list[0] = {C::PLAY_COUNT, true, 2, {T::GOLD, 10}};
    list[1] = {C::PLAY_COUNT, true, 1, {T::GOLD, 10}};
    list[2] = {C::TOKEN_KILLS, false, 5, {T::GOLD, 10}};
    list[3] = {C::WATCH_AD, true, 1, {T::GOLD, 10}};
    std::vector<ChallengeProgress> progress(3);  // shorter than the list: the last one is skipped

    // The return value says whether something completed in this call, not whether something
    // advanced.
    EXPECT_TRUE(Challenge::UpdateProgress(C::PLAY_COUNT, 1, list, progress));  // both advance; [1] completes
    EXPECT_EQ(progress[0].count, 1);
    EXPECT_TRUE(progress[1].isComplete);
    EXPECT_TRUE(AttentionPointList::Instance()->IsScreenRegistered(UIManager::Screen::DAILY_CHALLENGES));
    EXPECT_FALSE(Challenge::UpdateProgress(C::TOKEN_KILLS, 3, list, progress));
    EXPECT_FALSE(Challenge::UpdateProgress(C::TOKEN_KILLS, 0, list, progress));  // not cumulative: drops to 0
    EXPECT_EQ(progress[2].count, 0);
    // A challenge that is not cumulative takes the reported amount as its count: 3, then 0, then 9
    // cut to 5. The 9 reaches the target, so this call returns true.
    EXPECT_TRUE(Challenge::UpdateProgress(C::TOKEN_KILLS, 9, list, progress));
    EXPECT_EQ(progress[2].count, 5);  // capped at the target
    // With [1] complete and claimed, the next true can come from [0] alone, which goes from 1 to
    // its target of 2.
    progress[1].isClaimed = true;
    EXPECT_TRUE(Challenge::UpdateProgress(C::PLAY_COUNT, 1, list, progress));  // [0] completes now
    EXPECT_FALSE(Challenge::UpdateProgress(C::WATCH_AD, 1, list, progress));
    // An empty list with three progress entries has nothing to match, so nothing completes.
    EXPECT_FALSE(Challenge::UpdateProgress(C::PLAY_COUNT, 1, {}, progress));

    EXPECT_EQ(list[1].GetDescription(), "PLAY A GAME");
    // A target of 1 has its own wording. For larger targets the {0} stays in the returned text, so
    // the number has to be filled in by the caller.
    EXPECT_EQ(list[0].GetDescription(), "PLAY LUDO GAME {0} TIMES");
}

TEST_F(Profile, LoadSceneRunsOneLoadAtATime) {
    int built = 0;
    // Both builders raise the same counter, so built == 1 shows that one load ran and the active
    // scene's name shows which.
    eng::SceneManager::Register("TestA", [&](eng::Node&) { ++built; });
    eng::SceneManager::Register("TestB", [&](eng::Node&) { ++built; });
    // Starts from a paused game: LoadScene has to set the time scale back to 1 at once, before the
    // new scene is built.
    eng::Time::timeScale = 0;
    dm->LoadScene("TestA");
    dm->LoadScene("TestB");  // same frame: ignored
    EXPECT_EQ(eng::Time::timeScale, 1.f);
    EXPECT_TRUE(dm->isSceneLoading);
    app->Step(0.1);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "TestA");
    EXPECT_FALSE(dm->isSceneLoading);
    EXPECT_EQ(UIManager::Instance()->sceneSwitchCount, 1);
    dm->LoadScene("Nowhere");
    EXPECT_TRUE(app->LogContains("no scene named 'Nowhere'", eng::Log::Level::Error));
    // The flag has to drop after a failed load as well. LoadScene ignores calls while it is up, so
    // a flag left set would block later scene changes.
    EXPECT_FALSE(dm->isSceneLoading);
}
