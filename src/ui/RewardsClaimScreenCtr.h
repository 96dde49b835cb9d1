#pragma once
// The reward popup: lists granted items in a grid, larger cells for a few, smaller for many.
#include <map>
#include <string>
#include <vector>

#include "profile/Collectable.h"
#include "ui/PopupBase.h"

namespace eng { class GridLayoutGroup; }
class RewardContainer;

class RewardsClaimScreenCtr : public PopupBase {
    ENG_CLASS(RewardsClaimScreenCtr, PopupBase)
public:
    int largeContainerThreshold = 3;
    std::string smallContainerTemplate = "Kit/RewardContainerSmall";
    std::string normalContainerTemplate = "Kit/RewardContainer";
    eng::Ref<eng::Node> rewardContainerGO;
    eng::Ref<eng::GridLayoutGroup> contentGrid;

    void Open(Screen screen, int32_t index) override;
    void ShowRewards(const CollectableQty& reward);
    void ShowRewards(const std::vector<CollectableQty>& rewards, const std::string& title);
    void ShowRewards(const std::map<Collectable::Type, int32_t>& rewards);
    void ShowHUDGratification();
    void Close() override;
    void CloseIfOpen();

    // The containers built by the last ShowRewards, in order.
    std::vector<RewardContainer*> Containers() const;
    std::string usedTemplate;       // which container template the last list used
    std::vector<int> animatedIndices;  // containers whose intro ran, in start order
};
