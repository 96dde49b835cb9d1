/*
 * Gives screens their common opening and closing. Open records the screen id and plays a sound;
 * Close runs actionClose, then TransitionOut fades and shrinks the node and destroys it. A close
 * asked for in the background is only noted in closeOnForeground.
 */
#include "ui/PanelBase.h"

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/WidgetTweens.h"
#include "profile/DataManager.h"
#include "services/SoundManager.h"

using namespace eng;

void PanelBase::Awake() {
    if (!canvasGroup) canvasGroup = GetNode()->GetComponent<CanvasGroup>();
}

// Goes through the virtual index overload, so a subclass that overrides that one is reached from
// here too.
void PanelBase::Open(Screen screen, const std::string& /*param*/) { Open(screen, -1); }

void PanelBase::Open(Screen screen, int32_t /*index*/) {
    screenID = screen;
    if (SoundManager* s = SoundManager::Instance()) s->playSfx_buttonClicked();
}

void PanelBase::UIReset() {
    if (CanvasGroup* cg = canvasGroup.Get()) Tw::Fade(cg, 0, 0).SetUnscaled();
    Tw::Scale(GetNode(), 0.95f, 0).SetUnscaled();
}

void PanelBase::SetHeader(const std::string& headerTxt) {
    if (UIManager* ui = UIManager::Instance()) ui->SetScreenTitle(headerTxt);
}

void PanelBase::Close() {
    if (closing) return;
    if (isInBackground) {
        closeOnForeground = true;
        return;
    }
    // Runs a copy, so the action may reassign actionClose while it executes.
    if (auto action = actionClose) action();
    if (SoundManager* s = SoundManager::Instance()) s->playSfx_buttonClose();
    TransitionOut();
}

void PanelBase::TransitionOut() {
    if (closing) return;
    // Set before the manager is called, so a Close that comes back from there returns at once.
    closing = true;
    if (UIManager* ui = UIManager::Instance()) ui->ScreenToBackground(this);
    Ref<Node> selfRef(GetNode());
    if (CanvasGroup* cg = canvasGroup.Get()) Tw::Fade(cg, 0, transitionTime).SetEase(Ease::OutCubic).SetUnscaled();
    // The destroy hangs on the scale tween because the fade is skipped when there is no
    // CanvasGroup.
    Tw::Scale(GetNode(), 0.8f, transitionTime).SetEase(Ease::OutCubic).SetUnscaled().OnComplete([selfRef] {
        if (Node* n = selfRef.Get()) n->Destroy();
    });
}

void PanelBase::BroadcastMessage(const std::string& message) {
    if (DataManager* dm = dataManager())
        dm->Broadcast(message, DataManager::BroadcastSourceType::Screen, static_cast<int32_t>(screenID));
}
