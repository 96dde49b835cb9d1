#pragma once
// One snake or ladder of a Snakes and Ladders board: links the cell that starts a slide (a snake's
// head, a ladder's foot) to the cell it ends on, and draws itself stretched and turned between them.
// The picture's height is heightBase plus whole steps of heightMultiplier (a ladder's rungs, a
// snake's body segments), scaled so its drawn length is exactly the distance between the cells.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace eng { class Node; class Image; }
class LudoCell;

class SnLTransporter : public eng::Component {
    ENG_CLASS(SnLTransporter, Component)
public:
    enum class Type : int32_t { None = 0, Snake = 1, Ladder = 2 };

    eng::Node* rt = nullptr;              // its rectangle (pivot at the bottom end)
    eng::Image* baseImage = nullptr;      // the snake's head, a ladder's left rail
    float heightMultiplier = 20;
    float heightBase = 20;
    Type type = Type::Ladder;

    LudoCell* startCell = nullptr;        // where the slide starts (after ConnectCells accepted)
    LudoCell* endCell = nullptr;          // where it ends

    // Links the cells (the ladder's foot or the snake's head gets the other end as its transport
    // target), registers the pair with the running Snakes and Ladders manager and draws the
    // transporter between them. False when the starting cell refused the link: nothing is drawn then.
    bool ConnectCells(LudoCell* topCell, LudoCell* bottomCell);
    // Stretches and turns the picture from bottomPoint to topPoint (positions in the board's space).
    void Connect(eng::Vec2 bottomPoint, eng::Vec2 topPoint);
    void SetColor(eng::Color color);
    eng::Color Tint() const { return tint; }
    void OnActivated(float mDuration);

    // The drawn height for a distance between the two ends.
    float HeightFor(float distance) const;

    // A point of the slide in canvas space: u = 0 at the starting cell (a snake's head, a ladder's
    // foot), u = 1 at the cell it ends on. A snake's slide follows the wave its body is drawn on; a
    // ladder's is the straight line between its ends.
    eng::Vec2 SlidePoint(float u) const;
    // The sideways offset of a snake's body from the line between its ends, in its own reference
    // pixels, at t along it (0 the tail, 1 the head); 0 for a ladder.
    float CurveOffset(float t) const;

    // Registers the "SnLSnake" and "SnLLadder" templates (safe to call more than once).
    static void RegisterTemplates();

    void Awake() override;

private:
    void BuildSnake(float height);
    void BuildLadder(float height);
    void ClearParts();
    eng::Color tint = eng::Color::White();
    std::vector<eng::Node*> parts;
    float drawnHeight = 0;   // the height of the last drawing
    int curveWaves = 0;      // the snake's wave: whole waves and their amplitude (0 for a ladder)
    float curveAmp = 0;
};
