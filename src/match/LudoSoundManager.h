#pragma once
// The match's sound player. For now it records what the match asks it to play (clip names, one-shot
// channel, the running loop), which is what the match logic needs and what tests check; playing the
// generated clips through the audio layer comes with the sound assets.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

class LudoSoundManager : public eng::Component {
    ENG_CLASS(LudoSoundManager, Component)
public:
    // Clip names.
    std::string gameStart = "gameStart", gameLose = "gameLose", gameWin = "gameWin", gameDraw = "gameDraw";
    std::string tokenStart = "tokenStart", tokenCapture = "tokenCapture", tokenCaptureOther = "tokenCaptureOther";
    std::string tokenReady = "tokenReady", tokenMove = "tokenMove", tokenMoveBack = "tokenMoveBack";
    std::string tokenHome = "tokenHome", turnStartLocal = "turnStartLocal", turnSkipped = "turnSkipped";
    std::string diceRoll = "diceRoll", diceNumSix = "diceNumSix", diceNumSixOther = "diceNumSixOther";
    std::string blastFX = "blastFX", ladderFX = "ladderFX", snakeFX = "snakeFX";
    std::string gameResCardSlamFX = "gameResCardSlamFX", gameResCardSlamHighFX = "gameResCardSlamHighFX";
    std::string gameResCoinAddFX = "gameResCoinAddFX", gameResWinFX = "gameResWinFX", gameResLossFX = "gameResLossFX";
    std::string ultimateCaptureFX = "ultimateCaptureFX";
    bool isAudioLooping = false;

    static bool muted;
    static LudoSoundManager* Instance();  // persistent; created on first use

    void PlaySound(const std::string& soundClip);
    void PlaySoundLooped(const std::string& soundClip);
    void StopLooping();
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

    // --- what was asked (for checks)
    int PlayCount(const std::string& clip) const;
    const std::string& LoopingClip() const { return loopingClip; }
    const std::vector<std::string>& RecentClips() const { return recent; }  // last 256 one-shots and loops
    bool Listening() const { return listening; }
    void ClearRecord();

private:
    void Record(const std::string& clip);
    std::map<std::string, int> counts;
    std::vector<std::string> recent;
    std::string loopingClip;
    bool listening = true;
};
