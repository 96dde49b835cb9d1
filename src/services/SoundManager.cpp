#include "services/SoundManager.h"

#include <algorithm>

#include "backend/KSConfig.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/World.h"

SoundManager* SoundManager::instance = nullptr;
bool SoundManager::IsMute = false;
eng::Event<bool> SoundManager::OnMuteChange;
std::vector<std::string> SoundManager::played;
std::vector<std::string> SoundManager::requests;

ENG_ON_RESET(SoundManager) {
    SoundManager::instance = nullptr;
    SoundManager::IsMute = false;
    SoundManager::OnMuteChange.Clear();
    SoundManager::played.clear();
    SoundManager::requests.clear();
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

int SoundManager::RequestCount(const std::string& operation) {
    return static_cast<int>(std::count(requests.begin(), requests.end(), operation));
}

void SoundManager::Awake() {
    instance = this;
    GetNode()->name = "SoundManager";
    activeEffectLoop.loop = true;
}

void SoundManager::Start() { SetMuteState(false); }

void SoundManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SoundManager::PlayOneShot(const std::string& clip) {
    activeEffect.loop = false;
    activeEffect.clip = clip;
    activeEffect.playing = true;
    played.push_back(clip);
    LOG_DEBUG("SoundManager: effect " << clip);
}

void SoundManager::PlayEffect(const eng::AudioClipPtr& clip) {
    if (!clip) return;
    PlayOneShot(clip->name);
}

void SoundManager::PlayEffect(const std::string& effect) {
    if (effect.empty()) return;
    PlayOneShot(effect);
}

void SoundManager::PlayEffectWithDelay(const std::string& effect, float delay) {
    eng::Ref<SoundManager> self(this);
    eng::Tw::DelayedCall(delay, [self, effect] { if (self) self->PlayEffect(effect); });
}

void SoundManager::PlayEffectLoop(const std::string& soundName) {
    activeEffectLoop.clip = soundName;
    activeEffectLoop.loop = true;
    activeEffectLoop.playing = true;
    played.push_back(soundName);
}

void SoundManager::StopEffectLoop() {
    activeEffectLoop.playing = false;
    requests.push_back("StopEffectLoop");
}

void SoundManager::PlayBGM(const std::string& music, bool isLoop) {
    if (music == activeBGM.clip && IsBGMPlaying()) return;
    activeBGM.loop = isLoop;
    activeBGM.clip = music;
    activeBGM.playing = true;
    activeBGM.paused = false;
    played.push_back(music);
}

void SoundManager::StopBGM() {
    activeBGM.playing = false;
    activeBGM.paused = false;
    requests.push_back("StopBGM");
}

void SoundManager::TweenBgmVolume(float to) {
    bgmVolumeTween.Kill();
    eng::Ref<SoundManager> self(this);
    bgmVolumeTween = eng::Tw::To([self] { return self ? self->activeBGM.volume : 0.f; },
                                 [self](float v) { if (self) self->activeBGM.volume = v; }, to, 0.1f, this)
                         .SetEase(eng::Ease::Linear)
                         .SetUnscaled();
}

void SoundManager::PauseBGM() {
    requests.push_back("PauseBGM");
    if (activeBGM.clip.empty()) return;
    TweenBgmVolume(0);
    activeBGM.paused = true;
}

void SoundManager::ResumeBGM() {
    requests.push_back("ResumeBGM");
    if (activeBGM.clip.empty()) return;
    activeBGM.playing = true;
    activeBGM.paused = false;
    TweenBgmVolume(1);
}

void SoundManager::SetMuteState(bool state) {
    IsMute = state;
    bgmVolumeTween.Kill();
    if (state) {
        activeBGM.volume = activeEffect.volume = activeEffectLoop.volume = 0;
    } else {
        activeBGM.volume = KSConfig::VolumeMusicMenu;
        activeEffect.volume = activeEffectLoop.volume = KSConfig::VolumeEffect();
    }
    OnMuteChange.Invoke(state);
}

void SoundManager::SetBgmVolume() {
    requests.push_back("SetBgmVolume");
    activeBGM.volume = KSConfig::VolumeMusicMenu;
}

void SoundManager::SetEffectVolume() {
    requests.push_back("SetEffectVolume");
    activeEffect.volume = KSConfig::VolumeEffect();
}

void SoundManager::PlayAllSources() {
    requests.push_back("PlayAllSources");
    // A channel without a clip has nothing to play.
    for (Channel* c : {&activeEffectLoop, &activeEffect, &activeBGM}) {
        c->playing = !c->clip.empty();
        c->paused = false;
    }
}
