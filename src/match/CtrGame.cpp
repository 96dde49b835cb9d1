#include "match/CtrGame.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "match/LudoGameManager.h"
#include "profile/DataManager.h"
#include "services/SoundManager.h"
#include "ui/HUDCurrency.h"
#include "ui/ToastMessageCtr.h"
#include "ui/UIManager.h"

namespace {
CtrGame* gInstance = nullptr;
}

ENG_ON_RESET(CtrGame) { gInstance = nullptr; }

CtrGame* CtrGame::Instance() { return gInstance; }

void CtrGame::OnAwake() {
    gInstance = this;
    type = Type::GAME;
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
    if (gInstance == this) gInstance = nullptr;
    CtrBase::OnDestroy();
}

bool CtrGame::ToastShowing() const { return midScreenToast && midScreenToast->IsShowing(); }

void CtrGame::ShowMidScreenToast(const std::string& message) {
    LOG_DEBUG("Toast: " << message);
    if (midScreenToast) midScreenToast->ShowMessage(message, ToastMessageCtr::MessageType::Warning, false);
}

void CtrGame::RequestGamePause(bool usingBackKey) {
    if (LudoGameManager::instance) LudoGameManager::instance->ShowPauseMenu(usingBackKey);
}

void CtrGame::OnApplicationPause(bool paused) {
    // Going to the background pauses; coming back leaves the popup for the player to close.
    if (paused) RequestGamePause(false);
}
