#pragma once
// The holder of the match's celebration bursts and the pause button's action.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace eng { class Node; }

class HUDGameCtr : public eng::Component {
    ENG_CLASS(HUDGameCtr, Component)
public:
    eng::Node* uiFX = nullptr;           // the burst holder that is shown, moved and hidden
    eng::Node* pauseButton = nullptr;
    static constexpr float burstDuration = 0.6f;  // seconds of one burst
    int burstsShown = 0;                 // bursts played in this scene

    static HUDGameCtr* Instance();
    void ShowUIFX(eng::Vec2 pos, bool randomizePos, int count);
    void PauseGame();

    void Awake() override;
    void OnDestroy() override;
};
