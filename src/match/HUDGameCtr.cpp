/*
 * Runs two independent burst effects and opens the pause popup. ShowUIFX replays the single uiFX
 * emitter, rescheduling itself with a smaller count until it hides the holder; ShowCelebrationFX
 * schedules separate template instances, each removed by a timer after three seconds. Both draw
 * random places from a generator of their own.
 */
#include "match/HUDGameCtr.h"

#include <random>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Screen.h"
#include "engine/core/Templates.h"
#include "engine/ui/ParticleBurst.h"
#include "match/LudoGameManager.h"
#include "match/LudoSoundManager.h"
#include "match/MatchTapArea.h"
#include "match/MatchTimers.h"
#include "match/PopPause.h"
#include "services/SoundManager.h"

namespace {
HUDGameCtr* gInstance = nullptr;
// Burst positions are cosmetic: their own generator keeps the match's random sequence untouched.
// It starts over with every reset of the application.
constexpr std::minstd_rand::result_type kCosmeticSeed = 7u;
std::minstd_rand gCosmetic(kCosmeticSeed);
std::minstd_rand& Cosmetic() { return gCosmetic; }
// Gives lo to hiExclusive - 1. An empty range returns lo, because uniform_int_distribution
// requires a lower bound that is not above the upper.
int CosmeticInt(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hiExclusive - 1)(Cosmetic());
}
}  // namespace

ENG_ON_RESET(HUDGameCtr) {
    gInstance = nullptr;
    gCosmetic.seed(kCosmeticSeed);
}

HUDGameCtr* HUDGameCtr::Instance() { return gInstance; }

void HUDGameCtr::Awake() {
    gInstance = this;
    if (eng::Node* h = Holder()) h->SetActive(false);
    if (pauseButton) pauseButton->GetOrAddComponent<MatchTapArea>()->onTap = [this] { PauseGame(); };
}

void HUDGameCtr::OnDestroy() {
    // A newer instance that woke before this one was destroyed stays registered.
    if (gInstance == this) gInstance = nullptr;
}

eng::Node* HUDGameCtr::Holder() const { return uiFX ? uiFX->GetNode() : nullptr; }

float HUDGameCtr::BurstSeconds() const { return uiFX ? uiFX->duration + uiFX->maxLifetime : 0.6f; }

// count is the number of bursts left, this one included: with 3, bursts play at 0, 1 and 2 times
// BurstSeconds and the holder is hidden at 3 times. With randomizePos a new place is drawn for
// each burst and the pos passed in is ignored.
void HUDGameCtr::ShowUIFX(eng::Vec2 pos, bool randomizePos, int count) {
    LOG_DEBUG("ShowUIFX 1");
    eng::Node* holder = Holder();
    if (count <= 0) {
        if (holder) holder->SetActive(false);
        return;
    }
    LOG_DEBUG("ShowUIFX 2");
    if (randomizePos) pos = {static_cast<float>(CosmeticInt(-200, 200)), static_cast<float>(CosmeticInt(-300, 300))};
    ++burstsShown;
    if (holder) {
        holder->SetActive(true);
        holder->SetAnchoredPosition(pos);
        uiFX->Clear();
        uiFX->Play();
    }
    LudoSoundManager::Instance()->SfxBlastFX();
    MatchTimers::Schedule(BurstSeconds(), eng::Ref<eng::Object>(this),
                          [this, pos, randomizePos, count] { ShowUIFX(pos, randomizePos, count - 1); });
}

void HUDGameCtr::ShowCelebrationFX() {
    // With 10 bursts 0.8 seconds apart, the last is due at 7.2 seconds.
    for (int i = 0; i < celebrationCount; ++i)
        MatchTimers::Schedule(celebrationGap * static_cast<float>(i), eng::Ref<eng::Object>(this),
                              [this] { CelebrationBurst(); });
}

void HUDGameCtr::CelebrationBurst() {
    eng::Node* parent = GetNode()->Parent() ? GetNode()->Parent() : GetNode();
    eng::Node* n = eng::Templates::Instantiate(celebrationBurst, parent);
    if (!n) return;
    ++celebrationBursts;
    const eng::Vec2 screen = eng::Screen::canvasSize;  // reference pixels, the units of anchored positions
    const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
    // On a canvas 1080 wide, x runs from -360 to 359, so bursts keep to the middle two thirds.
    n->SetAnchoredPosition({static_cast<float>(CosmeticInt(-w / 3, w / 3)), static_cast<float>(CosmeticInt(-h / 3, h / 3))});
    if (SoundManager* s = SoundManager::Instance()) s->playSfx_Gameover_CameraFlash();
    static const eng::Color colours[3] = {eng::Color(1, 0, 0, 1), eng::Color(0, 0, 1, 1),
                                          eng::Color(1, 235.f / 255.f, 4.f / 255.f, 1)};
    const eng::Color c = colours[CosmeticInt(0, 3)];
    if (auto* burst = n->GetComponent<eng::ParticleBurst>()) {
        burst->Clear();
        burst->Emit(100, c);
        burst->Play();
    }
    // The node may be gone before the three seconds are up, so the timer holds a checked reference
    // instead of the raw pointer.
    eng::Ref<eng::Node> ref(n);
    MatchTimers::Schedule(3.0, eng::Ref<eng::Object>(this), [ref] { if (eng::Node* x = ref.Get()) x->Destroy(); });
}

void HUDGameCtr::PauseGame() {
    // A finished match has nothing to pause: its results are saved and the result popup is due.
    if (const LudoGameManager* gm = LudoGameManager::instance; gm && gm->gameState == GameState::GAME_OVER) return;
    if (SoundManager* s = SoundManager::Instance()) s->playSfx_buttonClicked();
    if (!PopPause::Instance()) PopPause::Show();
}
