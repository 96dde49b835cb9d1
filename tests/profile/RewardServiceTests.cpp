// Daily rewards, store purchases and rewarded-advert rewards of the data service, with a clock the
// tests move and an advert service the tests answer for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "backend/AnalyticsCtr.h"
#include "backend/Localization.h"
#include "engine/core/Clock.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "profile/ProfileDate.h"
#include "profile/RewardedAdProvider.h"
#include "world/StageDataHandler.h"

using T = Collectable::Type;
using Status = RewardedAdProvider::AdPlayStatus;

namespace {

// An advert service that keeps the last request's completion for the test to answer.
class FakeAds : public eng::Behaviour, public RewardedAdProvider {
    ENG_CLASS(FakeAds, Behaviour)
public:
    bool ready = true;
    int requests = 0;
    Completion pending;
    bool adStatusRewarded() const override { return ready; }
    // One completion is held at a time. A second request before Finish replaces the first, whose
    // completion then does not run.
    void ShowRewardedVideo(Completion actionOnComplete, const std::string&) override {
        ++requests;
        pending = std::move(actionOnComplete);
    }
    void Finish() {
        // The completion is taken out and the slot emptied before it is called. A completion that
        // requests another advert can then store its successor without having it wiped, and a
        // second Finish does not answer the same request twice. A moved-from std::function has an
        // unspecified state, hence the explicit nullptr.
        Completion done = std::move(pending);
        pending = nullptr;
        // Calling an empty std::function throws, so Finish does nothing when no request is
        // waiting.
        if (done) done(Status::Finished);
    }
};

// Counts rise by one from the base: GoldList(101, 7) holds 101 to 107. With the bases used below
// no amount occurs twice, so the gold paid tells both the list and the position.
std::vector<CollectableQty> GoldList(int base, int n) {
    std::vector<CollectableQty> list;
    for (int i = 0; i < n; ++i) list.emplace_back(T::GOLD, base + i);
    return list;
}

// Changes the time zone of the whole process for the life of the object and restores it on
// destruction, also when a failed ASSERT leaves the test early.
struct TimeZone {
    std::string saved;
    bool had = false;
    explicit TimeZone(const char* tz) {
        const char* old = std::getenv("TZ");
        // An unset TZ and an empty one mean different things to the C library, so whether it
        // existed is remembered apart from its text. The text is copied before setenv, which may
        // invalidate the pointer that getenv returned.
        had = old != nullptr;
        if (had) saved = old;
        setenv("TZ", tz, 1);
        // Makes the C library read TZ again; the destructor does the same after restoring it.
        tzset();
    }
    ~TimeZone() {
        if (had) setenv("TZ", saved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
};

// Central European time with its rules (last Sunday of March 02:00 -> 03:00, last Sunday of
// October 03:00 -> 02:00), as a rule text so it does not depend on installed zone files.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

}  // namespace

// A launched game whose configuration has a known reward schedule (initial 1..7 gold, then cycle
// lists of 101.., 201.., 301.., 401.. gold), a store and one WATCH_AD challenge, and whose toasts,
// shown rewards and requested screens are recorded.
class RewardServices : public ProfileFixture {
protected:
    struct Toast { std::string text; DataManager::ToastKind kind; };
    // These four lists are filled by the listeners that Configure registers, in the order the
    // events arrive.
    std::vector<Toast> toasts;
    std::vector<DataManager::RewardsGranted> shown;
    std::vector<std::pair<UIManagerTypes::Screen, int32_t>> screens;
    // The flag and the reward passed on by each rewardedAdCompleted event.
    std::vector<std::pair<bool, CollectableQty>> adEnds;

