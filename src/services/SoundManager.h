#pragma once
// The scene's interface sounds. Until the audio service itself is built this stand-in only
// records what was asked of it (oldest first), so tests can check which sounds played.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class SoundManager : public eng::Behaviour {
    ENG_CLASS(SoundManager, Behaviour)
public:
    static SoundManager* instance;   // the open scene's service (null when none yet)
    static bool IsMute;
    static eng::Event<bool> OnMuteChange;

    // The scene's service; a bare one is created under the scene root when the scene has none.
    static SoundManager* Instance();

    // Every clip requested this run, across scenes (cleared by a reset).
    static std::vector<std::string> played;
    static int PlayCount(const std::string& clip);
    static void ClearRecord() { played.clear(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void PlayEffect(const std::string& effect);
    void PlayEffectWithDelay(const std::string& effect, float delay);  // seconds, scaled time
    void PlayEffectLoop(const std::string& soundName);
    void StopEffectLoop();
    void PlayBGM(const std::string& music, bool isLoop);
    void PlayBGM_MainMenu() { PlayBGM("bgm_main_menu", true); }
    void PlayBGM_Combat() { PlayBGM("bgm_combat", true); }
    void PlayBGM_CutSceneIntro() { PlayBGM("bgm_cutSceneIntro", true); }
    void StopBGM() { bgmPlaying = false; }
    bool IsBGMPlaying() const { return bgmPlaying; }
    void SetMuteState(bool state);
    bool GetMuteStatus() const { return IsMute; }

    void playSfx_buttonClicked() { PlayEffect("sfx_common_btn_in"); }
    void playSfx_buttonClose() { PlayEffect("sfx_common_btn_close"); }
    void playSfx_rewardClaim() { PlayEffect("sfx_rewardClaim"); }
    void playSfx_dialogNext() { PlayEffect("sfx_dialogNext"); }
    void playSfx_dialogSkip() { PlayEffect("sfx_dialogSkip"); }
    void playSfx_common_sfx_swipe() { PlayEffect("sfx_common_sfx_swipe"); }
    void playSfx_common_sfx_coin() { PlayEffect("sfx_common_sfx_coin"); }
    void playSfx_common_sfx_gem() { PlayEffect("sfx_common_sfx_gem"); }
    void playSfx_common_error() { PlayEffect("sfx_common_sfx_error"); }

    std::string currentBGM;
    std::string currentLoop;

private:
    bool bgmPlaying = false;
};
