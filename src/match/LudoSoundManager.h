#pragma once
// The match's sound player, a persistent service: the match's clips (the sound assets
// "Sounds/Match/" + the field's name, loaded when the service is made) on three overlapping
// one-shot players (audioSource, audioSource2, audioSource3) and one looping player
// (audioSourceLooping), of which one loop plays at a time. It follows the game's mute switch
// (SoundManager::OnMuteChange): muted, it plays nothing, and muting stops what it plays.
// One-shots and loops play at the stored effect volume.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace eng { class AudioSource; }

class LudoSoundManager : public eng::Component {
    ENG_CLASS(LudoSoundManager, Component)
public:
    static constexpr const char* clipFolder = "Sounds/Match/";

    eng::AudioClipPtr gameStart, gameLose, gameWin, gameDraw;
    eng::AudioClipPtr tokenStart, tokenCapture, tokenCaptureOther, tokenReady, tokenMove, tokenMoveBack, tokenHome;
    eng::AudioClipPtr turnStartLocal, turnSkipped, diceRoll, diceNumSix, diceNumSixOther;
    eng::AudioClipPtr blastFX, ladderFX, snakeFX;
    eng::AudioClipPtr gameResCardSlamFX, gameResCardSlamHighFX, gameResCoinAddFX, gameResWinFX, gameResLossFX;
    eng::AudioClipPtr ultimateCaptureFX;
    bool isAudioLooping = false;
    eng::AudioSource* audioSource = nullptr;
    eng::AudioSource* audioSourceLooping = nullptr;
    eng::AudioSource* audioSource2 = nullptr;
    eng::AudioSource* audioSource3 = nullptr;

    static bool muted;
    static LudoSoundManager* Instance();  // persistent; created on first use

    // Every clip's name (its field's name), in the fields' order.
    static const std::vector<std::string>& ClipNames();

    // Once on the first audioSource that is silent (else audioSource3 when audioSource2 is busy,
    // else audioSource2), on top of what that player plays; the loop stops first. Nothing when
    // muted or without a clip.
    void PlaySound(const eng::AudioClipPtr& soundClip);
    // Loops the clip on the looping player (a loop already running stops first, with the
    // one-shots of audioSource and audioSource2). Nothing when muted or without a clip.
    void PlaySoundLooped(const eng::AudioClipPtr& soundClip);
    void StopLooping();
    // The loop, audioSource2 and audioSource; audioSource3 plays on.
    void Stop();
    void OnMuteChange(bool mMute);
    // Follows the game's global mute switch (again after RemoveListener; each match does it).
    void AddListener();
    void RemoveListener();

    void SfxGameStart() { PlaySound(gameStart); }
    void SfxGameLose() { PlaySound(gameLose); }
    void SfxGameWin() { PlaySound(gameWin); }
    void SfxGameDraw() { PlaySound(gameDraw); }
    void SfxTokenStart() { PlaySound(tokenStart); }
    void SfxTokenHome() { PlaySound(tokenHome); }
    void SfxTokenCapture(bool isLocal) { PlaySound(isLocal ? tokenCapture : tokenCaptureOther); }
    void SfxDiceNumSix(bool isLocal) { PlaySound(isLocal ? diceNumSix : diceNumSixOther); }
    void SfxTurnStart() { PlaySound(turnStartLocal); }
    void SfxTurnSkipped() { PlaySound(turnSkipped); }
    void SfxDiceRoll() { PlaySound(diceRoll); }
    void SfxBlastFX() { PlaySound(blastFX); }
    void SfxLadder() { PlaySound(ladderFX); }
    void SfxSnake() { PlaySound(snakeFX); }
    void SfxUltimateCapture() { PlaySound(ultimateCaptureFX); }
    void SfxGameResCardSlam() { PlaySound(gameResCardSlamFX); }
    void SfxGameResCardSlamHigh() { PlaySound(gameResCardSlamHighFX); }
    void SfxGameResCoinAdd() { PlaySound(gameResCoinAddFX); }
    void SfxGameResWin() { PlaySound(gameResWinFX); }
    void SfxGameResLoss() { PlaySound(gameResLossFX); }
    void SfxTokenMove() { PlaySoundLooped(tokenMove); }
    void SfxTokenMoveBack() { PlaySoundLooped(tokenMoveBack); }
    void SfxTokenReadyToMove() { PlaySoundLooped(tokenReady); }
    void StopTokenMoveSound() { Stop(); }

    // How often the clip of this name ("tokenMove") was played, as the audio layer recorded it.
    static int PlayCount(const std::string& clip);

    void Awake() override;
    void OnDestroy() override;

private:
    eng::AudioSource* AddPlayer(const char* name);
    void ApplyEffectVolume();
};
