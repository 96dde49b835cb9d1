/*
 * Fills a fixed set of containers from a requirement list and hides the ones left over, or shows a
 * label when the list is null or empty. With more entries than containers, the entries at the
 * front of the list are not shown.
 */
#include "ui/CollectableRequiredListCtr.h"

#include "engine/core/Node.h"
#include "engine/ui/Label.h"
#include "ui/RewardContainer.h"

using namespace eng;

void CollectableRequiredListCtr::SetRequirement(const std::vector<CollectableQty>* list) {
    if (!list || list->empty()) {
        SetRequirementNone();
        return;
    }
    if (Label* t = noRequirementText.Get()) t->GetNode()->SetActive(false);
    // The first container shows the last entry, walking the list backwards.
    size_t remaining = list->size();
    for (auto& ref : rewardContainers) {
        RewardContainer* rc = ref.Get();
        // A dead slot is passed over before the counter moves, so it does not use up an entry.
        if (!rc) continue;
        if (remaining > 0) {
            --remaining;
            rc->GetNode()->SetActive(true);
            rc->SetRequirement((*list)[remaining]);
        } else {
            rc->GetNode()->SetActive(false);
        }
    }
}

void CollectableRequiredListCtr::SetRequirementNone() {
    if (Label* t = noRequirementText.Get()) t->GetNode()->SetActive(true);
    for (auto& ref : rewardContainers)
        if (RewardContainer* rc = ref.Get()) rc->GetNode()->SetActive(false);
}
