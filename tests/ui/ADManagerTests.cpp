// The advert service as the reward services use it: the data service asks it for rewarded videos,
// only a finished video reaches the requester (once), and what the data says reaches the screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "backend/AnalyticsCtr.h"
#include "engine/app/ReviewShots.h"
#include "engine/app/TestDriver.h"
#include "engine/core/Templates.h"
#include "engine/ui/Image.h"
#include "profile/DataManager.h"
#include "services/ADManager.h"
#include "tests/profile/ProfileFixture.h"
#include "ui/HUDCurrency.h"
#include "ui/KestruneBridgeCtr.h"
#include "ui/ToastMessageCtr.h"
#include "ui/UIManager.h"
#include "ui/UiTemplates.h"

using T = Collectable::Type;
using Status = ADManager::AdPlayStatus;

namespace {

// The game's start: the screen manager with the data service, then the advert service.
class Adverts : public ProfileFixture {
protected:
    ADManager* ads = nullptr;
    // The templates are registered before the base set-up, which brings up the screen manager that
    // builds from them. One daily watch-an-advert challenge is installed with one progress entry
    // at the same index; its target of 5 is out of reach of these tests, so the count simply tells
    // how many videos were credited.
    void SetUp() override {
        ui::RegisterUiTemplates();
        ProfileFixture::SetUp();
        ads = ADManager::Instance();
        ASSERT_NE(ads, nullptr);
        ChallengeDetail watch;
        watch.type = Challenge::Type::WATCH_AD;
        watch.target = 5;
        dm->globalData.challengeDaily = {watch};
        p->challengeProgressDaily.assign(1, ChallengeProgress());
    }
    void BeforeDataService() override { UIManager::Instance(); }
    int WatchAd() const { return p->challengeProgressDaily.at(0).count; }
    // Returns an empty list while the bridge or its toast does not exist yet, so a missing toast
    // fails the caller's search instead of crashing.
    std::vector<std::string> ToastTexts() const {
        std::vector<std::string> texts;
        KestruneBridgeCtr* bridge = UIManager::Instance()->ABridge.Get();
        if (ToastMessageCtr* t = bridge ? bridge->toast.Get() : nullptr)
            for (const auto& m : t->messageList) texts.push_back(m.message);
        return texts;
    }
};

}  // namespace

TEST_F(Adverts, TheAdvertServiceIsTheDataServicesProvider) {
    EXPECT_EQ(dm->GetRewardedAdProvider(), ads);
    EXPECT_FALSE(ads->adStatusRewarded());
    ads->SetRewardedReady(true);
    EXPECT_TRUE(ads->adStatusRewarded());
}

// Each turn asks for gold, checks that nothing is paid while the video shows, then ends it one
// way. The two endings that grant nothing run first, so progress stays at 0 until the finished
// video raises it to 1.
TEST_F(Adverts, OnlyAFinishedVideoReachesTheRequesterAndOnlyOnce) {
    struct Case { Status end; bool grants; };
    const Case cases[] = {{Status::Skipped, false}, {Status::Failed, false}, {Status::Finished, true}};
    int progress = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(ADManager::StatusName(c.end));
        // Showing a video uses up the ready one, so each turn has to make another ready.
        ads->SetRewardedReady(true);
        const int gold = p->gold;
        const int watched = dm->rewardedAdsWatched;
        dm->GetRewardFromAdFor(T::GOLD);
        ASSERT_TRUE(ads->IsVideoShowing());
        EXPECT_EQ(p->gold, gold);
        EXPECT_TRUE(ads->EndPendingVideo(c.end));
        // The first ending took the pending request with it. Were it still there, this call would
        // pay out after a skipped or failed video, or pay twice after a finished one.
        EXPECT_FALSE(ads->EndPendingVideo(Status::Finished));  // nothing left to end
        if (c.grants) {
            // The gold amount is not fixed, so the check takes the range from 80 to 199, both ends
            // included.
            EXPECT_GE(p->gold - gold, 80);
            EXPECT_LE(p->gold - gold, 199);
            ++progress;
        } else {
            EXPECT_EQ(p->gold, gold);
        }
        EXPECT_EQ(WatchAd(), progress);
        EXPECT_EQ(dm->rewardedAdsWatched, watched + (c.grants ? 1 : 0));
        // The status is part of the event name, so each turn finds just its own ending, once.
        const auto ends = AnalyticsCtr::Instance()->Find("AdNone_rewarded_" + ADManager::StatusName(c.end));
        EXPECT_EQ(ends.size(), 1u);
    }
    // The finished gold video opened the reward popup.
    EXPECT_NE(UIManager::Instance()->GetForegroundScreen(), nullptr);
}