    void SetUp() override {
        // The base fixture has to run first, since Configure writes through dm and p.
        ProfileFixture::SetUp();
        Configure();
    }
    void Configure() {
        GlobalData& g = dm->globalData;
        g.dailyRewardInitial = GoldList(1, 7);
        g.dailyRewardRW1 = GoldList(101, 7);
        g.dailyRewardRW2 = GoldList(201, 7);
        g.dailyRewardRW3 = GoldList(301, 7);
        g.dailyRewardRW4 = GoldList(401, 7);
        g.storeItems.clear();
        auto item = [](const char* title, CollectableQty cost, std::vector<CollectableQty> rewards) {
            StoreItem s;
            s.title = title;
            s.cost = cost;
            s.rewards = std::move(rewards);
            return s;
        };
        // A product id is the position in this list as text, so the order matters to
        // StorePurchases: "0" costs 5 gems, "1" real money, "2" 300 gold, and "3" has a price but
        // no rewards.
        g.storeItems.push_back(item("Gold for gems", {T::GEMS, 5}, {{T::GOLD, 500}}));
        g.storeItems.push_back(item("Gems for money", {T::REALMONEY, 199}, {{T::GEMS, 50}}));
        g.storeItems.push_back(item("Dice for gold", {T::GOLD, 300}, {{T::Dice_Dark, 1}, {T::GEMS, 2}}));
        g.storeItems.push_back(item("Nothing", {T::GOLD, 10}, {}));
        ChallengeDetail watch;
        watch.type = Challenge::Type::WATCH_AD;
        watch.target = 3;
        watch.reward = {T::GOLD, 50};
        g.challengeDaily = {watch};
        // One progress entry for the one challenge above. WatchAdProgress reads entry 0, so the
        // two lists have to stay in step.
        p->challengeProgressDaily.assign(1, ChallengeProgress());
        dm->messageToast.Add("test.toast", [this](const std::string& m, DataManager::ToastKind k) { toasts.push_back({m, k}); });
        dm->rewardsGranted.Add("test.shown", [this](const DataManager::RewardsGranted& r) { shown.push_back(r); });
        dm->screenRequested.Add("test.screen", [this](UIManagerTypes::Screen s, int32_t i) { screens.emplace_back(s, i); });
        dm->rewardedAdCompleted.Add("test.ad", [this](bool f, const CollectableQty& r) { adEnds.emplace_back(f, r); });
    }
    // The lists are cleared after the launch, so toasts and rewards that the launch itself raises
    // are not mistaken for those of the test. Screens and advert ends are kept. The schedule, the
    // store and the listeners are then set up again for the launched game.
    void Relaunch(DateTime now) {
        Launch(now);
        toasts.clear();
        shown.clear();
        Configure();
    }
    // A missing entry gives -1, which cannot be confused with a challenge that stands at 0.
    int WatchAdProgress() const { return p->challengeProgressDaily.empty() ? -1 : p->challengeProgressDaily[0].count; }
    static void SetNow(DateTime now) { eng::Clock::SetFixed(now); }
    bool Toasted(const std::string& text) const {
        return std::any_of(toasts.begin(), toasts.end(), [&](const Toast& t) { return t.text == text; });
    }
    // The component lives on a node under the persistent root, and the data service is handed a
    // plain pointer to it. The returned pointer is good until that node is destroyed.
    FakeAds* AddAds() {
        FakeAds* ads = eng::World::PersistentRoot()->CreateChild("test ads")->AddComponent<FakeAds>();
        dm->SetRewardedAdProvider(ads);
        return ads;
    }
    // Returns the names in the order they were recorded. Searching with rfind from position 0 is a
    // "starts with" test, so other events do not disturb the comparisons.
    std::vector<std::string> AdEventNames() const {
        std::vector<std::string> names;
        for (const auto& r : AnalyticsCtr::Instance()->records)
            if (r.eventName.rfind("REWARDED_AD_", 0) == 0) names.push_back(r.eventName);
        return names;
    }
};

// ---------------------------------------------------------------- the schedule

TEST_F(RewardServices, TheScheduleRunsTheInitialListThenRepeatsTheFourCycleLists) {
    struct Case { int claim; int gold; int index; };
    // Claims 0 to 6 use the initial list. From 7 on, take (claim - 7) modulo 28: dividing by 7
    // gives the cycle list and the remainder the index. Claim 34 gives 27, so the fourth list at
    // index 6, 407 gold. The last case is claim 162: 155 modulo 28 is 15, so the third list at
    // index 1, 302 gold.
    const Case cases[] = {{0, 1, 0},   {1, 2, 1},   {2, 3, 2},   {3, 4, 3},   {4, 5, 4},   {5, 6, 5},
                          {6, 7, 6},   {7, 101, 0}, {13, 107, 6}, {14, 201, 0}, {27, 307, 6}, {34, 407, 6},
                          {35, 101, 0}, {7 + 28 * 5 + 15, 302, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.claim);
        const RewardsListAndIndex r = dm->globalData.GetDailyRewardsList(c.claim);
        EXPECT_EQ(r.rewardIndex, c.index);
        // The bounds are ASSERTs because the next check indexes with this value, and a negative
        // index cast to size_t would be enormous.
        ASSERT_GE(r.rewardIndex, 0);
        ASSERT_LT(r.rewardIndex, static_cast<int32_t>(r.rewardsList.size()));
        EXPECT_EQ(r.rewardsList[static_cast<size_t>(r.rewardIndex)], CollectableQty(T::GOLD, c.gold));
    }
}

TEST_F(RewardServices, SuccessiveDailyClaimsPayTheScheduleInOrder) {
    int currencyShown = 0;
    dm->currencyChanged.Add("test.currency", [&] { ++currencyShown; });
    // Nine days cover the seven initial rewards and the step into the first cycle list.
    const int expected[] = {1, 2, 3, 4, 5, 6, 7, 101, 102};
    DateTime day = DateTime::FromParts(2026, 1, 5, 10, 0, 0);
    for (int gold : expected) {
        SCOPED_TRACE(gold);
        SetNow(day);
        // The gain is measured against the amount before the claim, since the gold of earlier days
        // stays in the profile.
        const int before = p->gold;
        dm->ClaimDailyReward(false);
        EXPECT_EQ(p->gold - before, gold);
        day = day.AddDays(1);
    }
    // The counter holds the position of the next claim: claims 0 to 8 are paid, so it stands at 9.
    // The stored profile must agree, or a restart would pay a position again.
    EXPECT_EQ(p->loginBonusClaimID, 9);
    EXPECT_GE(currencyShown, 9);  // the currency bar follows every claim
    EXPECT_EQ(StoredProfile()["loginBonusClaimID"].get<int>(), 9);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().headerText, "YOUR REWARDS");
    EXPECT_EQ(shown.back().rewardUI, UIManagerTypes::RewardUIType::Popup);
    EXPECT_EQ(shown.back().rewards, std::vector<CollectableQty>{CollectableQty(T::GOLD, 102)});
}

// With nothing to grant, the claim must leave both the gold and the position alone, show one kind
// of toast and log a single error. The position matters most: if it advanced, the player would
// lose that day's reward.
TEST_F(RewardServices, AnEmptyScheduleGrantsNothingAndSaysSoOnce) {
    struct Case { const char* name; bool emptyInitial; bool emptyCycle; int claim; };
    const Case cases[] = {{"nothing configured", true, true, 0}, {"past the initial list, no cycle", false, true, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.emptyInitial) dm->globalData.dailyRewardInitial.clear();
        if (c.emptyCycle)
            for (auto* l : {&dm->globalData.dailyRewardRW1, &dm->globalData.dailyRewardRW2, &dm->globalData.dailyRewardRW3,
                            &dm->globalData.dailyRewardRW4})
                l->clear();
        // The lists emptied by the first case are not refilled, so both cases claim against an
        // empty schedule. They differ in the position: 0 lies within the initial list, 7 just past
        // it.
        if (!c.emptyInitial) dm->globalData.dailyRewardInitial.clear();  // the fallback list is the initial one
        p->loginBonusClaimID = c.claim;
        toasts.clear();
        // The log goes back to the launch, so errors are counted before and after, and the
        // difference belongs to this claim.
        const size_t errorsBefore = std::count_if(app->LogLines().begin(), app->LogLines().end(),
                                                  [](const eng::Log::Entry& e) { return e.level == eng::Log::Level::Error; });
        const int gold = p->gold;
        dm->ClaimDailyReward(false);
        EXPECT_EQ(p->gold, gold);
        EXPECT_EQ(p->loginBonusClaimID, c.claim);
        EXPECT_TRUE(Toasted("Rewards Data Not Available"));
        const size_t errorsAfter = std::count_if(app->LogLines().begin(), app->LogLines().end(),
                                                 [](const eng::Log::Entry& e) { return e.level == eng::Log::Level::Error; });
        EXPECT_EQ(errorsAfter - errorsBefore, 1u);
        EXPECT_TRUE(app->LogContains("no daily reward for claim", eng::Log::Level::Error));
        // Still claimable once the configuration has it.
        EXPECT_EQ(p->GetDailyRewardClaimID(), c.claim);
    }
}

// ---------------------------------------------------------------- a player's day

TEST_F(RewardServices, ASecondClaimOnOneDayIsRefusedAndTheNextDayPays) {
    SetNow(DateTime::FromParts(2026, 1, 5, 23, 58, 0));
    dm->ClaimDailyReward(false);
    EXPECT_EQ(p->gold, 1);
    Wait(60);  // 23:59
    // -1 means that nothing can be claimed now. Otherwise the call returns the position that would
    // be paid next.
    EXPECT_EQ(p->GetDailyRewardClaimID(), -1);
    dm->ClaimDailyReward(false);
    EXPECT_EQ(p->gold, 1);
    EXPECT_EQ(p->loginBonusClaimID, 1);
    // The one toast is the refusal. The accepted claim two minutes into the test's clock raised
    // none, as the list has not been cleared since.
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, "Reward Already Claimed!");
    EXPECT_EQ(toasts[0].kind, DataManager::ToastKind::Warning);
    // 23:59:00 plus 61 seconds crosses midnight, so a new day begins only about two minutes after
    // the first claim.
    Wait(61);  // 00:00:01 the next day
    EXPECT_EQ(p->GetDailyRewardClaimID(), 1);
    dm->ClaimDailyReward(false);
    EXPECT_EQ(p->gold, 1 + 2);
    EXPECT_EQ(p->loginBonusClaimID, 2);
}

