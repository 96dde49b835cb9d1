#pragma once
// What the data service needs of the advert service: whether a rewarded video is ready, and
// showing one with a completion. The advert service (services layer) implements it and registers
// itself with the data service (DataManager::SetRewardedAdProvider), so the reward operations ask
// for adverts without knowing who shows them.
#include <cstdint>
#include <functional>
#include <string>

class RewardedAdProvider {
public:
    enum class AdPlayStatus : int32_t { Finished = 0, Skipped = 1, Failed = 2 };
    using Completion = std::function<void(AdPlayStatus)>;

    virtual ~RewardedAdProvider() = default;
    // A rewarded video can be shown now.
    virtual bool adStatusRewarded() const = 0;
    // Shows a rewarded video (an empty placementID means the default ad unit). actionOnComplete is
    // called only when the video finished, and then exactly once; a skipped or failed video never
    // calls it.
    virtual void ShowRewardedVideo(Completion actionOnComplete, const std::string& placementID) = 0;
};
