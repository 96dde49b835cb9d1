#include "match/CtrGame.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Label.h"
#include "match/LudoGameManager.h"
#include "match/MatchTimers.h"
#include "profile/DataManager.h"
#include "services/SoundManager.h"
#include "ui/HUDCurrency.h"
#include "ui/UIManager.h"

namespace {
CtrGame* gInstance = nullptr;
}

ENG_ON_RESET(CtrGame) { gInstance = nullptr; }

CtrGame* CtrGame::Instance() { return gInstance; }

void CtrGame::OnAwake() {
    gInstance = this;
    type = Type::GAME;
    if (eng::Node* n = ToastNode()) n->SetActive(false);
    if (DataManager* dm = dataManager()) dm->lastPlayData.score = 0;
}

void CtrGame::Start() {
    CtrBase::Start();
    // A simulated match has no player in front of it: no screen manager, no music to stop.
    if (LudoGameManager::simulateMainSeat) return;
    // Made here rather than in Awake: the manager builds its UI layer from a template, and this
    // runs outside the scene's own build. It reads the back key every frame from now on.
    UIManager* ui = UIManager::Instance();
    if (HUDCurrency::instance) HUDCurrency::instance->Hide();
    if (SoundManager* s = SoundManager::Instance()) s->StopBGM();
    if (ui) ui->OverlayCurtain(false, false);
}

void CtrGame::OnDestroy() {
    MatchTimers::CancelScheduled(toastTimer);
    if (gInstance == this) gInstance = nullptr;
    CtrBase::OnDestroy();
}

eng::Node* CtrGame::ToastNode() const {
    if (toastBanner) return toastBanner;
    return midScreenToast ? midScreenToast->GetNode() : nullptr;
}

bool CtrGame::ToastShowing() const {
    const eng::Node* n = ToastNode();
    return n && n->ActiveSelf();
}

void CtrGame::ShowMidScreenToast(const std::string& message) {
    // Duplicates are not stacked: the same message already showing stays as it is.
    if (ToastShowing() && lastToast == message) return;
    lastToast = message;
    LOG_DEBUG("Toast: " << message);
    eng::Node* n = ToastNode();
    if (!n || !midScreenToast) return;
    midScreenToast->SetText(message);
    n->SetActive(true);
    eng::Tw::Kill(n);
    n->SetLocalScale(0.4f);
    eng::Tw::Scale(n, 1.f, toastPopIn).SetEase(eng::Ease::OutBack).SetTarget(n);
    MatchTimers::CancelScheduled(toastTimer);
    eng::Ref<eng::Node> ref(n);
    toastTimer = MatchTimers::Schedule(toastDuration, eng::Ref<eng::Object>(this), [this, ref] {
        toastTimer = 0;
        eng::Node* node = ref.Get();
        if (!node) return;
        eng::Tw::Scale(node, 0.f, 0.18f).SetEase(eng::Ease::InBack).SetTarget(node).OnComplete([ref] {
            if (eng::Node* x = ref.Get()) x->SetActive(false);
        });
    });
}

void CtrGame::RequestGamePause(bool usingBackKey) {
    if (LudoGameManager::instance) LudoGameManager::instance->ShowPauseMenu(usingBackKey);
}

void CtrGame::OnApplicationPause(bool paused) {
    // Going to the background pauses; coming back leaves the popup for the player to close.
    if (paused) RequestGamePause(false);
}