TEST_F(RewardServices, ADoubledClaimNeedsAFinishedVideoAndCountsIt) {
    // The outcome is passed straight to the handler, so no advert service is needed here.
    for (Status s : {Status::Skipped, Status::Failed}) dm->DailyRewardClaimDouble(s);
    EXPECT_EQ(p->gold, 0);
    EXPECT_EQ(p->loginBonusClaimID, 0);
    EXPECT_EQ(WatchAdProgress(), 0);
    const int watched = dm->rewardedAdsWatched;
    dm->DailyRewardClaimDouble(Status::Finished);
    // Position 0 is worth 1 gold and is paid twice, giving 2. The position still moves on by one,
    // so doubling does not use up the next day's reward.
    EXPECT_EQ(p->gold, 2);
    EXPECT_EQ(p->loginBonusClaimID, 1);
    EXPECT_TRUE(Toasted("Rewards Doubled!"));
    EXPECT_EQ(WatchAdProgress(), 1);
    EXPECT_EQ(dm->rewardedAdsWatched, watched + 1);
}

TEST_F(RewardServices, ClaimsFollowCalendarDaysAcrossDaylightSavingChanges) {
    // Set before the first relaunch and held until the test ends, so the dates below are all
    // converted by the same rules.
    TimeZone berlin(kBerlin);
    struct Step { DateTime now; bool pays; };
    struct Case { const char* name; std::vector<Step> steps; };
    // Counting 24 elapsed hours would go wrong both ways: it would refuse the claim 40 minutes
    // after the first, and it would pay twice on the day with 25 hours. The cases also have to run
    // in date order, because claims survive a relaunch and a clock behind the last claim is
    // refused.
    const Case cases[] = {
        // 29 March 2026 has 23 hours.
        {"spring forward",
         {{DateTime::FromParts(2026, 3, 28, 23, 30), true},
          {DateTime::FromParts(2026, 3, 29, 0, 10), true},   // 40 minutes later, the next day
          {DateTime::FromParts(2026, 3, 29, 23, 50), false},  // 22 h 40 min later, the same day
          {DateTime::FromParts(2026, 3, 30, 0, 5), true}}},
        // 25 October 2026 has 25 hours: 24 h 20 min after its first minutes it is still that day.
        {"fall back",
         {{DateTime::FromParts(2026, 10, 25, 0, 30), true},
          {DateTime::FromParts(2026, 10, 25, 23, 50), false},
          {DateTime::FromParts(2026, 10, 26, 0, 1), true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch(c.steps.front().now);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.now.ToString());
            SetNow(s.now);
            // Claims carry over from earlier steps and cases, so the step is judged by the change
            // and not by the total.
            const int claims = p->loginBonusClaimID;
            dm->ClaimDailyReward(false);
            EXPECT_EQ(p->loginBonusClaimID, claims + (s.pays ? 1 : 0));
            EXPECT_EQ(Toasted("Reward Already Claimed!"), !s.pays);
            // Toasted searches the whole list, so a refusal left over from one step would be seen
            // again in the next.
            toasts.clear();
        }
    }
}

TEST_F(RewardServices, AClockSetBackNeverPaysTwiceAndKeepsTheClaimsMade) {
    SetNow(DateTime::FromParts(2026, 1, 10, 9, 0, 0));
    dm->ClaimDailyReward(false);
    ASSERT_EQ(p->loginBonusClaimID, 1);
    // The time of the claim is kept to show that the restart with an earlier clock does not
    // rewrite it. Were it moved back to 8 January, the claim on the evening of the 10th would look
    // like one on a new day and pay again.
    const std::string claimedAt = p->dtLoginBonusClaimedStr;
    // Back into the previous day, then further back across a restart.
    SetNow(DateTime::FromParts(2026, 1, 9, 12, 0, 0));
    dm->ClaimDailyReward(false);
    EXPECT_EQ(p->gold, 1);
    EXPECT_TRUE(Toasted("Reward Already Claimed!"));
    // A restart makes the profile come back from storage, so the refusal has to rest on the stored
    // claim time and not on something remembered in memory.
    Relaunch(DateTime::FromParts(2026, 1, 8, 12, 0, 0));
    EXPECT_EQ(p->loginBonusClaimID, 1);
    EXPECT_EQ(p->dtLoginBonusClaimedStr, claimedAt);
    EXPECT_EQ(p->GetDailyRewardClaimID(), -1);
    dm->ClaimDailyReward(false);
    EXPECT_EQ(p->gold, 1);
    // Back to the claim's own day, later: still refused. The next day pays the next position.
    SetNow(DateTime::FromParts(2026, 1, 10, 22, 0, 0));
    dm->ClaimDailyReward(false);
    EXPECT_EQ(p->gold, 1);
    SetNow(DateTime::FromParts(2026, 1, 11, 8, 0, 0));
    dm->ClaimDailyReward(false);
    // Of the five later attempts, just the one on 11 January pays, and it pays position 1, which
    // is 2 gold. The refused claims did not use up a position.
    EXPECT_EQ(p->gold, 1 + 2);
    EXPECT_EQ(p->loginBonusClaimID, 2);
}

// ---------------------------------------------------------------- the store

TEST_F(RewardServices, StorePurchases) {
    struct Case {
        const char* name;
        const char* productId;
        int gems, gold;                // owned before
        int gemsAfter, goldAfter;
        const char* toast;             // nullptr: none
        const char* event;             // self-server event, nullptr: none
    };
    // The refused ids start with 9 gems and 9 gold, enough for item "0" at 5 gems, so an id such
    // as "abc", "0x" or an empty one that was read as 0 would show up as a purchase. "4" is one
    // past the last of the four items. Item "3" costs 10 gold, more than the 9 owned, yet is
    // reported as unavailable: having nothing to grant is judged before the price.
    const Case cases[] = {
        {"price equals what is owned", "0", 5, 0, 0, 500, nullptr, "BuyStoreItem"},
        {"one short", "0", 4, 0, 4, 0, "Not enough", "NoBuyLowCur"},
        {"a list of rewards", "2", 0, 300, 2, 0, nullptr, "BuyStoreItem"},
        {"real money changes nothing", "1", 0, 0, 0, 0, nullptr, nullptr},
        {"past the catalogue", "4", 9, 9, 9, 9, "This item is not available.", nullptr},
        {"not a number", "abc", 9, 9, 9, 9, "This item is not available.", nullptr},
        {"negative", "-1", 9, 9, 9, 9, "This item is not available.", nullptr},
        {"trailing text", "0x", 9, 9, 9, 9, "This item is not available.", nullptr},
        {"empty", "", 9, 9, 9, 9, "This item is not available.", nullptr},
        {"huge", "99999999999999999999999", 9, 9, 9, 9, "This item is not available.", nullptr},
        {"grants nothing", "3", 9, 9, 9, 9, "This item is not available.", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both amounts are set afresh for the case, so it does not depend on what earlier
        // purchases left.
        p->gem = c.gems;
        p->gold = c.gold;
        toasts.clear();
        // Emptied so that the counts below cover this purchase alone.
        AnalyticsCtr::Instance()->records.clear();
        dm->StoreItemPurchase(c.productId);
        EXPECT_EQ(p->gem, c.gemsAfter);
        EXPECT_EQ(p->gold, c.goldAfter);
        if (c.toast) {
            ASSERT_EQ(toasts.size(), 1u);
            // A part of the text is enough here, since the "Not enough" toast goes on to name a
            // currency.
            EXPECT_NE(toasts[0].text.find(c.toast), std::string::npos) << toasts[0].text;
            EXPECT_EQ(toasts[0].kind, DataManager::ToastKind::Normal);
        } else {
            EXPECT_TRUE(toasts.empty());
        }
        // Both names are looked up in every case: the expected one must occur once and the other
        // not at all, which also covers the cases that expect no event.
        for (const char* name : {"BuyStoreItem", "NoBuyLowCur"})
            EXPECT_EQ(AnalyticsCtr::Instance()->Find(name).size(), c.event && std::string(c.event) == name ? 1u : 0u) << name;
    }
    EXPECT_EQ(p->GetCurrencyQty(T::Dice_Dark), 1);
    // The live profile holds 9 gems by now, set by the last cases. The stored 2 therefore shows
    // that the refused purchases did not save.
    EXPECT_EQ(StoredProfile()["gem"].get<int>(), 2);  // stored by the last purchase made (the list of rewards)
}

TEST_F(RewardServices, APurchaseShowsWhatItGrantsAndNamesItsFirstKind) {
    // Exactly the price of item "0", which grants gold.
    p->gem = 5;
    dm->StoreItemPurchase("0");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().headerText, "PURCHASE SUCCESSFUL");
    EXPECT_EQ(shown.back().rewardUI, UIManagerTypes::RewardUIType::Popup);
    const auto buys = AnalyticsCtr::Instance()->Find("BuyStoreItem");
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0].param1, "GOLD");
    EXPECT_EQ(buys[0].param2, "");
}

