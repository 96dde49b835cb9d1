#include "match/PlayerUICtr.h"

#include <algorithm>
#include <random>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/LudoGameManager.h"
#include "match/LudoPlayer.h"
#include "match/LudoThemeManager.h"
#include "match/MatchProfileBridge.h"
#include "match/MatchTapArea.h"
#include "match/MatchTimers.h"
#include "match/UICtr.h"

namespace {
// Cosmetic draws (dice faces while rolling) use their own generator, so what the panels show never
// changes the match's own random sequence. It starts over with every reset of the application.
constexpr std::minstd_rand::result_type kCosmeticSeed = 20260105u;
std::minstd_rand gCosmetic(kCosmeticSeed);
std::minstd_rand& Cosmetic() { return gCosmetic; }
}  // namespace

ENG_ON_RESET(PlayerUICtr) { gCosmetic.seed(kCosmeticSeed); }

void PlayerUICtr::Awake() {
    if (playerStateText) playerStateText->GetNode()->SetActive(false);
    ShowTimer(false);
    if (captureBG) captureBG->SetActive(false);
    if (ultimateCaptureIcon) ultimateCaptureIcon->SetActive(false);
    // The dice area rolls like the roll button, for the seat whose panel it is, on its turn.
    if (diceTouchArea) diceTouchArea->GetOrAddComponent<MatchTapArea>()->onTap = [this] { OnDiceAreaTap(); };
}

void PlayerUICtr::OnDiceAreaTap() {
    LudoGameManager* gm = LudoGameManager::instance;
    if (gm && myPlayer && gm->curPlayer == myPlayer) gm->ScreenTouched();
}

void PlayerUICtr::ShowTimer(bool on) {
    if (timerBar) timerBar->GetNode()->SetActive(on);
    if (timerBack) timerBack->SetActive(on);
    // The empty dice square marks the seat that is to roll; nobody rolling, nothing to mark.
    if (diceSlot) diceSlot->SetActive(on);
}

void PlayerUICtr::OnDestroy() {
    MatchTimers::CancelScheduled(diceTimer);
}

void PlayerUICtr::Setup(LudoPlayer* mPlayer) {
    myPlayer = mPlayer;
    const bool bot = mPlayer && mPlayer->pControl == PlayerControl::AI;
    if (botIcon) botIcon->GetNode()->SetActive(bot);
    if (playerIcon) {
        playerIcon->GetNode()->SetActive(!bot);
        // A bot's own picture goes to the hidden player picture; the panel shows the bot icon.
        eng::SpritePtr pic = !mPlayer ? nullptr
                             : bot ? MatchProfileBridge::BotIcon(mPlayer->playerID)
                             : mPlayer->playerID < 0 ? MatchProfileBridge::PlayerIcon()
                                                     : MatchProfileBridge::FriendIcon(mPlayer->playerID);
        if (pic) playerIcon->SetSprite(pic);
    }
    if (panelImage) panelImage->SetSprite(panelSprite);
    if (avatarFrame && mPlayer) avatarFrame->SetColor(LudoThemeManager::SeatColor(mPlayer->color));
    if (timerBar && mPlayer) timerBar->SetColor(LudoThemeManager::SeatColor(mPlayer->color));
    GetNode()->SetActive(true);
    if (playerName && mPlayer) playerName->SetText(mPlayer->playerName + " (" + ToString(mPlayer->color) + ")");
    if (diceNumber) diceNumber->SetText("");
}

void PlayerUICtr::OnTurnStart() {
    isMyTurn = true;
    const LudoGameManager* gm = LudoGameManager::instance;
    timerLength = gm ? gm->turnTimeLimit : 20.0;
    timerStart = MatchTimers::GameNow();
    timerRunning = true;
    ShowTimer(true);
    if (timerBar) timerBar->SetFillAmount(1);
    if (panelImage) panelImage->SetSprite(panelSpriteActive);
    eng::Node* self = GetNode();
    eng::Tw::Kill(self, true);
    eng::Tw::PunchPosition(self, {0, turnPunch}, punchTime, 10, 1).SetTarget(self);
}

void PlayerUICtr::OnTurnTimeUp() {
    if (!timerRunning) return;
    timerRunning = false;
    if (timerBar) timerBar->SetFillAmount(0);
    isMyTurn = false;
    hiderCount = 4;  // the dice of a timed-out turn stops as after a completed one
    if (panelImage) panelImage->SetSprite(panelSprite);
    ShowTimer(false);
}

