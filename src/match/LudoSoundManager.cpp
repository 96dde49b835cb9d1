#include "match/LudoSoundManager.h"

#include "engine/core/ResetRegistry.h"
#include "engine/core/Singleton.h"
#include "services/SoundManager.h"

bool LudoSoundManager::muted = false;

ENG_ON_RESET(LudoSoundManager) { LudoSoundManager::muted = false; }

LudoSoundManager* LudoSoundManager::Instance() { return eng::Singleton<LudoSoundManager>::Instance(); }

void LudoSoundManager::Record(const std::string& clip) {
    ++counts[clip];
    if (recent.size() >= 256) recent.erase(recent.begin(), recent.begin() + 128);
    recent.push_back(clip);
}

void LudoSoundManager::PlaySound(const std::string& soundClip) {
    if (muted || soundClip.empty()) return;
    StopLooping();
    Record(soundClip);
}

void LudoSoundManager::PlaySoundLooped(const std::string& soundClip) {
    if (muted || soundClip.empty()) return;
    if (isAudioLooping) Stop();
    loopingClip = soundClip;
    isAudioLooping = true;
    Record(soundClip);
}

void LudoSoundManager::StopLooping() {
    if (!isAudioLooping) return;
    isAudioLooping = false;
    loopingClip.clear();
}

void LudoSoundManager::Stop() { StopLooping(); }

void LudoSoundManager::OnMuteChange(bool mMute) {
    if (mMute) Stop();
    muted = mMute;
}

void LudoSoundManager::AddListener() {
    muted = SoundManager::IsMute;
    listening = true;
    SoundManager::OnMuteChange.Add(eng::ListenerKey(this, "LudoSoundManager.mute"), [this](bool m) { OnMuteChange(m); });
}

void LudoSoundManager::RemoveListener() {
    listening = false;
    SoundManager::OnMuteChange.Remove(eng::ListenerKey(this, "LudoSoundManager.mute"));
}

int LudoSoundManager::PlayCount(const std::string& clip) const {
    auto it = counts.find(clip);
    return it == counts.end() ? 0 : it->second;
}

void LudoSoundManager::ClearRecord() {
    counts.clear();
    recent.clear();
}
