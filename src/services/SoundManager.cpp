/*
 * Plays the scene's music and interface sounds by name and keeps their volumes in step with the
 * mute switch. Names go through Find, which loads the clip, to one of three audio sources made in
 * Awake. Muting sets volumes to 0 rather than stopping anything, so sounds run on and are heard
 * again after unmuting. bgmVolumeTween is the one fade of the music; code that sets the music
 * volume directly kills it first, or the fade would overwrite the new value.
 */
#include "services/SoundManager.h"

#include <set>

#include "backend/KSConfig.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Prefs.h"

SoundManager* SoundManager::instance = nullptr;
bool SoundManager::IsMute = false;
eng::Event<bool> SoundManager::OnMuteChange;

namespace {
std::set<std::string> gReportedMissing;  // clip names whose absence was logged
const std::string kSoundsPath = KSConfig::path_sound;
}  // namespace

// These statics outlive the scene's nodes, so a reset clears them by hand, listeners and reported
// names included.
ENG_ON_RESET(SoundManager) {
    SoundManager::instance = nullptr;
    SoundManager::IsMute = false;
    SoundManager::OnMuteChange.Clear();
    gReportedMissing.clear();
}

SoundManager* SoundManager::Instance() {
    // A service that is already destroyed is dropped, and a new one is made in its place.
    if (instance && !instance->IsDestroyed()) return instance;
    instance = nullptr;
    eng::Node* n = eng::World::SceneRoot()->CreateChild("SoundManager");
    auto* s = n->AddComponent<SoundManager>();
    instance = s;  // Awake may run later (inside a template batch); the pointer is valid now
    return s;
}

bool SoundManager::StoredMute() {
    return eng::Prefs::IsOpen() ? eng::Prefs::GetInt(muteKey, 0) != 0 : IsMute;  // no store: the run's switch
}

int SoundManager::PlayCount(const std::string& clip) { return eng::Audio::PlayCount(kSoundsPath + clip); }

std::vector<std::string> SoundManager::Played() {
    std::vector<std::string> out;
    for (const eng::AudioEvent& e : eng::Audio::Events()) {
        if (e.kind != eng::AudioEvent::Kind::Play && e.kind != eng::AudioEvent::Kind::PlayOneShot) continue;
        // These must match the names Awake gives the channels; a channel renamed there would
        // vanish from this list. Plays on other channels are left out.
        if (e.channel != "activeBGM" && e.channel != "activeEffect" && e.channel != "activeEffectLoop") continue;
        out.push_back(e.clip.rfind(kSoundsPath, 0) == 0 ? e.clip.substr(kSoundsPath.size()) : e.clip);
    }
    return out;
}

void SoundManager::ClearRecord() { eng::Audio::ClearEvents(); }

// Kept by hand: a clip name added to one of the play methods has to be added here too.
const std::vector<std::string>& SoundManager::ClipNames() {
    static const std::vector<std::string> names = {
        "bgm_main_menu", "bgm_combat", "bgm_cutSceneIntro",
        "sfx_common_btn_in", "sfx_common_btn_close", "sfx_ball_bounce", "sfx_rewardClaim", "sfx_MGCardSelected",
        "sfx_MGCardReveal", "sfx_Screen_LevelUp", "sfx_MGSpinStart", "sfx_dialogNext", "sfx_dialogSkip",
        "sfx_combat_win", "sfx_combat_loss", "sfx_attack1", "sfx_attack2", "sfx_bombexplosion", "sfx_big_explosion",
        "sfx_play_sfx_in", "sfx_common_sfx_swipe", "sfx_result_sfx_levelup", "sfx_common_sfx_coin",
        "sfx_common_sfx_gem", "sfx_common_sfx_error", "sfx_gameover_sfx_newhighscore", "sfx_gameover_sfx_default",
        "sfx_result_score", "sfx_gameover_sfx_cameraflash",
    };
    return names;
}

eng::AudioClipPtr SoundManager::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    eng::AudioClipPtr clip = eng::Audio::FindClip(kSoundsPath + name);
    // insert reports true just for a name not seen before, which gives one warning per name until
    // the next reset, even across scenes.
    if (!clip && gReportedMissing.insert(name).second) LOG_WARN("Audio File Not Found : " << kSoundsPath << name);
    return clip;
}

// Two factors multiply: a menu volume of 0.5 and a stored volume of 0.8 give 0.4.
float SoundManager::MusicVolume() { return IsMute ? 0.f : KSConfig::VolumeMusicMenu * KSConfig::VolumeMusic(); }
float SoundManager::EffectVolume() { return IsMute ? 0.f : KSConfig::VolumeEffect(); }

void SoundManager::Awake() {
    instance = this;
    GetNode()->name = "SoundManager";
    auto add = [this](const char* name, bool loop) {
        auto* src = GetNode()->AddComponent<eng::AudioSource>();
        src->Channel().SetName(name);
        src->SetLoop(loop);
        return src;
    };
    activeEffectLoop = add("activeEffectLoop", true);
    activeEffect = add("activeEffect", false);
    activeBGM = add("activeBGM", true);
    // Until Start reads the switch, the channels already follow it (a sound asked for in the
    // same frame as the service was made).
    IsMute = StoredMute();
    activeBGM->SetVolume(MusicVolume());
    activeEffect->SetVolume(EffectVolume());
    activeEffectLoop->SetVolume(EffectVolume());
}

