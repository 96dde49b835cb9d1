#pragma once
// The stage level bar of the result popup: the level just played and the next one. When the match
// unlocked the next level the bar fills, the next level's box lights up and "Mine <n> Unlocked!"
// grows in. It reads (and clears) the data service's unlock mark when it is first shown.
#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace eng { class Image; class Label; class Node; class Slider; }

class ResultLevelProgressCtr : public eng::Component {
    ENG_CLASS(ResultLevelProgressCtr, Component)
public:
    float animDuration = 1.0f;  // seconds the bar takes to fill
    eng::Label* lvlTextPrev = nullptr;
    eng::Label* lvlTextNext = nullptr;
    eng::Label* levelUnlockStatus = nullptr;
    eng::Slider* levelProgressBar = nullptr;
    eng::Image* prevLevelContainer = nullptr;
    eng::Image* nextLevelContainer = nullptr;
    eng::Image* currentLevelIndicator = nullptr;
    eng::Color unlockedTextColor = eng::Color::White();
    bool unlocked = false;  // this match unlocked the next level (read when first shown)
    bool shown = false;

    // Fills the widget; the first call only, later ones change nothing.
    void Show();

private:
    void PutIndicatorOn(eng::Image* box);
};
