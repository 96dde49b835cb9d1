#include "services/SoundManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

SoundManager* SoundManager::instance = nullptr;
bool SoundManager::IsMute = false;
eng::Event<bool> SoundManager::OnMuteChange;
std::vector<std::string> SoundManager::played;

ENG_ON_RESET(SoundManager) {
    SoundManager::instance = nullptr;
    SoundManager::IsMute = false;
    SoundManager::OnMuteChange.Clear();
    SoundManager::played.clear();
}

SoundManager* SoundManager::Instance() {
    if (instance && !instance->IsDestroyed()) return instance;
    instance = nullptr;
    eng::Node* n = eng::World::SceneRoot()->CreateChild("SoundManager");
    auto* s = n->AddComponent<SoundManager>();
    instance = s;  // Awake may run later (inside a template batch); the pointer is valid now
    return s;
}

int SoundManager::PlayCount(const std::string& clip) {
    return static_cast<int>(std::count(played.begin(), played.end(), clip));
}

void SoundManager::Awake() {
    instance = this;
    GetNode()->name = "SoundManager";
}

void SoundManager::Start() { SetMuteState(false); }

void SoundManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SoundManager::PlayEffect(const std::string& effect) {
    if (effect.empty()) return;
    played.push_back(effect);
    LOG_DEBUG("SoundManager: effect " << effect);
}

void SoundManager::PlayEffectWithDelay(const std::string& effect, float delay) {
    eng::Ref<SoundManager> self(this);
    eng::Tw::DelayedCall(delay, [self, effect] { if (self) self->PlayEffect(effect); });
}

void SoundManager::PlayEffectLoop(const std::string& soundName) {
    currentLoop = soundName;
    played.push_back(soundName);
}

void SoundManager::StopEffectLoop() { currentLoop.clear(); }

void SoundManager::PlayBGM(const std::string& music, bool /*isLoop*/) {
    if (music == currentBGM && bgmPlaying) return;
    currentBGM = music;
    bgmPlaying = true;
    played.push_back(music);
}

void SoundManager::SetMuteState(bool state) {
    IsMute = state;
    OnMuteChange.Invoke(state);
}