TEST_F(RewardServices, ANotEnoughToastNamesTheCurrency) {
    // The profile starts without the 5 gems that item "0" costs, so the purchase is refused.
    dm->StoreItemPurchase("0");
    ASSERT_EQ(toasts.size(), 1u);
    // The placeholder must have been filled in. The currency's name is taken from Localization, so
    // the check does not depend on the wording of one language.
    EXPECT_EQ(toasts[0].text.find("{0}"), std::string::npos) << toasts[0].text;
    EXPECT_NE(toasts[0].text.find(Localization::GetCurrencyName(T::GEMS)), std::string::npos) << toasts[0].text;
}

// ---------------------------------------------------------------- rewarded adverts

TEST_F(RewardServices, AGoldAdvertPaysFrom80To199) {
    // A fixed seed makes the draws repeatable. With 120 possible amounts and 3000 draws, an amount
    // comes up about 25 times on average, so both ends of the range can be expected to appear.
    eng::Random::Seed(11);
    // The start values lie outside the range on the far sides, so the first draw replaces both.
    int lo = 1000, hi = 0;
    for (int i = 0; i < 3000; ++i) {
        const int n = dm->GetAvailableRewardCountFromAds(T::GOLD);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
    }
    EXPECT_EQ(lo, 80);
    EXPECT_EQ(hi, 199);
    for (T other : {T::GEMS, T::LIFE, T::XP, T::NONE}) EXPECT_EQ(dm->GetAvailableRewardCountFromAds(other), 0);
}

