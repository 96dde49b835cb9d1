/*
 * Holds the scene references and tuning values of a reward cell along with its current state. The
 * backgrounds are alternatives of which SetState shows one, while the highlight is switched
 * separately and survives state changes. References may be unset, since the methods check the ones
 * they use.
 */
#pragma once
// One item in a reward list, requirement list or daily-reward row: icon, name and count, with a
// background and opacity per state and an optional highlight frame.
#include "engine/core/Types.h"
#include "profile/Collectable.h"
#include "ui/UIWidgetBase.h"

namespace eng { class Node; class Label; class CanvasGroup; }

class RewardContainer : public UIWidgetBase {
    ENG_CLASS(RewardContainer, UIWidgetBase)
public:
    enum class State : int32_t { None = 0, Disabled = 1, Enabled = 2, SpecialEnabled = 3, RequirementDisplay = 4, MAX = 5 };
    enum class SizeType : int32_t { Normal = 0, NormalExpandHorizontal = 1, NormalExpandVertical = 2, Small = 3, Max = 4 };

    eng::Ref<eng::Node> BGDisabled;
    float OpacityOnDisabled = 0.5f;
    eng::Ref<eng::Node> BGRequirement;
    float OpacityOnRequirement = 1;
    eng::Ref<eng::Node> BGEnabled;
    float OpacityOnEnabled = 1;
    eng::Ref<eng::Node> BGSpecialEnabled;
    float OpacityOnSpecialEnabled = 1;
    eng::Ref<eng::Node> BGHighlighted;
    eng::Ref<eng::Node> ContainerReward;
    eng::Ref<eng::Node> ContainerSpecialTag;
    eng::Ref<eng::CanvasGroup> baseCanvasGroup;
    eng::Ref<eng::Node> rootNode;
    eng::Ref<eng::Label> titleText;
    eng::Ref<eng::Label> countText;
    eng::Ref<eng::Label> specialTagText;
    // Awake turns None into Enabled; a state chosen before Awake is kept and applied again there.
    State state = State::None;
    SizeType sizeType = SizeType::Normal;
    Collectable::Type rewardType = Collectable::Type::GOLD;
    // Awake replaces this with the count label's own colour, which SetReward restores after
    // SetRequirement has tinted the text.
    eng::Color defaultCountTextColor = eng::Color::White();

    void Awake() override;

    void SetState(State newState);
    void SetHighlighted(bool status);
    bool IsHighlighted() const;
    void SetReward(const CollectableQty& reward, bool showNameInTitle) { SetReward(reward.Item, reward.count, showNameInTitle); }
    void SetReward(Collectable::Type mRewardType, int32_t count, bool showNameInTitle);
    void SetRequirement(const CollectableQty& require);
    void ShowInfo();
    void AnimateIntro(float startDelay);
    void EnableOnlyBG(eng::Node* obj);

private:
    // Lets SetReward run Awake early without the later engine call repeating it.
    bool awoken = false;
};
