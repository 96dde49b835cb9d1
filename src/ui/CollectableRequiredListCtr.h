#pragma once
// The list of items a building or an upgrade requires, shown in a fixed set of containers.
#include <vector>

#include "profile/Collectable.h"
#include "ui/UIWidgetBase.h"

namespace eng { class Label; }
class RewardContainer;

class CollectableRequiredListCtr : public UIWidgetBase {
    ENG_CLASS(CollectableRequiredListCtr, UIWidgetBase)
public:
    std::vector<eng::Ref<RewardContainer>> rewardContainers;
    eng::Ref<eng::Label> titleText;
    eng::Ref<eng::Label> noRequirementText;

    void SetRequirement(const std::vector<CollectableQty>* reqCollectables);
    void SetRequirement(const std::vector<CollectableQty>& reqCollectables) { SetRequirement(&reqCollectables); }
    void SetRequirementNone();
};