TEST_F(RewardServices, AFinishedAdvertGrantsItsRewardAndAdvancesWatchAd) {
    // An asked count of -1 stands for an amount drawn when the video ends; that case uses the
    // overload taking just a kind. The request event then has no count in its name, while the
    // fixed reward's name ends in _3.
    struct Case { const char* name; CollectableQty asked; bool fixed; const char* requested; };
    const Case cases[] = {{"gold, count drawn at the end", {T::GOLD, -1}, false, "REWARDED_AD_REQUESTED_FOR_GOLD"},
                          {"a fixed reward", {T::GEMS, 3}, true, "REWARDED_AD_REQUESTED_FOR_GEMS_3"}};
    FakeAds* ads = AddAds();
    int progress = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsCtr::Instance()->records.clear();
        shown.clear();
        const int before = p->GetCurrencyQty(c.asked.Item);
        const int watched = dm->rewardedAdsWatched;
        if (c.fixed) dm->GetRewardFromAdFor(c.asked);
        else dm->GetRewardFromAdFor(c.asked.Item);
        EXPECT_EQ(p->GetCurrencyQty(c.asked.Item), before);  // nothing until the video ends
        ads->Finish();
        // The drawn amount is not known beforehand, so it is measured from the profile. The event
        // name, the shown reward and the completion event must then all report this same number.
        const int granted = p->GetCurrencyQty(c.asked.Item) - before;
        if (c.fixed) {
            EXPECT_EQ(granted, c.asked.count);
        } else {
            EXPECT_GE(granted, 80);
            EXPECT_LE(granted, 199);
        }
        const std::string item = Collectable::TypeName(c.asked.Item);
        // The request comes first and the finished video second, with nothing else between or
        // after. The fixed case ends with REWARDED_AD_WATCHED_FOR_GEMS_3.
        EXPECT_EQ(AdEventNames(), (std::vector<std::string>{c.requested, "REWARDED_AD_WATCHED_FOR_" + item + "_" + std::to_string(granted)}));
        for (const auto& r : AnalyticsCtr::Instance()->records)
            if (r.eventName.rfind("REWARDED_AD_", 0) == 0) {
                EXPECT_TRUE(r.uploadNow) << r.eventName;
            }
        // The count runs on across both cases; two videos stay below the challenge's target of 3.
        EXPECT_EQ(WatchAdProgress(), ++progress);
        EXPECT_EQ(dm->rewardedAdsWatched, watched + 1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].rewards, std::vector<CollectableQty>{CollectableQty(c.asked.Item, granted)});
        EXPECT_EQ(shown[0].rewardUI, UIManagerTypes::RewardUIType::Popup);
        ASSERT_FALSE(adEnds.empty());
        EXPECT_TRUE(adEnds.back().first);
        // Listeners receive the amount granted, not the -1 that was asked for.
        EXPECT_EQ(adEnds.back().second, CollectableQty(c.asked.Item, granted));
    }
    EXPECT_EQ(StoredProfile()["gem"].get<int>(), 3);
}

