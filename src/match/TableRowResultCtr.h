#pragma once
// One card of the result popup: a seat's place badge, rank texts, picture and name. It is dealt in
// with a little motion (StartAnim) and slams down with a sound.
#include "engine/core/Component.h"
#include "engine/gfx/Sprite.h"

namespace eng { class CanvasGroup; class Image; class Label; }

class TableRowResultCtr : public eng::Component {
    ENG_CLASS(TableRowResultCtr, Component)
public:
    static constexpr float dealDuration = 0.6f;  // scale from 2 to 1
    static constexpr float fadeDuration = 0.15f;

    eng::CanvasGroup* container = nullptr;  // the whole card
    eng::Image* icon = nullptr;
    eng::Label* nameText = nullptr;
    eng::Image* rankBG = nullptr;           // the place badge
    eng::Label* rankText = nullptr;         // "WINNER!", "SECOND", "THIRD", "LOST"
    eng::Label* numberText = nullptr;       // the place number on the badge
    eng::Label* rankSubText = nullptr;      // "ST", "ND", "RD"
    eng::Image* cardBG = nullptr;           // the card's face
    bool isMainCard = false;                // the first place's card: the normal slam, not the high one
    bool dealt = false;                     // the card has slammed down

    // rank 1..3 get their words, 0 and 4 and above only the number; a negative rank is "LOST"
    // (badge, number and sub-label hidden). A null badge keeps the current one.
    void SetRank(int rank, eng::SpritePtr bg);
    // Hides the card at once and deals it in after afterDelay seconds (unscaled time).
    void StartAnim(float afterDelay);
};
