/*
 * Fills one reward or requirement cell and switches its look. SetState picks one background and an
 * opacity, SetReward builds the icon and texts, and SetRequirement reuses SetReward before
 * replacing the count with owned against needed. AnimateIntro works on the same canvas group alpha
 * that SetState sets.
 */
#include "ui/RewardContainer.h"

#include "backend/Localization.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetTweens.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"
#include "ui/CommonUtilities.h"
#include "ui/UIManager.h"
#include "ui/UIThemeData.h"

using namespace eng;

void RewardContainer::Awake() {
    // SetReward may already have run this. A second pass could store a requirement colour as the
    // default count colour.
    if (awoken) return;
    awoken = true;
    if (Label* c = countText.Get()) defaultCountTextColor = c->Colour();
    SetState(state == State::None ? State::Enabled : state);
}

void RewardContainer::SetState(State newState) {
    state = newState;
    // Enabled, None and MAX have no case below and keep these enabled values.
    Node* bg = BGEnabled.Get();
    float alpha = OpacityOnEnabled;
    switch (newState) {
        case State::RequirementDisplay: bg = BGRequirement.Get(); alpha = OpacityOnRequirement; break;
        case State::SpecialEnabled: bg = BGSpecialEnabled.Get(); alpha = OpacityOnSpecialEnabled; break;
        case State::Disabled: bg = BGDisabled.Get(); alpha = OpacityOnDisabled; break;
        default: break;
    }
    EnableOnlyBG(bg);
    if (CanvasGroup* cg = baseCanvasGroup.Get()) cg->SetAlpha(alpha);
}

void RewardContainer::EnableOnlyBG(Node* obj) {
    // A null obj matches no background, so a state whose background is not assigned hides all
    // four.
    for (Node* n : {BGDisabled.Get(), BGRequirement.Get(), BGEnabled.Get(), BGSpecialEnabled.Get()})
        if (n) n->SetActive(n == obj);
}

void RewardContainer::SetHighlighted(bool status) {
    if (Node* h = BGHighlighted.Get()) h->SetActive(status);
}

bool RewardContainer::IsHighlighted() const {
    Node* h = BGHighlighted.Get();
    return h && h->ActiveSelf();
}

void RewardContainer::SetReward(Collectable::Type mRewardType, int32_t count, bool showNameInTitle) {
    // Callers may fill a container right after creating it, before its Awake ran.
    if (!awoken) Awake();
    rewardType = mRewardType;
    CommonUtilities::CreateCollectableChild(mRewardType, ContainerReward.Get(), true);
    if (showNameInTitle)
        if (Label* t = titleText.Get()) t->SetText(Localization::GetCurrencyName(mRewardType));
    if (Label* c = countText.Get()) {
        // For LIFE_INFINITE the count is a number of seconds and is shown as a time; other items
        // read like "+5".
        c->SetText(mRewardType == Collectable::Type::LIFE_INFINITE ? CommonUtilities::SecondsToTime(count)
                                                                   : std::string("+").append(std::to_string(count)));
        c->SetColor(defaultCountTextColor);
    }
}

void RewardContainer::SetRequirement(const CollectableQty& require) {
    // The count of 1 is a placeholder: this call builds the icon and name, and its "+1" and
    // default colour are overwritten below.
    SetReward(require.Item, 1, true);
    int64_t owned = 0;
    if (PlayerData* pd = playerData()) owned = pd->GetCurrencyQty(require.Item);
    if (Label* c = countText.Get()) {
        c->SetText(CommonUtilities::MinifyNumber(owned) + " / " + CommonUtilities::MinifyNumber(require.count));
        const UIThemeData& theme = UIThemeData::Current();
        // Owning exactly the required amount counts as met: 5 of 5 is positive, 4 of 5 negative.
        // Without player data, owned stays 0.
        c->SetColor(owned < require.count ? theme.clrNegative : theme.clrPositive);
    }
}

void RewardContainer::ShowInfo() {
    LOG_DEBUG("Show Info: " << Collectable::TypeName(rewardType));
    if (UIManager* ui = UIManager::Instance()) ui->ShowCollectableInfoPopup(rewardType);
}

void RewardContainer::AnimateIntro(float startDelay) {
    CanvasGroup* cg = baseCanvasGroup.Get();
    Node* root = rootNode.Get();
    if (cg) cg->SetAlpha(0);
    Sequence s = Tw::NewSequence();
    // A step of zero length puts the root at y 70 before the delay, so it can drop to 0
    // afterwards.
    if (root) s.Append(Tw::AnchorPos(root, {root->AnchoredPosition().x, 70}, 0));
    s.AppendInterval(startDelay);
    if (cg) s.Append(Tw::Fade(cg, 1, 0.25f));
    if (root) {
        Tween move = Tw::AnchorPos(root, {root->AnchoredPosition().x, 0}, 0.4f).SetEase(Ease::OutBack);
        // Join starts the move together with the fade. Without a fade it must be appended, or it
        // would not wait for the delay.
        if (cg) s.Join(move);
        else s.Append(move);
    }
    s.SetUnscaled().SetTarget(GetNode());
}