TEST_F(RewardServices, TicketAndLootboxAdvertsPayTheLastUnlockedStagesAmounts) {
    // A plain pointer into an object the handler holds. It must not be used after the reset near
    // the end of this test.
    StageData* stage = StageDataHandler::Instance()->stageDataLastUnlocked.get();
    ASSERT_NE(stage, nullptr);  // the built-in first stage
    // Two different amounts, so a mix-up between tickets and lootboxes would be noticed.
    stage->adRewardRoulette = 3;
    stage->adRewardLootbox = 2;
    // RewardUIType::None means that no rewardsGranted event is expected: tickets are reported
    // through rewardedAdCompleted alone, whereas lootboxes raise both.
    struct Case { T kind; int count; UIManagerTypes::RewardUIType shownAs; };
    const Case cases[] = {{T::ROULETTE_TICKET, 3, UIManagerTypes::RewardUIType::None},
                          {T::LOOTBOX_SMALL, 2, UIManagerTypes::RewardUIType::Popup},
                          {T::LOOTBOX_MEDIUM, 2, UIManagerTypes::RewardUIType::Popup},
                          {T::LOOTBOX_LARGE, 2, UIManagerTypes::RewardUIType::Popup}};
    FakeAds* ads = AddAds();
    for (const Case& c : cases) {
        SCOPED_TRACE(Collectable::TypeName(c.kind));
        EXPECT_EQ(dm->GetAvailableRewardCountFromAds(c.kind), c.count);
        shown.clear();
        adEnds.clear();
        dm->GetRewardFromAdFor(c.kind);
        ads->Finish();
        EXPECT_EQ(p->GetCurrencyQty(c.kind), c.count);
        EXPECT_EQ(shown.size(), c.shownAs == UIManagerTypes::RewardUIType::None ? 0u : 1u);
        if (!shown.empty()) {
            EXPECT_EQ(shown[0].rewardUI, c.shownAs);
        }
        // The roulette hears of its tickets (to refresh its spin button and spin them).
        ASSERT_EQ(adEnds.size(), 1u);
        EXPECT_EQ(adEnds[0].second, CollectableQty(c.kind, c.count));
    }
    // Without a stage an advert for them grants nothing.
    StageDataHandler::Instance()->stageDataLastUnlocked.reset();
    // The amount is looked up from the stage, so without one it is 0 and the handler logs an error
    // instead of granting.
    EXPECT_EQ(dm->GetAvailableRewardCountFromAds(T::ROULETTE_TICKET), 0);
    dm->GetRewardFromAdFor(T::ROULETTE_TICKET);
    // This is harmless whether or not the request reached the advert service, because Finish
    // ignores an empty slot.
    ads->Finish();
    // The 3 tickets are those from the first case; nothing was added.
    EXPECT_EQ(p->GetCurrencyQty(T::ROULETTE_TICKET), 3);
    EXPECT_TRUE(app->LogContains("has nothing to grant", eng::Log::Level::Error));
}

