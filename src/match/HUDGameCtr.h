#pragma once
// The holder of the match's celebration bursts and the pause button's action.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace eng { class Node; class ParticleBurst; }

class HUDGameCtr : public eng::Component {
    ENG_CLASS(HUDGameCtr, Component)
public:
    eng::ParticleBurst* uiFX = nullptr;    // its node is the holder that is shown, moved and hidden
    eng::Node* pauseButton = nullptr;
    std::string celebrationBurst = "LudoCelebrationBurst";  // template of one ShowCelebrationFX burst
    int burstsShown = 0;                   // ShowUIFX bursts played in this scene
    int celebrationBursts = 0;             // ShowCelebrationFX bursts made in this scene
    static constexpr int celebrationCount = 10;
    static constexpr float celebrationGap = 0.8f;  // seconds between celebration bursts

    static HUDGameCtr* Instance();
    // Seconds one ShowUIFX burst lasts before the next (or the hide).
    float BurstSeconds() const;
    void ShowUIFX(eng::Vec2 pos, bool randomizePos, int count);
    void ShowCelebrationFX();
    // No collection animators in the match HUD yet: always null.
    eng::Node* GetFreeCollectionAnimator() { return nullptr; }
    void PauseGame();

    void Awake() override;
    void OnDestroy() override;

private:
    eng::Node* Holder() const;
    void CelebrationBurst();
};
