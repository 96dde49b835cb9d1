#include "match/PopPause.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "match/LudoGameManager.h"
#include "match/LudoSoundManager.h"
#include "match/MatchProfileBridge.h"

namespace {
PopPause* gInstance = nullptr;
}

ENG_ON_RESET(PopPause) { gInstance = nullptr; }

PopPause* PopPause::Instance() { return gInstance; }

void PopPause::Awake() {
    gInstance = this;
    GetNode()->SetActive(false);
    if (confirmPanel) confirmPanel->SetActive(false);
}

void PopPause::OnDestroy() {
    if (gInstance == this) gInstance = nullptr;
}

bool PopPause::IsOpen() const { return GetNode()->ActiveSelf(); }

void PopPause::Open(int /*screen*/, int /*param*/) {
    GetNode()->SetActive(true);
    if (confirmPanel) confirmPanel->SetActive(false);
    LudoSoundManager::Instance()->StopLooping();
    RefreshLabels();
    FreezeTime(true);
}

void PopPause::RefreshLabels() {
    if (muteText) {
        const bool muted = LudoSoundManager::muted;
        muteText->SetText(muted ? "Sound: Off" : "Sound: On");
        muteText->SetColor(muted ? eng::Color(1, 0, 0, 1) : eng::Color(1, 1, 1, 1));
    }
    if (automoveText) {
        const bool on = MatchProfileBridge::AutoMoveSingleToken();
        automoveText->SetText(on ? "Auto Move: ON" : "Auto Move: OFF");
        automoveText->SetColor(on ? eng::Color(0, 1, 0, 1) : eng::Color(1, 1, 1, 1));
    }
}

void PopPause::MuteToggle() {
    LudoSoundManager::Instance()->OnMuteChange(!LudoSoundManager::muted);
    RefreshLabels();
}

void PopPause::AutoMoveToggle() {
    MatchProfileBridge::SetAutoMoveSingleToken(!MatchProfileBridge::AutoMoveSingleToken());
    RefreshLabels();
}

void PopPause::Close() {
    FreezeTime(false);
    GetNode()->SetActive(false);
}

void PopPause::GoHome() {
    FreezeTime(false);
    if (confirmPanel) confirmPanel->SetActive(true);
    else ConfirmLeave(true);
}

void PopPause::ConfirmLeave(bool yes) {
    if (confirmPanel) confirmPanel->SetActive(false);
    if (yes && LudoGameManager::instance) LudoGameManager::instance->QuitGame();
}

void PopPause::FreezeTime(bool freeze) { eng::Time::timeScale = freeze ? 0.f : 1.f; }