TEST_F(RewardServices, ASkippedOrFailedAdvertGrantsNothing) {
    for (Status s : {Status::Skipped, Status::Failed}) {
        SCOPED_TRACE(static_cast<int>(s));
        AnalyticsCtr::Instance()->records.clear();
        for (const CollectableQty& asked : {CollectableQty(T::GOLD, -1), CollectableQty(T::GEMS, 4)}) {
            // The pending reward is set by hand and the outcome passed in directly. No request is
            // made, which is why the recorded names contain the two cancellations and no REQUESTED
            // event.
            dm->rewardedAdCurrency = asked;
            dm->GetRewardFromAd(s);
        }
        EXPECT_EQ(p->gold, 0);
        EXPECT_EQ(p->gem, 0);
        EXPECT_EQ(WatchAdProgress(), 0);
        EXPECT_EQ(dm->rewardedAdsWatched, 0);
        EXPECT_TRUE(shown.empty());
        // As with requests, the count appears in the name when it is fixed and is left out when it
        // is -1.
        EXPECT_EQ(AdEventNames(), (std::vector<std::string>{"REWARDED_AD_CANCELED_FOR_GOLD", "REWARDED_AD_CANCELED_FOR_GEMS_4"}));
    }
}

TEST_F(RewardServices, WithoutAnAdvertServiceTheRequestSaysAdUnavailable) {
    // No test sets up an advert service unless it calls AddAds, so the request has nobody to go
    // to. The player is told, and the WATCH_AD challenge does not advance.
    dm->GetRewardFromAdFor(T::GOLD);
    EXPECT_TRUE(Toasted("Ad Unavailable"));
    EXPECT_EQ(p->gold, 0);
    EXPECT_EQ(WatchAdProgress(), 0);
}

TEST_F(RewardServices, AnAdvertServiceThatIsGoneIsForgotten) {
    FakeAds* ads = AddAds();
    ASSERT_EQ(dm->GetRewardedAdProvider(), ads);
    // The data service holds a pointer to a component that is about to go away. The step gives the
    // world a frame to remove the node, after which the service must answer null instead of the
    // old address. The local pointer is not to be used from here on either.
    ads->GetNode()->Destroy();
    app->Step(0.05);
    EXPECT_EQ(dm->GetRewardedAdProvider(), nullptr);
    dm->GetRewardFromAdFor(T::GOLD);
    EXPECT_TRUE(Toasted("Ad Unavailable"));
}

TEST_F(RewardServices, ALifeFromAnAdvertOpensTheMatchSetup) {
    FakeAds* ads = AddAds();
    // With no lives left, the advert brings the count to exactly 1, and the player is sent on to
    // set up the match that the missing life had prevented.
    p->life = 0;
    dm->GetRewardFromAdFor(CollectableQty(T::LIFE, 1));
    ads->Finish();
    EXPECT_EQ(p->life, 1);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].first, UIManagerTypes::Screen::SinglePlayerPlayConfirm);
    EXPECT_EQ(screens[0].second, -1);
}

// ---------------------------------------------------------------- timer, broadcast, accessors

