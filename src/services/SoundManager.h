#pragma once
// The scene's music and interface sounds, on three channels of its own: the music (activeBGM), the
// one-shot effects (activeEffect) and a looping effect (activeEffectLoop). Clips are the sound
// assets "Sounds/" + name, loaded on first use. One service per scene, made on first request;
// it goes with its scene, and its channels stop with it.
//
// The mute switch is global: it is kept in the key-value store under "SoundMute" (so it holds
// across scenes and launches), every channel of the service follows it, and OnMuteChange tells the
// other sound players (the match's own). Volumes: the music plays at the run's menu music volume
// times the stored "VolumeMusic", the effects at the stored "VolumeEffect" (each 1 when absent).
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

class SoundManager : public eng::Behaviour {
    ENG_CLASS(SoundManager, Behaviour)
public:
    static constexpr const char* muteKey = "SoundMute";

    static SoundManager* instance;   // the open scene's service (null when none yet)
    static bool IsMute;
    static eng::Event<bool> OnMuteChange;

    // The scene's service; one is created under the scene root when the scene has none.
    static SoundManager* Instance();
    // The mute switch as stored (off when never set).
    static bool StoredMute();

    // What the services asked the sound output to play, by clip name ("bgm_main_menu"), as the
    // audio layer recorded it; cleared by ClearRecord (and by a reset).
    static int PlayCount(const std::string& clip);
    static std::vector<std::string> Played();
    static void ClearRecord();

    // The three channels (components of the service's node, made in Awake).
    eng::AudioSource* activeEffectLoop = nullptr;
    eng::AudioSource* activeEffect = nullptr;
    eng::AudioSource* activeBGM = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // One-shot effects: the effect channel stops looping and plays the clip once, over earlier
    // one-shots; nothing without a clip.
    void PlayEffect(const eng::AudioClipPtr& clip);
    // By name (the sound asset "Sounds/" + name); a missing one is reported once and plays nothing.
    void PlayEffect(const std::string& effect);
    void PlayEffectWithDelay(const std::string& effect, float delay);  // seconds, scaled time
    void PlayEffectLoop(const std::string& soundName);
    void StopEffectLoop();
    // Music by name. The same music already playing goes on; other music starts from the top at
    // the music volume (silent while muted), also after PauseBGM.
    void PlayBGM(const std::string& music, bool isLoop);
    void PlayBGM_MainMenu() { PlayBGM("bgm_main_menu", true); }
    void PlayBGM_Combat() { PlayBGM("bgm_combat", true); }
    void PlayBGM_CutSceneIntro() { PlayBGM("bgm_cutSceneIntro", true); }
    void StopBGM();
    bool IsBGMPlaying() const;
    // Music volume to 0 over 0.1 s (linear, unscaled) and paused at once; ResumeBGM continues it
    // where it was and brings the volume back over 0.1 s (to the music volume; 0 while muted).
    void PauseBGM();
    void ResumeBGM();
    // Stores the switch, sets every channel's volume and tells OnMuteChange's listeners.
    void SetMuteState(bool state);
    bool GetMuteStatus() const { return IsMute; }
    void SetBgmVolume();     // music = the music volume (0 while muted)
    void SetEffectVolume();  // one-shots = the stored effect volume (0 while muted)
    // Starts every channel that has a clip (from the top, a paused one where it was).
    void PlayAllSources();

    void playSfx_buttonClicked() { PlayEffect("sfx_common_btn_in"); }
    void playSfx_buttonClose() { PlayEffect("sfx_common_btn_close"); }
    void playSfx_ball_bounce() { PlayEffect("sfx_ball_bounce"); }
    void playSfx_rewardClaim() { PlayEffect("sfx_rewardClaim"); }
    void playSfx_MGCardSelected() { PlayEffect("sfx_MGCardSelected"); }
    void playSfx_MGCardReveal() { PlayEffect("sfx_MGCardReveal"); }
    void playSfx_Screen_LevelUp() { PlayEffect("sfx_Screen_LevelUp"); }
    void playSfx_MGSpinStart() { PlayEffect("sfx_MGSpinStart"); }
    void playSfx_dialogNext() { PlayEffect("sfx_dialogNext"); }
    void playSfx_dialogSkip() { PlayEffect("sfx_dialogSkip"); }
    void playSfx_combat_win() { PlayEffect("sfx_combat_win"); }
    void playSfx_combat_loss() { PlayEffect("sfx_combat_loss"); }
    void playSfx_attack1() { PlayEffect("sfx_attack1"); }
    void playSfx_attack2() { PlayEffect("sfx_attack2"); }
    void playSfx_bombExplosion() { PlayEffect("sfx_bombexplosion"); }
    void playSfx_big_explosion() { PlayEffect("sfx_big_explosion"); }
    void playSfx_play_sfx_in() { PlayEffect("sfx_play_sfx_in"); }
    void playSfx_common_sfx_swipe() { PlayEffect("sfx_common_sfx_swipe"); }
    void playSfx_Result_LevelUp() { PlayEffect("sfx_result_sfx_levelup"); }
    void playSfx_common_sfx_coin() { PlayEffect("sfx_common_sfx_coin"); }
    void playSfx_common_sfx_gem() { PlayEffect("sfx_common_sfx_gem"); }
    void playSfx_common_error() { PlayEffect("sfx_common_sfx_error"); }
    void playSfx_Gameover_NewHighScore() { PlayEffect("sfx_gameover_sfx_newhighscore"); }
    void playSfx_Gameover_Default() { PlayEffect("sfx_gameover_sfx_default"); }
    void playSfx_result_score() { PlayEffect("sfx_result_score"); }
    void playSfx_Gameover_CameraFlash() { PlayEffect("sfx_gameover_sfx_cameraflash"); }

    // Every clip the service's operations name (effects and music), for checks of the assets.
    static const std::vector<std::string>& ClipNames();

private:
    // The clip "Sounds/" + name; a missing one logs "Audio File Not Found : Sounds/<name>" once.
    static eng::AudioClipPtr Find(const std::string& name);
    static float MusicVolume();
    static float EffectVolume();
    void TweenBgmVolume(float to);
    eng::Tween bgmVolumeTween;
};
