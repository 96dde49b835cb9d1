#include "match/HUDGameCtr.h"

#include <random>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "match/LudoSoundManager.h"
#include "match/MatchTapArea.h"
#include "match/MatchTimers.h"
#include "match/PopPause.h"

namespace {
HUDGameCtr* gInstance = nullptr;
// Burst positions are cosmetic: their own generator keeps the match's random sequence untouched.
std::minstd_rand& Cosmetic() { static std::minstd_rand g(7u); return g; }
}  // namespace

ENG_ON_RESET(HUDGameCtr) { gInstance = nullptr; }

HUDGameCtr* HUDGameCtr::Instance() { return gInstance; }

void HUDGameCtr::Awake() {
    gInstance = this;
    if (uiFX) uiFX->SetActive(false);
    if (pauseButton) pauseButton->GetOrAddComponent<MatchTapArea>()->onTap = [this] { PauseGame(); };
}

void HUDGameCtr::OnDestroy() {
    if (gInstance == this) gInstance = nullptr;
}

void HUDGameCtr::ShowUIFX(eng::Vec2 pos, bool randomizePos, int count) {
    LOG_DEBUG("ShowUIFX 1");
    if (count <= 0) {
        if (uiFX) uiFX->SetActive(false);
        return;
    }
    LOG_DEBUG("ShowUIFX 2");
    if (randomizePos) {
        pos.x = static_cast<float>(std::uniform_int_distribution<int>(-200, 199)(Cosmetic()));
        pos.y = static_cast<float>(std::uniform_int_distribution<int>(-300, 299)(Cosmetic()));
    }
    ++burstsShown;
    if (uiFX) {
        uiFX->SetActive(true);
        uiFX->SetAnchoredPosition(pos);
    }
    LudoSoundManager::Instance()->SfxBlastFX();
    MatchTimers::Schedule(burstDuration, eng::Ref<eng::Object>(this),
                          [this, pos, randomizePos, count] { ShowUIFX(pos, randomizePos, count - 1); });
}

void HUDGameCtr::PauseGame() {
    if (PopPause* p = PopPause::Instance()) p->Open(PopPause::PAUSE, -1);
}
