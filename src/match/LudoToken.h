#pragma once
// One playing piece of a seat. It waits in prison, enters on its start cell after a six, moves cell by
// cell with a hop (0.16 s a step), walks back to prison cell by cell when captured (0.04 s a cell)
// and finishes on its end cell. Movement runs on the match timers (scaled game time).
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "profile/MatchEnums.h"

namespace eng { class Node; class Image; class Label; }
class LudoCell;
class LudoPlayer;
class SnLTransporter;

class LudoToken : public eng::Behaviour {
    ENG_CLASS(LudoToken, Behaviour)
public:
    static constexpr float unitMoveDur = 0.16f;      // seconds per step
    static constexpr float stepBackDur = 0.04f;      // seconds per cell walking back to prison
    static constexpr float debugJumpDur = 0.4f;      // seconds of a debug jump
    static eng::Vec3 movJumpScale;                   // strength of the hop on each step
    static constexpr float hopHeight = 26.f;         // reference pixels the pawn rises mid-step

    int id = 0;                       // index within the seat; selects its prison cell
    LudoCell* currentCell = nullptr;  // where it rests; while moving, the cell it left
    LudoColor color = LudoColor::Red;
    eng::Image* image = nullptr;
    std::string plainPicture;         // the pawn picture
    std::string markedPicture;        // the same with the seat's shape on its head (colour-blind help)
    eng::Label* numberText = nullptr;
    eng::Node* rTrans = nullptr;
    eng::Node* jumperTrans = nullptr;
    eng::Node* selectorImg = nullptr; // the highlight (tappable while shown)
    bool isOutOfPrison = false;
    bool didReachDestination = false;
    bool isInSharedCell = false;
    LudoPlayer* player = nullptr;
    LudoCell* movementCell = nullptr; // during a move: the cell travelled to or just reached
    LudoCell* targetCell = nullptr;   // where the current move ends

    // Debug placement controls.
    std::string targCellID = "8x1";
    bool goTarget = false, endArea = false, goEnd = false, goStart = false, goPrison = false;

    void Setup(LudoColor mColor, LudoCell* holdingCell, LudoPlayer* mPlayer, int index);
    void PlaceOnCell(LudoCell* cell);
    void StartMovingAheadBy(int steps);
    void MoveAheadBy(int steps);
    void StopMovement();
    void OnTokenMove();
    void StepBackToPrison();
    void GoToPrison();
    bool SetTouchControls(bool active, int diceValue);
    bool IsMoveable() const;
    void OnTouch();
    void OnTokenSelected();

    void JumpToTargetCell();
    void JumpToStartCell();
    void JumpToPrisonCell();
    void JumpToEndCell();
    void JumpToEndingArea();

    // --- layout helpers used by the cells
    void ShowAt(eng::Vec2 position, float scale);
    void Hide();
    void SetNumberText(const std::string& text);
    // Draws the marked or the plain pawn picture.
    void ShowShapeMark(bool on);
    bool ShapeMarkShown() const;
    bool IsMoving() const { return moving; }
    bool HighlightShown() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Glides the rectangle from where it is to `to` over `duration` seconds of match time; `hop`
    // punches the inner part's scale meanwhile. Then calls `then`.
    void Glide(eng::Vec2 to, double duration, bool hop, void (LudoToken::*then)(int), int arg);
    void AfterStep(int stepsLeft);
    void AfterStepBack(int);
    void AfterSlide(int);
    void AfterDebugJump(int);
    void DebugJumpTo(LudoCell* cell);
    // During a slide along a transporter: the glide's offset from its straight line at t.
    eng::Vec2 GlidePathOffset(float t) const;

    bool moving = false;             // between OnTokenMove and StopMovement
    bool gliding = false;
    bool hopping = false;
    eng::Vec2 glideFrom, glideTo;
    double glideStart = 0, glideDur = 0;
    uint64_t glideTimer = 0;
    eng::Ref<SnLTransporter> glidePath;  // the transporter a slide follows (none: a straight glide)
    int stepBackCount = 0;          // cells walked back in this walk
    LudoCell* debugTarget = nullptr;
};