// The switch already equals the stored one, so nothing is written, but the volumes are set again
// and OnMuteChange's listeners hear the state once.
void SoundManager::Start() { SetMuteState(StoredMute()); }

void SoundManager::OnDestroy() {
    bgmVolumeTween.Kill();
    if (instance == this) instance = nullptr;
}

void SoundManager::PlayEffect(const eng::AudioClipPtr& clip) {
    if (!clip || !activeEffect) return;
    activeEffect->SetLoop(false);
    activeEffect->PlayOneShot(clip);
}

void SoundManager::PlayEffect(const std::string& effect) { PlayEffect(Find(effect)); }

void SoundManager::PlayEffectWithDelay(const std::string& effect, float delay) {
    // The reference is checked when the delay ends, so a service destroyed in the meantime plays
    // nothing.
    eng::Ref<SoundManager> self(this);
    eng::Tw::DelayedCall(delay, [self, effect] { if (self) self->PlayEffect(effect); });
}

void SoundManager::PlayEffectLoop(const std::string& soundName) {
    eng::AudioClipPtr clip = Find(soundName);
    if (!clip || !activeEffectLoop) return;
    activeEffectLoop->Play(clip, true);
}

void SoundManager::StopEffectLoop() {
    if (activeEffectLoop) activeEffectLoop->Stop();
}

void SoundManager::PlayBGM(const std::string& music, bool isLoop) {
    if (!activeBGM) return;
    eng::AudioClipPtr clip = Find(music);
    // A missing clip returns before anything is touched, so the current music goes on.
    if (!clip) return;
    // isLoop is not applied in this case; the music keeps the looping it was started with.
    if (activeBGM->Clip() == clip && activeBGM->IsPlaying()) return;
    bgmVolumeTween.Kill();
    activeBGM->SetVolume(MusicVolume());  // a fade of an earlier pause does not keep new music silent
    activeBGM->Play(clip, isLoop);
}

void SoundManager::StopBGM() {
    bgmVolumeTween.Kill();
    if (activeBGM) activeBGM->Stop();
}

bool SoundManager::IsBGMPlaying() const { return activeBGM && activeBGM->IsPlaying(); }

// Fades from the current volume, replacing a fade still under way. Both callbacks check the
// service and its channel, since either may be gone before the fade ends.
void SoundManager::TweenBgmVolume(float to) {
    bgmVolumeTween.Kill();
    eng::Ref<SoundManager> self(this);
    bgmVolumeTween = eng::Tw::To([self] { return self && self->activeBGM ? self->activeBGM->Volume() : 0.f; },
                                 [self](float v) { if (self && self->activeBGM) self->activeBGM->SetVolume(v); }, to,
                                 0.1f, this)
                         .SetEase(eng::Ease::Linear)
                         .SetUnscaled();
}

void SoundManager::PauseBGM() {
    if (!activeBGM || !activeBGM->Clip()) return;
    TweenBgmVolume(0);
    // The channel is paused while the fade still runs. What the fade leaves behind is a volume of
    // 0, from which ResumeBGM rises again.
    activeBGM->Pause();
}

void SoundManager::ResumeBGM() {
    if (!activeBGM || !activeBGM->Clip()) return;
    if (activeBGM->Channel().IsPaused()) activeBGM->Resume();
    else if (!activeBGM->IsPlaying()) activeBGM->Play();
    TweenBgmVolume(MusicVolume());
}

void SoundManager::SetMuteState(bool state) {
    // Set first: the volumes below read it, and so does StoredMute when no store is open. In that
    // case the comparison finds no difference and nothing is written to the closed store.
    IsMute = state;
    if (StoredMute() != state) eng::Prefs::SetInt(muteKey, state ? 1 : 0);
    bgmVolumeTween.Kill();
    if (activeBGM) activeBGM->SetVolume(MusicVolume());
    if (activeEffect) activeEffect->SetVolume(EffectVolume());
    if (activeEffectLoop) activeEffectLoop->SetVolume(EffectVolume());
    // Told last, so listeners find the switch, the store and the channels already changed.
    OnMuteChange.Invoke(state);
}

void SoundManager::SetBgmVolume() {
    bgmVolumeTween.Kill();
    if (activeBGM) activeBGM->SetVolume(MusicVolume());
}

void SoundManager::SetEffectVolume() {
    if (activeEffect) activeEffect->SetVolume(EffectVolume());
}

void SoundManager::PlayAllSources() {
    for (eng::AudioSource* c : {activeEffectLoop, activeEffect, activeBGM}) {
        if (!c || !c->Clip()) continue;  // nothing to play
        if (c->Channel().IsPaused()) c->Resume();
        else c->Play();
    }
}
