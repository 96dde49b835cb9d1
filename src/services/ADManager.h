#pragma once
// The game's entry point for adverts. Until the advert networks are built this stand-in has no
// provider behind it and shows nothing: it answers the rewarded-video requests of the reward
// services itself (no banner, interstitial or midroll yet). A rewarded video is ready when
// SetRewardedReady(true) says so (nothing makes one ready on its own), a shown video stays pending
// until EndPendingVideo ends it as finished, skipped or failed, and only a finished video reaches
// the requester. It registers itself with the data service as its rewarded-advert provider.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "profile/RewardedAdProvider.h"

class ADManager : public eng::Component, public RewardedAdProvider {
    ENG_CLASS(ADManager, Component)
public:
    // The persistent service, created on first use.
    static ADManager* Instance();
    static bool Exists();

    void Awake() override;
    void OnDestroy() override;

    bool adStatusRewarded() const override { return rewardedReady; }
    bool adStatusInterstitial() const { return false; }
    // Stores the completion and shows the video when one is ready; otherwise the toast "Ad
    // Unavailable" and a failed end that does not reach the requester. A new request replaces a
    // pending one (whose requester then hears nothing).
    void ShowRewardedVideo(Completion actionOnComplete, const std::string& placementID) override;
    // Loads the rewarded unit again (counted: this build has no network to load from).
    void PreloadRewardedAd(const std::string& placementID);
    // How a shown video ended: only Finished reaches the requester, exactly once.
    void OnRewardedVideoCompletion(AdPlayStatus status, const std::string& unit);

    // Without an advert network, what the network would report: a rewarded video is loaded (or not),
    // and the shown video ended with status. False when no video is showing.
    void SetRewardedReady(bool ready) { rewardedReady = ready; }
    bool EndPendingVideo(AdPlayStatus status);
    bool IsVideoShowing() const { return videoShowing; }
    int preloadCount = 0;  // rewarded loads asked for this run

    static std::string StatusName(AdPlayStatus status);

private:
    bool rewardedReady = false;
    bool videoShowing = false;
    std::string showingUnit;
    Completion action;  // the requester's completion of the pending video
};
