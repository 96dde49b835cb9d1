/*
 * Drives a popup from opening to destruction. Open fades the canvas group in and scales the
 * window; Close and ClickOK each run their own callback and then share TransitionOut. That step
 * sets the closing flag, hands the popup to the UIManager's background handling and destroys the
 * node after the fade time. Nothing here clears the flag, so an instance closes once and later
 * calls return early.
 */
#include "ui/PopupBase.h"

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetTweens.h"
#include "profile/DataManager.h"
#include "services/SoundManager.h"

using namespace eng;

void PopupBase::Awake() {
    if (!canvasGroup) canvasGroup = GetNode()->GetComponent<CanvasGroup>();
}

void PopupBase::Open(Screen screen, const std::string& /*param*/) { Open(screen, -1); }

void PopupBase::Open(Screen screen, int32_t /*index*/) {
    screenID = screen;
    TransitionIn();
}

void PopupBase::TransitionIn() {
    if (CanvasGroup* cg = canvasGroup.Get()) {
        // The fade needs a transparent start; the window instead scales to 1 from whatever scale
        // it already has.
        cg->SetAlpha(0);
        Tw::Fade(cg, 1, transitionTime).SetEase(Ease::OutCubic).SetUnscaled();
    }
    if (Node* w = popupWindow.Get()) Tw::Scale(w, 1.f, transitionTime).SetEase(Ease::OutCubic).SetUnscaled();
}

void PopupBase::Close() {
    if (closing) return;
    // A covered popup only notes the request. UIBase::OnForeground clears isInBackground first and
    // then calls Close again, so sound and callback run at that point.
    if (isInBackground) {
        closeOnForeground = true;
        return;
    }
    PlayCloseSound();
    // The callback runs from a local copy, so it may replace or clear actionClose while it is
    // executing.
    if (auto action = actionClose) action();
    TransitionOut();
}

void PopupBase::ClickOK() {
    if (closing) return;
    if (auto action = actionOK) action();
    TransitionOut();
}

void PopupBase::TransitionOut() {
    if (closing) return;
    closing = true;
    if (UIManager* ui = UIManager::Instance()) ui->PopupToBackground(this);
    Node* self = GetNode();
    Ref<Node> selfRef(self);
    auto destroy = [selfRef] { if (Node* n = selfRef.Get()) n->Destroy(); };
    if (Node* w = popupWindow.Get()) Tw::Scale(w, 0.8f, transitionTime).SetEase(Ease::OutCubic).SetUnscaled();
    // The end of the fade triggers the destroy. Without a canvas group there is no fade to wait
    // for, so a delayed call of the same length does it.
    if (CanvasGroup* cg = canvasGroup.Get())
        Tw::Fade(cg, 0, transitionTime).SetEase(Ease::OutCubic).SetUnscaled().OnComplete(destroy);
    else
        Tw::DelayedCall(transitionTime, destroy, true).SetTarget(self);
}

void PopupBase::PlayCloseSound() {
    if (SoundManager* s = SoundManager::Instance()) s->playSfx_buttonClose();
}

Node* PopupBase::GetPrimaryButton() {
    if (Node* n = primaryButton.Get()) return n;
    return confirmBtn.Get();
}

void PopupBase::SetHeader(const std::string& text) {
    if (Label* l = headerText.Get()) l->SetText(text);
}

void PopupBase::SetCloseButtonVisibility(bool status) {
    if (UIManager* ui = UIManager::Instance()) ui->SetBackKeyEnabled(status);
    if (Node* b = closeBtn.Get()) b->SetActive(status);
}

void PopupBase::ShowMessage(const std::string& header, const std::string& message, std::function<void()> closeAction) {
    SetCloseButtonVisibility(false);
    // The action goes to actionOK because the close button is hidden and ClickOK is what runs it.
    // An empty action keeps the one set earlier.
    if (closeAction) actionOK = std::move(closeAction);
    if (Label* l = headerText.Get()) l->SetText(header);
    if (Label* l = bodyText.Get()) l->SetText(message);
}

void PopupBase::Confirm(const std::string& header, const std::string& message, std::function<void()> confirmAction,
                        std::function<void()> closeAction) {
    SetCloseButtonVisibility(true);
    if (closeAction) actionClose = std::move(closeAction);
    if (confirmAction) actionOK = std::move(confirmAction);
    if (Label* l = headerText.Get()) l->SetText(header);
    if (Label* l = bodyText.Get()) l->SetText(message);
}

void PopupBase::BroadcastMessage(const std::string& message) {
    if (DataManager* dm = dataManager())
        dm->Broadcast(message, DataManager::BroadcastSourceType::Screen, static_cast<int32_t>(screenID));
}
