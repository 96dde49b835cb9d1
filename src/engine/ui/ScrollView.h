#pragma once
// A viewport that shows part of a larger content node and lets the pointer drag it. After a drag
// the content glides on (inertia) and slows down; past its bounds it springs back (elastic) or
// stops at the edge (clamped). Runs on unscaled time, so lists scroll while the game is paused.
// The content should be a child of the viewport (the viewport defaults to this node and gets a
// RectMask when it has none).
#include "engine/platform/PointerEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Types.h"

namespace eng {

class Node;

class ScrollView : public Behaviour, public PointerHandler {
    ENG_CLASS(ScrollView, Behaviour)
public:
    enum class Movement : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<Node> content;
    Ref<Node> viewport;            // unset: this node
    bool horizontal = false;
    bool vertical = true;
    Movement movementType = Movement::Elastic;
    float elasticity = 0.1f;       // seconds to spring back, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed kept after one second
    Event<Vec2> onValueChanged;    // normalized position, when the content moved

    // 0 = left edge shown, 1 = right edge shown.
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    // 0 = bottom edge shown, 1 = top edge shown.
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    Vec2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vec2 v) { SetHorizontalNormalizedPosition(v.x); SetVerticalNormalizedPosition(v.y); }
    // Moves the content (at once) so that the child's rect is inside the viewport; centre puts it in
    // the middle. Stays within the content's bounds.
    void ScrollTo(Node* child, bool centre = false);
    Vec2 Velocity() const { return velocity; }  // reference pixels per second
    void StopMovement() { velocity = {0, 0}; }
    bool IsDragging() const { return dragging; }

    void Start() override;
    void OnDisable() override;
    void LateUpdate() override;

    bool WantsDrag() const override { return true; }
    void OnInitializePotentialDrag(PointerEvent& e) override;
    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent& e) override;

private:
    struct Bounds { Vec2 min, max; };
    Node* View() const;
    bool Ready() const;
    // In the content's parent space.
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;  // grown to the viewport's size when smaller, as the pivot says
    Vec2 Offset(Vec2 delta) const; // what brings the content back inside, after moving it by delta
    Vec2 PointerInParent(Vec2 canvasPoint) const;
    void SetContentPosition(Vec2 anchored);
    void SetNormalized(int axis, float v);
    float Normalized(int axis) const;

    bool dragging = false;
    Vec2 pointerStart;       // content's parent space
    Vec2 contentStart;       // anchored position at the drag's start
    Vec2 velocity;           // reference pixels per second
    Vec2 prevPosition;       // anchored position at the last LateUpdate
    bool hasPrev = false;
    Vec2 lastReported{-1, -1};
};

}  // namespace eng
