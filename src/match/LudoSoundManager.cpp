/*
 * Plays the match's sound clips on four audio players and keeps them in step with the game's mute
 * switch. Awake creates the players, loads the clips by name and subscribes to the switch; until
 * then the play methods find no player and return. A play request passes the mute and null checks,
 * ends a running loop, refreshes the volume and then picks its player. The flag isAudioLooping is
 * what tells the stopping methods whether a loop is there to end.
 */
#include "match/LudoSoundManager.h"

#include <iterator>

#include "backend/KSConfig.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Singleton.h"
#include "services/SoundManager.h"

bool LudoSoundManager::muted = false;

// The flag is static and outlives any one component, so the reset clears it along with the other
// global state.
ENG_ON_RESET(LudoSoundManager) { LudoSoundManager::muted = false; }

namespace {
// Built from the owner and a fixed text, so RemoveListener arrives at the same key that
// AddListener registered.
eng::ListenerKey MuteKey(const LudoSoundManager* owner) { return eng::ListenerKey(owner, "LudoSoundManager.mute"); }
}  // namespace

LudoSoundManager* LudoSoundManager::Instance() { return eng::Singleton<LudoSoundManager>::Instance(); }

// The order is a contract with the field list in Awake: entry i is loaded into field i. Entry 3,
// "gameDraw", becomes "Sounds/Match/gameDraw" and lands in the field gameDraw. Swapping two names
// would play the wrong clips without any error.
const std::vector<std::string>& LudoSoundManager::ClipNames() {
    static const std::vector<std::string> names = {
        "gameStart", "gameLose", "gameWin", "gameDraw", "tokenStart", "tokenCapture", "tokenCaptureOther",
        "tokenReady", "tokenMove", "tokenMoveBack", "tokenHome", "turnStartLocal", "turnSkipped", "diceRoll",
        "diceNumSix", "diceNumSixOther", "blastFX", "ladderFX", "snakeFX", "gameResCardSlamFX",
        "gameResCardSlamHighFX", "gameResCoinAddFX", "gameResWinFX", "gameResLossFX", "ultimateCaptureFX",
    };
    return names;
}

// Joins folder and name as Awake does, so the count is asked for under the path the clip was
// loaded by.
int LudoSoundManager::PlayCount(const std::string& clip) {
    return eng::Audio::PlayCount(std::string(clipFolder) + clip);
}

eng::AudioSource* LudoSoundManager::AddPlayer(const char* name) {
    auto* src = GetNode()->AddComponent<eng::AudioSource>();
    src->Channel().SetName(name);
    return src;
}

void LudoSoundManager::Awake() {
    audioSource = AddPlayer("audioSource");
    audioSourceLooping = AddPlayer("audioSourceLooping");
    audioSource2 = AddPlayer("audioSource2");
    audioSource3 = AddPlayer("audioSource3");
    eng::AudioClipPtr* fields[] = {
        &gameStart, &gameLose, &gameWin, &gameDraw, &tokenStart, &tokenCapture, &tokenCaptureOther,
        &tokenReady, &tokenMove, &tokenMoveBack, &tokenHome, &turnStartLocal, &turnSkipped, &diceRoll,
        &diceNumSix, &diceNumSixOther, &blastFX, &ladderFX, &snakeFX, &gameResCardSlamFX,
        &gameResCardSlamHighFX, &gameResCoinAddFX, &gameResWinFX, &gameResLossFX, &ultimateCaptureFX,
    };
    // Guards the field count only. The loop below indexes ClipNames by the same i, so a new clip
    // needs an entry in both lists and a new number here.
    static_assert(std::size(fields) == 25);
    // A missing clip is reported once (by the audio layer, naming the file) and stays silent.
    for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = eng::Audio::Clip(clipFolder + ClipNames()[i]);
    AddListener();
}

void LudoSoundManager::OnDestroy() { RemoveListener(); }

// Reads the stored volume anew before each sound, so a changed setting takes effect with the next
// one, on sounds still playing too.
void LudoSoundManager::ApplyEffectVolume() {
    const float v = KSConfig::VolumeEffect();
    for (eng::AudioSource* p : {audioSource, audioSourceLooping, audioSource2, audioSource3})
        if (p) p->SetVolume(v);
}

void LudoSoundManager::PlaySound(const eng::AudioClipPtr& soundClip) {
    if (muted || !soundClip || !audioSource) return;
    StopLooping();
    ApplyEffectVolume();
    eng::AudioSource* player = !audioSource->IsPlaying() ? audioSource
                               : audioSource2->IsPlaying() ? audioSource3
                                                           : audioSource2;
    player->PlayOneShot(soundClip);
}

void LudoSoundManager::PlaySoundLooped(const eng::AudioClipPtr& soundClip) {
    if (muted || !soundClip || !audioSourceLooping) return;
    // Without a running loop this is skipped, and one-shots already sounding continue under the
    // new loop.
    if (isAudioLooping) Stop();
    ApplyEffectVolume();
    audioSourceLooping->Play(soundClip, true);
    isAudioLooping = true;
}

void LudoSoundManager::StopLooping() {
    if (!isAudioLooping) return;
    if (audioSourceLooping) audioSourceLooping->Stop();
    isAudioLooping = false;
}

void LudoSoundManager::Stop() {
    StopLooping();
    if (audioSource2) audioSource2->Stop();
    if (audioSource) audioSource->Stop();
}

// Unmuting only lifts the flag: a loop stopped by muting stays off until it is requested again.
void LudoSoundManager::OnMuteChange(bool mMute) {
    if (mMute) Stop();
    muted = mMute;
}

void LudoSoundManager::AddListener() {
    // The switch as stored: the scene's sound service may not have started yet.
    muted = SoundManager::StoredMute();
    SoundManager::OnMuteChange.Add(MuteKey(this), [this](bool m) { OnMuteChange(m); });
}

void LudoSoundManager::RemoveListener() { SoundManager::OnMuteChange.Remove(MuteKey(this)); }
