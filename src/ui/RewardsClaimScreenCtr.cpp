/*
 * Fills the reward popup and plays its entrance. The single-item and map overloads both end in the
 * list overload, which picks the cell size, builds the containers, lays out the grid and staggers
 * the intros of the last few. Close refreshes the coin and gem displays before the usual popup
 * closing.
 */
#include "ui/RewardsClaimScreenCtr.h"

#include "engine/core/Node.h"
#include "engine/ui/LayoutGroup.h"
#include "services/SoundManager.h"
#include "ui/CommonUtilities.h"
#include "ui/HUDCurrency.h"
#include "ui/RewardContainer.h"

using namespace eng;

void RewardsClaimScreenCtr::Open(Screen screen, int32_t index) { PopupBase::Open(screen, index); }

void RewardsClaimScreenCtr::ShowRewards(const CollectableQty& reward) {
    ShowRewards(std::vector<CollectableQty>{reward}, "YOUR REWARDS!");
}

void RewardsClaimScreenCtr::ShowRewards(const std::map<Collectable::Type, int32_t>& rewards) {
    ShowRewards(CommonUtilities::RewardsListFromDictionary(rewards), "YOUR REWARDS!");
}

void RewardsClaimScreenCtr::ShowRewards(const std::vector<CollectableQty>& rewards, const std::string& title) {
    SetHeader(title);
    if (SoundManager::instance) SoundManager::instance->playSfx_rewardClaim();
    // With the default threshold of 3, three rewards still get large cells and four switch to
    // small ones.
    const bool many = static_cast<int>(rewards.size()) > largeContainerThreshold;
    usedTemplate = many ? smallContainerTemplate : normalContainerTemplate;
    if (GridLayoutGroup* g = contentGrid.Get()) {
        g->cellSize = many ? Vec2{100, 100} : Vec2{200, 200};
        // Small cells sit in rows of three and the grid is drawn larger so they stay readable.
        g->constraint = many ? GridLayoutGroup::Constraint::FixedColumnCount : GridLayoutGroup::Constraint::Flexible;
        g->constraintCount = 3;
        g->spacing = many ? Vec2{16, 16} : Vec2{24, 24};
        g->GetNode()->SetLocalScale(many ? 1.7f : 1.f);
        g->SetDirty();
    }
    CommonUtilities::CreateCollectableContainedList(rewards, usedTemplate, rewardContainerGO.Get());
    // Lays the cells out at once, before AnimateIntro reads anchored positions for its tweens.
    if (GridLayoutGroup* g = contentGrid.Get()) g->LayoutNow();
    const auto list = Containers();
    animatedIndices.clear();
    const int count = static_cast<int>(list.size());
    float delay = 0;
    // At most the last four containers animate; earlier ones appear at once. With six items,
    // indices 2 to 5 start at 0, 0.125, 0.25 and 0.375 seconds.
    for (int i = std::max(count - 4, 0); i < count; ++i) {
        list[static_cast<size_t>(i)]->AnimateIntro(delay);
        animatedIndices.push_back(i);
        delay += 0.125f;
    }
}

std::vector<RewardContainer*> RewardsClaimScreenCtr::Containers() const {
    std::vector<RewardContainer*> out;
    Node* parent = rewardContainerGO.Get();
    if (!parent) return out;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        Node* c = parent->Child(i);
        // A destroyed node can still be listed as a child, and counting it would shift the indices
        // used for the intros.
        if (c->IsDestroyed()) continue;
        if (auto* rc = c->GetComponent<RewardContainer>()) out.push_back(rc);
    }
    return out;
}

void RewardsClaimScreenCtr::ShowHUDGratification() {
    if (UIManager* ui = UIManager::Instance())
        if (HUDCurrency* h = ui->hudCurrency.Get()) {
            h->SetCoin();
            h->SetGem();
        }
}

void RewardsClaimScreenCtr::Close() {
    // PopupBase::Close has this check too, but the HUD refresh comes before it and would otherwise
    // repeat.
    if (IsClosing()) return;
    // In the background the base class only postpones the close, so the refresh waits for the call
    // that really closes.
    if (!isInBackground) ShowHUDGratification();
    PopupBase::Close();
}

void RewardsClaimScreenCtr::CloseIfOpen() {
    if (GetNode()->ActiveInHierarchy()) Close();
}
