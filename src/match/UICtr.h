#pragma once
// The match UI: the four seat panels in the screen corners, the shared-cell selectors, the roll
// button and the shared highlight looks. One per match scene. (The full HUD look comes with the UI
// widgets; this holds what the match flow calls.)
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "match/MatchEnums.h"

namespace eng { class Node; }
class LudoCell;
class LudoPlayer;
class PlayerUICtr;

class UICtr : public eng::Component {
    ENG_CLASS(UICtr, Component)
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
    std::vector<eng::Color> captureBG;             // the capture badge's look by capture count
    eng::Node* ultimateCaptureFX = nullptr;
    int ultimateCaptureFXPlays = 0;                // times the animation was asked for
    static UICtr* instance;

    static eng::Color HighlighterLocalColor();
    static eng::Color HighlighterOtherColor();

    PlayerUICtr* SetPlayerUI(LudoPlayer* mPlayer);
    static ScreenCorner GetCornerForColor(LudoColor color);
    PlayerUICtr* GetNearestPlayerUI(LudoColor color) const;
    PlayerUICtr* GetUICtrForCorner(ScreenCorner corner) const;
    void ShowCellSelectors(LudoCell* cell);
    void HideCellSelectors();
    void OnCellSelectorTouch(int id);
    void SetDiceRollerBtn(bool state);
    void PlayUltimateCaptureFX();

    void Awake() override;
    void OnDestroy() override;
};
