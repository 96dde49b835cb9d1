#pragma once
// The scene's interface sounds. Until the audio service itself is built this stand-in plays
// nothing: it records what was asked of it (oldest first) and keeps the channel state (clip,
// playing, paused, volume) that the real channels would have, so tests can check what played.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

class SoundManager : public eng::Behaviour {
    ENG_CLASS(SoundManager, Behaviour)
public:
    // What one channel would be doing.
    struct Channel {
        std::string clip;     // empty: no clip set
        bool playing = false;
        bool paused = false;
        bool loop = false;
        float volume = 1;
    };

    static SoundManager* instance;   // the open scene's service (null when none yet)
    static bool IsMute;
    static eng::Event<bool> OnMuteChange;

    // The scene's service; a bare one is created under the scene root when the scene has none.
    static SoundManager* Instance();

    // Every clip requested this run, across scenes (cleared by a reset).
    static std::vector<std::string> played;
    // Every operation without a clip of its own ("PauseBGM", "SetBgmVolume", ...), in order.
    static std::vector<std::string> requests;
    static int PlayCount(const std::string& clip);
    static int RequestCount(const std::string& operation);
    static void ClearRecord() { played.clear(); requests.clear(); }

    // The three channels.
    Channel activeEffectLoop;
    Channel activeEffect;
    Channel activeBGM;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // One-shot effects: the effect channel stops looping and plays the clip once; nothing without one.
    void PlayEffect(const eng::AudioClipPtr& clip);
    // By name (the sound asset "Sounds/" + name).
    void PlayEffect(const std::string& effect);
    void PlayEffectWithDelay(const std::string& effect, float delay);  // seconds, scaled time
    void PlayEffectLoop(const std::string& soundName);
    void StopEffectLoop();
    void PlayBGM(const std::string& music, bool isLoop);
    void PlayBGM_MainMenu() { PlayBGM("bgm_main_menu", true); }
    void PlayBGM_Combat() { PlayBGM("bgm_combat", true); }
    void PlayBGM_CutSceneIntro() { PlayBGM("bgm_cutSceneIntro", true); }
    void StopBGM();
    bool IsBGMPlaying() const { return activeBGM.playing && !activeBGM.paused; }
    // Music volume to 0 over 0.1 s (linear, unscaled) and paused at once; back to 1 on resume.
    void PauseBGM();
    void ResumeBGM();
    void SetMuteState(bool state);
    bool GetMuteStatus() const { return IsMute; }
    void SetBgmVolume();     // music = the run's menu music volume
    void SetEffectVolume();  // one-shots = the stored effect volume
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

private:
    void PlayOneShot(const std::string& clip);
    void TweenBgmVolume(float to);
    eng::Tween bgmVolumeTween;
};