TEST_F(RewardServices, TimerAndBroadcastListenersAreRegisteredOnce) {
    int ticks = 0;
    dm->TimerSecondListenerAdd("test.tick", [&] { ++ticks; });
    dm->TimerSecondListenerAdd("test.tick", [&] { ++ticks; });
    app->Step(3.0);
    // Three seconds hold two or three ticks, depending on where in a second the timer stands at
    // the start. If adding the same name twice kept both listeners, there would be at least four.
    EXPECT_GE(ticks, 2);
    EXPECT_LE(ticks, 3);  // once a second, however often it was added
    // Game time: a paused game (time scale 0) does not tick.
    eng::Time::timeScale = 0;
    int at = ticks;
    app->Step(2.5);
    EXPECT_EQ(ticks, at);
    eng::Time::timeScale = 1;
    app->Step(1.2);  // the wait goes on where it stopped
    // The part of a second left from before the pause counts as well, so 1.2 s can bring one tick
    // or two.
    EXPECT_GE(ticks, at + 1);
    EXPECT_LE(ticks, at + 2);
    at = ticks;
    // The listener captures a local variable by reference and is removed while that variable still
    // exists.
    dm->TimerSecondListenerRemove("test.tick");
    app->Step(2.0);
    EXPECT_EQ(ticks, at);

    std::vector<std::string> heard;
    dm->BroadcastListenerAdd("b", [&](const std::string& m, DataManager::BroadcastSourceType, int32_t id) { heard.push_back("b:" + m + std::to_string(id)); });
    // This listener appends the source type and the others the id, so one broadcast checks both
    // arguments.
    dm->BroadcastListenerAdd("a", [&](const std::string& m, DataManager::BroadcastSourceType t, int32_t) { heard.push_back("a:" + m + std::to_string(int(t))); });
    dm->BroadcastListenerAdd("b", [&](const std::string& m, DataManager::BroadcastSourceType, int32_t id) { heard.push_back("b2:" + m + std::to_string(id)); });
    dm->Broadcast("hi", DataManager::BroadcastSourceType::Character, 7);
    // "b" was registered twice and answers once, with the second function: a repeated name
    // replaces the listener. Character has the value 2, which gives "a:hi2", and the id 7 gives
    // "b2:hi7".
    EXPECT_EQ(heard, (std::vector<std::string>{"a:hi2", "b2:hi7"}));
    dm->BroadcastListenerRemove("a");
    heard.clear();
    dm->Broadcast("x", DataManager::BroadcastSourceType::Screen, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"b2:x1"}));
}

TEST_F(RewardServices, SmallAccessors) {
    dm->SetHomeAction(SceneController::BaseAction::PlayLastUnlockedMine);
    // Passing false reads the action and leaves it in place. Passing true returns it and clears
    // it, so the read after that finds NONE.
    EXPECT_EQ(dm->GetHomeAction(false), SceneController::BaseAction::PlayLastUnlockedMine);
    EXPECT_EQ(dm->GetHomeAction(true), SceneController::BaseAction::PlayLastUnlockedMine);
    EXPECT_EQ(dm->GetHomeAction(false), SceneController::BaseAction::NONE);

    // There is one avatar for two bots. Bot 0 uses it; bot 1 is created with 5, past the end of
    // the avatar list; 2 and -1 lie outside the list of bots. Those three give null instead of
    // reading out of bounds.
    dm->gameAssetData.botAvatars = {"UI/RoundedRect"};
    dm->globalData.bots = {FriendData::Create(0, 0, "A"), FriendData::Create(1, 5, "B")};
    EXPECT_NE(dm->BotIconGet(0), nullptr);
    for (int id : {1, 2, -1}) EXPECT_EQ(dm->BotIconGet(id), nullptr) << id;

    StageGroupData group;
    group.stageEntries.resize(3);
    group.stageEntries[2].stageName = "third";
    // The first group is empty and the second has three entries, so a result of size 3 shows that
    // the group number of the last unlocked stage picked the list.
    dm->globalData.stageGroupData = {StageGroupData(), group};
    p->lastUnlockedStageID = StageID(1, 0);
    ASSERT_EQ(dm->GetStageEntry().size(), 3u);
    EXPECT_EQ(dm->GetStageEntry()[2].stageName, "third");
    // One below and one above the valid group numbers 0 and 1.
    for (int g : {-1, 2}) {
        p->lastUnlockedStageID = StageID(g, 0);
        EXPECT_TRUE(dm->GetStageEntry().empty()) << g;
    }
}

TEST_F(RewardServices, InGameCollectionDataIsThatOfTheLastPlayedLevel) {
    StageDataHandler* stages = StageDataHandler::Instance();
    auto stage = std::make_shared<StageData>();
    // Of the two levels only the second is given collection data, so the result shows which level
    // was read.
    stage->levels.resize(2);
    InGameCollectionSpawner shells;
    shells.collectionItem = T::SeaShell;
    shells.collectionCap = 4;
    stage->levels[1].InGameCollectionData = {shells};
    // The handler and the test share this object, so clearing its levels further down is seen by
    // the data service at once.
    stages->stageDataLastUnlocked = stage;
    dm->lastPlayedLevel = 1;
    ASSERT_EQ(dm->GetInGameCollectionData().size(), 1u);
    EXPECT_EQ(dm->GetInGameCollectionData()[0].collectionItem, T::SeaShell);
    // A level that exists but collects nothing gives an empty list.
    dm->lastPlayedLevel = 0;
    EXPECT_TRUE(dm->GetInGameCollectionData().empty());
    // With no levels left, even level 0 is out of range, and the lookup must check that before
    // indexing.
    stage->levels.clear();
    EXPECT_TRUE(dm->GetInGameCollectionData().empty());
    // The handler lets go of the stage here, though the test's own pointer keeps the object alive.
    // Having no stage is the last of the three ways to get an empty result.
    stages->stageDataLastUnlocked.reset();
    EXPECT_TRUE(dm->GetInGameCollectionData().empty());
}