// No video was made ready, so the request fails at once: no gems, no challenge progress, one more
// preload, and both a toast and an analytics event to tell of it.
TEST_F(Adverts, AVideoThatIsNotReadySaysAdUnavailableAndLoadsAgain) {
    const int loads = ads->preloadCount;
    dm->GetRewardFromAdFor(CollectableQty(T::GEMS, 2));
    EXPECT_FALSE(ads->IsVideoShowing());
    EXPECT_EQ(ads->preloadCount, loads + 1);
    EXPECT_EQ(p->gem, 0);
    EXPECT_EQ(WatchAd(), 0);
    const auto texts = ToastTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Ad Unavailable"), texts.end());
    EXPECT_EQ(AnalyticsCtr::Instance()->Find("AdNone_Ad Unavailable_Failed").size(), 1u);
}

// The one ready video goes to the first request, so the second finds none. The video on screen can
// still be ended, but its requester is gone: neither the 2 nor the 7 gems are paid and the
// challenge does not count it.
TEST_F(Adverts, ANewRequestReplacesThePendingOne) {
    ads->SetRewardedReady(true);
    dm->GetRewardFromAdFor(CollectableQty(T::GEMS, 2));
    // The first video is still showing; a second request (nothing ready) fails and drops it.
    dm->GetRewardFromAdFor(CollectableQty(T::GEMS, 7));
    EXPECT_TRUE(ads->EndPendingVideo(Status::Finished));
    EXPECT_EQ(p->gem, 0);
    EXPECT_EQ(WatchAd(), 0);
}

// The first claim takes the day's reward; the second is the one refused.
TEST_F(Adverts, ARefusedDailyClaimToastReachesTheScreen) {
    dm->ClaimDailyReward(false);
    dm->ClaimDailyReward(false);
    const auto texts = ToastTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Reward Already Claimed!"), texts.end());
}

// Pictures of what the reward services show (a finished gold advert's reward popup, a refused
// daily claim's toast), portrait and landscape, written for review when LUDO_SHOT_DIR is set; every
// text readable.
TEST(AdvertScreens, RewardPopupAndRefusedClaimToast) {
    // Every size gets a driver and services of its own, so gold, claims and toasts of the portrait
    // pass do not leak into the landscape one.
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        ui::RegisterUiTemplates();
        eng::TestDriverOptions o;
        o.width = w;
        o.height = h;
        eng::TestDriver driver(o);
        UIManager* screens = UIManager::Instance();
        DataManager* dm = DataManager::Instance();
        ADManager* ads = ADManager::Instance();
        // A full-size background stands in for the home screen, so the popup and toast are drawn,
        // and their contrast measured, over a picture and not over nothing.
        eng::Templates::Build("Home", nullptr, [](eng::Node& root) {
            root.SetStretch();
            root.AddComponent<eng::Image>("Kit/BGGradient");
        });
        screens->HUDCurrencyShow(static_cast<int32_t>(HUDCurrency::Items::GOLD_GEMS));
        screens->HUDCurrencyUpdate();
        driver.Step(0.5);

        ads->SetRewardedReady(true);
        dm->GetRewardFromAdFor(T::GOLD);
        ads->EndPendingVideo(Status::Finished);
        // Gives the popup time to open before the picture is taken.
        driver.Step(1.5);
        EXPECT_GE(dm->GetPlayerData()->gold, 80);
        EXPECT_TRUE(eng::ReviewShots::Write(driver, "advert_reward_" + size + ".png"));
        // Reports each unreadable label as a failure of its own, with its path and ratio, so one
        // run lists them all.
        for (const auto& l : driver.LowContrastLabels()) ADD_FAILURE() << l.path << " '" << l.text << "' " << l.ratio;
        screens->RemoveAllScreensAndPopups();
        driver.Step(3.5);  // the reward's toasts, if any, are gone

        // This claim succeeds and is only there to use up the day; what it opens is cleared so
        // that the picture shows the refusal alone.
        dm->ClaimDailyReward(false);
        driver.Step(1.5);
        screens->RemoveAllScreensAndPopups();
        dm->ClaimDailyReward(false);
        // Kept short so that the toast is still on screen for the picture.
        driver.Step(0.4);
        EXPECT_TRUE(eng::ReviewShots::Write(driver, "claimed_toast_" + size + ".png"));
        for (const auto& l : driver.LowContrastLabels()) ADD_FAILURE() << l.path << " '" << l.text << "' " << l.ratio;
    }
}