void PlayerUICtr::Update() {
    if (!timerRunning || !timerBar || timerLength <= 0) return;
    // The bar shows the match's own turn timer, so both run out on the same frame.
    const LudoGameManager* gm = LudoGameManager::instance;
    const double left = gm ? static_cast<double>(gm->turnTimeRemaining) : timerLength - (MatchTimers::GameNow() - timerStart);
    timerBar->SetFillAmount(eng::Mathf::Clamp01(static_cast<float>(left / timerLength)));
}

void PlayerUICtr::OnTurnComplete() {
    if (diceNumber) diceNumber->SetText("");
    timerRunning = false;
    isMyTurn = false;
    ShowTimer(false);
    if (panelImage) panelImage->SetSprite(panelSprite);
    hiderCount = 4;
}

void PlayerUICtr::StartDiceAnim() {
    if (diceIcon) diceIcon->GetNode()->SetActive(true);
    isAnimating = true;
    hiderCount = -1;
    // One running chain of ticks: a new roll during the hide countdown keeps the same chain.
    if (!diceTimer) DiceAnim();
}

void PlayerUICtr::DiceAnim() {
    diceTimer = 0;
    if (isAnimating) ShowFace(std::uniform_int_distribution<int>(1, 6)(Cosmetic()));
    if (hiderCount > 0) --hiderCount;
    // The ticks stop four after the turn ended; the rolled face stays until the seat's next roll.
    if (hiderCount != 0) diceTimer = MatchTimers::Schedule(diceTick, eng::Ref<eng::Object>(this), [this] { DiceAnim(); });
}

void PlayerUICtr::StopDiceAt(int value) {
    isAnimating = false;
    ShowFace(value);
}

void PlayerUICtr::ShowFace(int face) {
    shownFace = face;
    if (diceFace) diceFace->SetText(std::to_string(face));
    // Face n is the dice theme's picture n - 1.
    const LudoThemeManager* themes = LudoThemeManager::instance;
    if (diceIcon && themes && themes->curDiceTheme && face >= 1 &&
        static_cast<size_t>(face) <= themes->curDiceTheme->diceSprite.size())
        diceIcon->SetSprite(themes->curDiceTheme->diceSprite[static_cast<size_t>(face - 1)]);
}

void PlayerUICtr::AddCapture(int qty) {
    captured += qty;
    const int i = captured - 1;
    if (!captureBG) return;
    if (i < 0) {
        captureBG->SetActive(false);
        return;
    }
    captureBG->SetActive(true);
    const UICtr* ui = UICtr::instance;
    if (ui && !ui->captureBG.empty())
        if (auto* img = captureBG->GetComponent<eng::Image>())
            img->SetColor(ui->captureBG[std::min(static_cast<size_t>(i), ui->captureBG.size() - 1)]);
    if (captureNumber) captureNumber->SetText(std::to_string(captured));
    eng::Tw::Kill(captureBG, true);
    captureBG->SetLocalScale(1.f);
    eng::Tw::PunchScale(captureBG, {1.5f, 1.5f}, punchTime, 10, 1).SetTarget(captureBG);
}

void PlayerUICtr::ShowUltimateCaptureIcon() {
    if (!ultimateCaptureIcon) return;
    const bool first = !ultimateCaptureIcon->ActiveSelf();
    ultimateCaptureIcon->SetActive(true);
    if (first) {
        ultimateCaptureIcon->SetLocalScale(0.2f);
        eng::Tw::Scale(ultimateCaptureIcon, 1.f, 0.3f).SetEase(eng::Ease::OutBack).SetTarget(ultimateCaptureIcon);
    }
}

void PlayerUICtr::UpdateState() {
    if (!myPlayer || !playerStateText) return;
    const char* text = nullptr;
    eng::Color colour;
    switch (myPlayer->curState) {
        // Light tones: they stand on the label's dark outline, over any panel.
        case PlayerState::WinRank1: text = "Winner"; colour = {1, 0.92156863f, 0.015686275f, 1}; break;
        case PlayerState::WinRank2: text = "Runner Up"; colour = {0, 1, 0, 1}; break;
        case PlayerState::WinRank3: text = "3rd Position"; colour = eng::Color::Hex(0x82B1FF); break;
        case PlayerState::Lost: text = "Lost"; colour = eng::Color::Hex(0xFF8A80); break;
        default: return;
    }
    playerStateText->SetText(text);
    playerStateText->SetColor(colour);
    playerStateText->GetNode()->SetActive(true);
    playerStateText->SetAlpha(1);
    if (diceIcon) diceIcon->GetNode()->SetActive(false);
    ShowTimer(false);
}
