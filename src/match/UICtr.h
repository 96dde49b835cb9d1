#pragma once
// The match UI: the four seat panels in the screen corners, the shared-cell selectors, the roll
// button and the shared highlight looks. One per match scene.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "profile/MatchEnums.h"

namespace eng { class Node; }
class LudoCell;
class LudoPlayer;
class PlayerUICtr;

class UICtr : public eng::Behaviour {
    ENG_CLASS(UICtr, Behaviour)
public:
    enum class ScreenCorner : int32_t { BottomLeft = 0, BottomRight = 1, TopRight = 2, TopLeft = 3 };

    PlayerUICtr* playerUIBL = nullptr;
    PlayerUICtr* playerUIBR = nullptr;
    PlayerUICtr* playerUITR = nullptr;
    PlayerUICtr* playerUITL = nullptr;
    eng::Node* diceRollBtn = nullptr;
    eng::Node* cellTouchBtn = nullptr;             // the first selector
    eng::Node* cellTouchBtnList[4] = {nullptr, nullptr, nullptr, nullptr};  // built from "LudoCellSelector"
    LudoCell* touchableCell[4] = {nullptr, nullptr, nullptr, nullptr};
    std::string tokenHighlighterLocal = "Tokens/Highlight";   // sprite names
    std::string tokenHighlighterOther = "Tokens/HighlightBot";
    std::vector<eng::Color> captureBG;             // the capture badge's tint by capture count (1, 2, ...)
    eng::Node* ultimateCaptureFX = nullptr;
    int ultimateCaptureFXPlays = 0;                // times the animation was asked for
    static UICtr* instance;

    static constexpr float turnSpeed = 90.f;       // degrees per second of a turning highlight
    static constexpr float pulseRate = 1.6f;       // pulses per second of a movable token's highlight
    static constexpr float pulseDepth = 0.12f;     // scale swing of the pulse

    // The pulse's scale at a game time (seconds): 1 - depth .. 1 + depth.
    static float PulseScale(double seconds);
    // The picture node of a selector button (the ring that turns).
    static eng::Node* SelectorRing(eng::Node* button);
    static eng::Color HighlighterLocalColor();
    static eng::Color HighlighterOtherColor();

    PlayerUICtr* SetPlayerUI(LudoPlayer* mPlayer);
    // Gives the shown seat names one size: the largest at which each fits its panel.
    void MatchSeatNameSizes();
    static ScreenCorner GetCornerForColor(LudoColor color);
    PlayerUICtr* GetNearestPlayerUI(LudoColor color) const;
    PlayerUICtr* GetUICtrForCorner(ScreenCorner corner) const;
    void ShowCellSelectors(LudoCell* cell);
    void HideCellSelectors();
    void OnCellSelectorTouch(int id);
    void SetDiceRollerBtn(bool state);
    void PlayUltimateCaptureFX();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
