/*
 * Turns a click into the configured action and keeps the button's look in line with its
 * interaction type. Pointer clicks and calls from code both go through Click, which either
 * explains why the button is disabled or runs the code callback, then the action, then the click
 * sound. Press and hover feedback share a single scale tween. SetInteractionType is the way to
 * change the state, since it also refreshes the look.
 */
#include "ui/KSButton.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Templates.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "services/SoundManager.h"
#include "ui/AttentionBadgeCtr.h"
#include "ui/AttentionPointList.h"
#include "ui/CommonUtilities.h"
#include "ui/KestruneBridgeCtr.h"
#include "ui/UIManager.h"
#include "ui/UIThemeData.h"

using namespace eng;

void KSButton::Awake() {
    // The colour is remembered before Start can grey the label, so it can be restored when the
    // button is enabled again.
    if (Label* l = TextObject.Get()) normalTextColor = l->Colour();
    if (AttentionBadgeCtr* b = attentionBadge.Get()) b->RegisterBadge();
}

void KSButton::Start() {
    UpdateInteractionStateLook();
    if (action == Action::OpenScreen)
        if (AttentionBadgeCtr* b = attentionBadge.Get()) b->AssociateScreen(openScreen);
}

void KSButton::SetInteractionType(InteractionType iType) {
    interactionType = iType;
    UpdateInteractionStateLook();
}

void KSButton::UpdateInteractionStateLook() {
    const UIThemeData& theme = UIThemeData::Current();
    const bool on = IsInteractable();
    for (auto& r : associatedImage)
        if (Image* img = r.Get()) img->SetMaterial(on ? Image::Material::Default : theme.grayScaleSpriteMatarial);
    if (interactibilityAffectsTextColor)
        if (Label* l = TextObject.Get()) l->SetColor(on ? normalTextColor : theme.clrDisabled);
    if (AttentionBadgeCtr* b = attentionBadge.Get()) {
        // An enabled button lets the badge decide for itself whether to show; a disabled one hides
        // it.
        if (on) b->CheckStatus();
        else b->SetVisible(false);
    }
}

void KSButton::AddAssociatedImage(Image* img) {
    if (img) associatedImage.emplace_back(img);
}

void KSButton::SetCollectableIcon(Collectable::Type cType) {
    Image* icon = iconImage.Get();
    if (!icon) return;
    const CollectableData* row = UIManager::GetCollectableData(cType);
    if (!row) {
        LOG_ERROR("KSButton: no display row for item " << Collectable::TypeName(cType));
        return;
    }
    // The icon template's picture is what the button shows.
    Node* tmp = Templates::Instantiate(row->UIIcon, nullptr);
    if (!tmp) return;
    if (auto* rew = tmp->GetComponentInChildren<RewIconCtr>(true)) icon->SetSprite(rew->GetSprite());
    // The instance was needed only for its sprite, so it is destroyed as soon as that is taken.
    tmp->Destroy();
}

void KSButton::Click() {
    SoundManager* sound = SoundManager::Instance();
    UIManager* ui = UIManager::Instance();
    if (!IsInteractable()) {
        // A disabled button still answers with the close sound, even when its type is plain
        // Disabled and no message follows.
        if (sound) sound->playSfx_buttonClose();
        if (!ui) return;
        if (interactionType == InteractionType::GreyedWithMessagePopup) ui->ShowMessagePopup(MsgOnClickDisable, "INFO");
        else if (interactionType == InteractionType::GreyedWithMessageToast)
            ui->ShowMessageToast(MsgOnClickDisable, ToastMessageCtr::MessageType::Normal);
        return;
    }
    // The copy keeps the function alive while it runs, because the tutorial overlay's handler
    // clears callbackOnClick from inside this call.
    if (auto cb = callbackOnClick) cb();
    switch (action) {
        case Action::OpenScreen:
            if (ui) {
                // An empty parameter selects the overload that takes a number, here -1.
                if (actionParam.empty()) ui->OpenScreen(openScreen, -1);
                else ui->OpenScreen(openScreen, actionParam);
            }
            // Opening the screen from this button also removes the screen from the attention list.
            if (AttentionPointList::Exists()) AttentionPointList::Instance()->DeregisterScreen(openScreen);
            break;
        case Action::CallFunction: OnClick.Invoke(); break;
        case Action::OpenExternalURL: CommonUtilities::OpenURL(actionParam); break;
        case Action::ShowPopup: if (ui) ui->ShowMessagePopup(actionParam, "INFO"); break;
        case Action::ShowToast: if (ui) ui->ShowMessageToast(actionParam, ToastMessageCtr::MessageType::Normal); break;
        case Action::BackButton:
            if (ui) {
                // The bridge gets the back press when there is one; otherwise the foreground
                // screen is closed directly.
                if (KestruneBridgeCtr* b = ui->ABridge.Get()) b->OnBackKey();
                else ui->CloseForegroundScreen(false);
            }
            break;
    }
    if (sound) sound->playSfx_buttonClicked();
}

void KSButton::OnPointerClick(PointerEvent& /*e*/) { Click(); }

void KSButton::ScaleTo(float s, float duration) {
    // Only the previous press or hover tween gives way; a pulse or a fade on the button keeps running.
    pressTween.Kill();
    pressTween = Tw::Scale(GetNode(), s, duration).SetUnscaled();
}

void KSButton::OnPointerDown(PointerEvent& /*e*/) { ScaleTo(0.95f, 0.1f); }
void KSButton::OnPointerUp(PointerEvent& /*e*/) { ScaleTo(1.f, 0.1f); }
void KSButton::OnPointerExit(PointerEvent& /*e*/) { ScaleTo(1.f, 0.2f); }

void KSButton::OnPointerEnter(PointerEvent& /*e*/) {
    if (!IsInteractable() || CommonUtilities::IsHandheld()) return;
    // Narrow buttons grow by a larger share so the change is visible: 120 wide becomes about 130,
    // while 200 wide becomes 208.
    ScaleTo(GetNode()->Size().x < 150 ? 1.08f : 1.04f, 0.15f);
}
