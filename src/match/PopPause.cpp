#include "match/PopPause.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "match/LudoGameManager.h"
#include "match/LudoSoundManager.h"
#include "match/MatchProfileBridge.h"
#include "services/SoundManager.h"

namespace {
PopPause* gInstance = nullptr;
void ClickSound() {
    if (SoundManager* s = SoundManager::Instance()) s->playSfx_buttonClicked();
}
}  // namespace

ENG_ON_RESET(PopPause) { gInstance = nullptr; }

PopPause* PopPause::Instance() { return gInstance && gInstance->IsOpen() ? gInstance : nullptr; }

PopPause* PopPause::Show() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return nullptr;
    auto* pop = dynamic_cast<PopPause*>(ui->OpenScreen(UIManager::Screen::PAUSE, -1));
    if (!pop) LOG_ERROR("Match: the PAUSE popup did not open (is the template 'Popup/Pause' registered?)");
    return pop;
}

void PopPause::Awake() {
    PopupBase::Awake();
    gInstance = this;
}

void PopPause::OnDestroy() {
    if (gInstance == this) gInstance = nullptr;
    // A popup torn down with its scene never leaves the game frozen.
    if (!IsClosing()) FreezeTime(false);
}

bool PopPause::IsOpen() const { return !IsDestroyed() && GetNode()->ActiveInHierarchy() && !IsClosing(); }

void PopPause::Open(Screen screen, int32_t param) {
    PopupBase::Open(screen, param);
    LudoSoundManager::Instance()->StopLooping();
    RefreshLabels();
    FreezeTime(true);
}

void PopPause::RefreshLabels() {
    if (eng::Label* l = muteText.Get()) {
        const bool muted = LudoSoundManager::muted;
        if (eng::Audio::DeviceMissing()) l->SetText("Sound: Unavailable");  // the switch is kept for later
        else l->SetText(muted ? "Sound: Off" : "Sound: On");
        l->SetColor(muted || eng::Audio::DeviceMissing() ? soundOffColor : eng::Color(1, 1, 1, 1));
    }
    if (eng::Label* l = automoveText.Get()) {
        const bool on = MatchProfileBridge::AutoMoveSingleToken();
        l->SetText(on ? "Auto Move: ON" : "Auto Move: OFF");
        l->SetColor(on ? eng::Color(0, 1, 0, 1) : eng::Color(1, 1, 1, 1));
    }
}

void PopPause::MuteToggle() {
    // The game's global switch; the match sounds follow it through the mute-change event.
    if (SoundManager* s = SoundManager::Instance()) s->SetMuteState(!SoundManager::IsMute);
    ClickSound();
    RefreshLabels();
}

void PopPause::AutoMoveToggle() {
    MatchProfileBridge::SetAutoMoveSingleToken(!MatchProfileBridge::AutoMoveSingleToken());
    RefreshLabels();
    ClickSound();
}

void PopPause::Close() {
    if (IsClosing()) return;
    ClickSound();
    FreezeTime(false);
    PopupBase::Close();
}

void PopPause::GoHome() {
    if (SoundManager* s = SoundManager::Instance()) s->playSfx_buttonClose();
    // Once the player's own seat has finished there is nothing to lose: the match ends as at game
    // over, so the place already won is recorded and shown, without asking.
    if (LudoGameManager* gm = LudoGameManager::instance; gm && gm->TouchSeatFinished()) {
        FreezeTime(false);
        PopupBase::Close();
        gm->EndMatchOnLeave();
        return;
    }
    UIManager* ui = UIManager::Instance();
    // The match stays frozen while the question is asked: declining returns to this popup with
    // the game still paused, and leaving loads home (which sets the time scale back to 1).
    PopupBase* ask = ui ? ui->ShowConfirmationPopup(leaveQuestion, [] {
        eng::Time::timeScale = 1;
        if (LudoGameManager::instance) LudoGameManager::instance->QuitGame();
    }, nullptr) : nullptr;
    if (!ask) {
        LOG_ERROR("Match: the leave confirmation did not open; leaving without asking");
        FreezeTime(false);
        if (LudoGameManager::instance) LudoGameManager::instance->QuitGame();
    }
}

void PopPause::FreezeTime(bool freeze) { eng::Time::timeScale = freeze ? 0.f : 1.f; }
