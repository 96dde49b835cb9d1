#include "match/CtrGame.h"

#include "engine/app/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "engine/ui/Label.h"
#include "match/LudoGameManager.h"
#include "match/MatchTimers.h"
#include "match/PopPause.h"

namespace {
CtrGame* gInstance = nullptr;
}

ENG_ON_RESET(CtrGame) { gInstance = nullptr; }

CtrGame* CtrGame::Instance() { return gInstance; }

void CtrGame::Awake() {
    gInstance = this;
    if (midScreenToast) midScreenToast->GetNode()->SetActive(false);
}

void CtrGame::OnDestroy() {
    if (gInstance == this) gInstance = nullptr;
}

void CtrGame::ShowMidScreenToast(const std::string& message) {
    // Duplicates are not stacked: the same message already showing stays as it is.
    if (midScreenToast && midScreenToast->GetNode()->ActiveSelf() && lastToast == message) return;
    lastToast = message;
    LOG_DEBUG("Toast: " << message);
    if (!midScreenToast) return;
    midScreenToast->SetText(message);
    midScreenToast->GetNode()->SetActive(true);
    MatchTimers::CancelScheduled(toastTimer);
    eng::Ref<eng::Label> label(midScreenToast);
    toastTimer = MatchTimers::Schedule(toastDuration, eng::Ref<eng::Object>(this), [this, label] {
        toastTimer = 0;
        if (eng::Label* l = label.Get()) l->GetNode()->SetActive(false);
    });
}

void CtrGame::RequestGamePause(bool usingBackKey) {
    if (LudoGameManager::instance) LudoGameManager::instance->ShowPauseMenu(usingBackKey);
}

void CtrGame::Update() {
    if (!eng::Input::BackPressed()) return;
    PopPause* pause = PopPause::Instance();
    if (pause && pause->IsOpen()) pause->Close();
    else RequestGamePause(true);
}

void CtrGame::OnApplicationPause(bool paused) {
    if (paused) RequestGamePause(false);
}
