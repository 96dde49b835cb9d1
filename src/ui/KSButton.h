#pragma once
// The game's button: a configured click action, interactability variants with a grey look, an
// optional attention badge and press/hover scale feedback.
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Input.h"
#include "engine/core/Event.h"
#include "engine/core/Types.h"
#include "engine/tween/Tween.h"
#include "profile/Collectable.h"
#include "ui/UIManager.h"
#include "ui/UIWidgetBase.h"

namespace eng { class Image; class Label; }
class AttentionBadgeCtr;

class KSButton : public UIWidgetBase, public eng::PointerHandler {
    ENG_CLASS(KSButton, UIWidgetBase)
public:
    enum class Action : int32_t { OpenScreen = 0, CallFunction = 1, OpenExternalURL = 2, ShowPopup = 3, ShowToast = 4, BackButton = 5 };
    enum class InteractionType : int32_t { Interactable = 0, Disabled = 1, GreyedWithMessagePopup = 2, GreyedWithMessageToast = 3 };

    Action action = Action::CallFunction;
    UIManager::Screen openScreen = UIManager::Screen::NONE;
    eng::Event<> OnClick;
    std::string actionParam;
    InteractionType interactionType = InteractionType::Interactable;
    bool interactibilityAffectsTextColor = false;
    std::string MsgOnClickDisable;
    std::vector<eng::Ref<eng::Image>> associatedImage;
    eng::Ref<eng::Label> TextObject;
    eng::Ref<eng::Label> CostText;
    eng::Ref<eng::Image> iconImage;
    eng::Ref<AttentionBadgeCtr> attentionBadge;
    std::function<void()> callbackOnClick;  // set from code (the FTUE overlay)
    eng::Color normalTextColor = eng::Color::White();

    void Awake() override;
    void Start() override;

    void SetInteractionType(InteractionType iType);
    void UpdateInteractionStateLook();
    void AddAssociatedImage(eng::Image* img);
    void SetCollectableIcon(Collectable::Type cType);
    bool IsInteractable() const { return interactionType == InteractionType::Interactable; }

    void OnPointerClick(eng::PointerEvent& e) override;
    void OnPointerDown(eng::PointerEvent& e) override;
    void OnPointerEnter(eng::PointerEvent& e) override;
    void OnPointerExit(eng::PointerEvent& e) override;
    void OnPointerUp(eng::PointerEvent& e) override;

    // What a click does, without the pointer (used by the pointer handler and by code).
    void Click();

private:
    void ScaleTo(float s, float duration);
    eng::Tween pressTween;  // the running press or hover scale
};
