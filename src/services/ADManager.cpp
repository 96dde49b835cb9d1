/*
 * Answers rewarded-video requests and passes the outcome back to whoever asked. Awake registers
 * the manager with the data service; a request through ShowRewardedVideo then either fails on the
 * spot or leaves a video showing until EndPendingVideo. Both routes meet in
 * OnRewardedVideoCompletion, which logs the end and takes the stored completion, so each request
 * is answered at most once.
 */
#include "services/ADManager.h"

#include "backend/AnalyticsCtr.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "profile/DataManager.h"

namespace {
constexpr const char* kDefaultRewardedUnit = "rewarded";
constexpr const char* kProviderName = "None";  // no advert network in this build
}  // namespace

ADManager* ADManager::Instance() { return eng::Singleton<ADManager>::Instance(); }
bool ADManager::Exists() { return eng::Singleton<ADManager>::Exists(); }

void ADManager::Awake() {
    if (DataManager* dm = DataManager::InstanceWithoutStartUp()) dm->SetRewardedAdProvider(this);
    PreloadRewardedAd("");
    LOG_INFO("Ads Init");
}

// Withdraws the registration only while it still points here, so a provider registered since then
// stays.
void ADManager::OnDestroy() {
    // Peek: at quit the data service may be gone already, and asking for it would only warn.
    if (DataManager* dm = eng::Singleton<DataManager>::Peek())
        if (dm->GetRewardedAdProvider() == this) dm->SetRewardedAdProvider(nullptr);
    action = nullptr;
}

std::string ADManager::StatusName(AdPlayStatus status) {
    switch (status) {
        case AdPlayStatus::Finished: return "Finished";
        case AdPlayStatus::Skipped: return "Skipped";
        case AdPlayStatus::Failed: return "Failed";
    }
    return std::to_string(static_cast<int32_t>(status));
}

void ADManager::PreloadRewardedAd(const std::string& /*placementID*/) { ++preloadCount; }

void ADManager::ShowRewardedVideo(Completion actionOnComplete, const std::string& placementID) {
    action = std::move(actionOnComplete);
    if (AnalyticsCtr* a = AnalyticsCtr::Instance()) a->LogOnSelfServer("AdRewardedRequested", "", "");
    if (!rewardedReady) {
        if (DataManager* dm = DataManager::Instance()) dm->ShowMessageToast("Ad Unavailable", DataManager::ToastKind::Normal);
        LOG_INFO("Rewarded video is not ready at the moment! Please try again later!");
        OnRewardedVideoCompletion(AdPlayStatus::Failed, "Ad Unavailable");
        PreloadRewardedAd("");
        return;
    }
    // PreloadRewardedAd just counts, so SetRewardedReady(true) has to come before the next video
    // can show.
    rewardedReady = false;  // this video is used up; the next one loads
    videoShowing = true;
    showingUnit = placementID.empty() ? kDefaultRewardedUnit : placementID;
    PreloadRewardedAd("");
}

bool ADManager::EndPendingVideo(AdPlayStatus status) {
    if (!videoShowing) return false;
    // Cleared before the completion runs: a requester that asks for another video at once keeps
    // the new video's flag.
    videoShowing = false;
    OnRewardedVideoCompletion(status, showingUnit);
    return true;
}

void ADManager::OnRewardedVideoCompletion(AdPlayStatus status, const std::string& unit) {
    // Moved out first, so a request made from inside done stores its own completion without losing
    // it here.
    Completion done = std::move(action);
    action = nullptr;  // one completion per request
    if (AnalyticsCtr* a = AnalyticsCtr::Instance()) {
        // A finished video of the default unit logs "AdNone_rewarded_Finished". unit may refer to
        // showingUnit, which a new request overwrites, so it is read before done runs.
        a->LogEvent(std::string("Ad") + kProviderName + "_" + unit + "_" + StatusName(status), true);
        a->LogOnSelfServer("AdRewardedCompleted", "", "");
    }
    if (status == AdPlayStatus::Finished && done) done(AdPlayStatus::Finished);
}
