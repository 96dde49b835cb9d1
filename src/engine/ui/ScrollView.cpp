/*
 * Moves a content node behind a viewport, by drag, glide, spring or direct request. Positions are
 * compared in the space of the content's parent: ViewBounds and ContentBounds give the two rects
 * there, and Offset turns them into the correction that closes a gap at an edge. The drag handlers
 * place the content while the pointer holds it; LateUpdate measures the speed during the drag,
 * takes over once it ends, and reports a changed normalized position last. Most methods rely on
 * their caller having checked Ready.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace eng {

namespace {

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Axis-aligned bounds of a rect after a transform.
void TransformedBounds(const Rect& r, const Affine& m, Vec2* outMin, Vec2* outMax) {
    // All four corners are needed because a rotation can make any of them the extreme one.
    const Vec2 corners[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}};
    Vec2 mn = m.Apply(corners[0]), mx = mn;
    for (int i = 1; i < 4; ++i) {
        const Vec2 p = m.Apply(corners[i]);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    *outMin = mn;
    *outMax = mx;
}

// Critically damped spring towards target (the usual smooth-damp formula).
float SmoothDamp(float current, float target, float* speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    // Polynomial approximation of exp(-x), which stays stable for long frames.
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (*speed + omega * change) * dt;
    *speed = (*speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // From 0 towards 10, a result of 10.5 makes both sides true and is cut back to 10, so the
    // spring does not swing past the edge.
    if ((target - current > 0) == (out > target)) {  // overshot: stop at the target
        out = target;
        *speed = 0;
    }
    return out;
}

// Resistance past the edge: the further out, the less the content follows the finger.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    const float s = overStretch < 0 ? -1.f : 1.f;
    // The result approaches viewSize but never reaches it: 100 past the edge of a 400 view gives
    // about 48.
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * s;
}

}  // namespace

Node* ScrollView::View() const { return viewport ? viewport.Get() : GetNode(); }

// The content's parent is required because its space is the one all bounds are measured in.
bool ScrollView::Ready() const { return content && content->Parent() && View(); }

void ScrollView::Start() {
    if (Node* view = View(); view && !view->GetComponent<RectMask>()) view->AddComponent<RectMask>();
}

// Forgetting the previous position keeps a move made while disabled from counting as drag speed
// later.
void ScrollView::OnDisable() {
    dragging = false;
    velocity = {0, 0};
    hasPrev = false;
}

ScrollView::Bounds ScrollView::ViewBounds() const {
    Bounds b;
    Node* view = View();
    // Going through world space lets the viewport be any node, not just the content's direct
    // parent.
    const Affine toParent = content->Parent()->LocalToWorld().Inverse() * view->LocalToWorld();
    TransformedBounds(view->LocalRect(), toParent, &b.min, &b.max);
    return b;
}

ScrollView::Bounds ScrollView::ContentBounds() const {
    Bounds b;
    TransformedBounds(content->LocalRect(), content->LocalTransform(), &b.min, &b.max);
    const Bounds v = ViewBounds();
    const Vec2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float size = At(b.max, axis) - At(b.min, axis);
        const float view = At(v.max, axis) - At(v.min, axis);
        if (size < view) {
            // Grows small content to exactly the view's size, so it rests where its pivot says.
            // With a view of 300, a height of 100 and a pivot of 1, all 200 are added below and
            // the content settles at the top; a pivot of 0.5 centres it.
            const float diff = view - size;
            At(b.min, axis) -= diff * At(pivot, axis);
            At(b.max, axis) += diff * (1 - At(pivot, axis));
        }
    }
    return b;
}

Vec2 ScrollView::Offset(Vec2 delta) const {
    Vec2 off;
    if (movementType == Movement::Unrestricted) return off;
    const Bounds v = ViewBounds();
    const Bounds c = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        const float mn = At(c.min, axis) + At(delta, axis);
        const float mx = At(c.max, axis) + At(delta, axis);
        // A gap at the low edge is closed first. With the view at 0..300 and content at -200..300,
        // a delta of -50 puts the high edge at 250, so the other branch returns +50.
        if (mn > At(v.min, axis)) At(off, axis) = At(v.min, axis) - mn;
        else if (mx < At(v.max, axis)) At(off, axis) = At(v.max, axis) - mx;
    }
    return off;
}

Vec2 ScrollView::PointerInParent(Vec2 canvasPoint) const { return content->Parent()->WorldToLocal(canvasPoint); }

void ScrollView::SetContentPosition(Vec2 anchored) {
    const Vec2 cur = content->AnchoredPosition();
    if (!horizontal) anchored.x = cur.x;
    if (!vertical) anchored.y = cur.y;
    if (anchored == cur) return;
    content->SetAnchoredPosition(anchored);
}

// A press halts a glide before any drag starts; content past its edge still springs back, from
// rest.
void ScrollView::OnInitializePotentialDrag(PointerEvent&) { velocity = {0, 0}; }

void ScrollView::OnBeginDrag(PointerEvent& e) {
    if (!Ready()) return;
    dragging = true;
    velocity = {0, 0};
    // Measured in the parent's space, which stays put while the content moves under the pointer.
    pointerStart = PointerInParent(e.position);
    contentStart = content->AnchoredPosition();
}

void ScrollView::OnDrag(PointerEvent& e) {
    if (!dragging || !Ready()) return;
    // Worked out from the drag's start each time, so rounding and edge corrections do not add up
    // over the events.
    Vec2 pos = contentStart + (PointerInParent(e.position) - pointerStart);
    // Offset expects a move relative to where the content is now, not to the drag's start.
    const Vec2 off = Offset(pos - content->AnchoredPosition());
    pos += off;
    if (movementType == Movement::Elastic) {
        const Bounds v = ViewBounds();
        // The position is at the edge by now, and off points inwards, so subtracting puts back a
        // damped part of the overrun.
        if (off.x != 0) pos.x -= RubberDelta(off.x, v.max.x - v.min.x);
        if (off.y != 0) pos.y -= RubberDelta(off.y, v.max.y - v.min.y);
    }
    SetContentPosition(pos);
}

void ScrollView::OnEndDrag(PointerEvent&) { dragging = false; }

void ScrollView::LateUpdate() {
    if (!Ready()) return;
    const float dt = Time::unscaledDeltaTime;
    const Vec2 start = content->AnchoredPosition();
    if (!hasPrev) { prevPosition = start; hasPrev = true; }
    if (!dragging && dt > 0) {
        const Vec2 off = Offset({0, 0});
        if (off.x != 0 || off.y != 0 || velocity.x != 0 || velocity.y != 0) {
            Vec2 pos = start;
            for (int axis = 0; axis < 2; ++axis) {
                float& v = At(velocity, axis);
                if (movementType == Movement::Elastic && At(off, axis) != 0) {
                    // The velocity left from the drag or glide feeds the spring, so the change
                    // from gliding to springing back has no jump.
                    At(pos, axis) = SmoothDamp(At(pos, axis), At(pos, axis) + At(off, axis), &v, elasticity, dt);
                    if (std::fabs(v) < 1) v = 0;
                } else if (inertia) {
                    // The power makes the slowdown independent of frame rate: two steps of half a
                    // second multiply the speed by 0.135, as one full second does.
                    v *= std::pow(decelerationRate, dt);
                    // Decay alone would never reach zero, and the content would creep on.
                    if (std::fabs(v) < 1) v = 0;
                    At(pos, axis) += v * dt;
                } else {
                    v = 0;
                }
            }
            if (movementType == Movement::Clamped) pos += Offset(pos - start);
            SetContentPosition(pos);
        }
    }
    const Vec2 now = content->AnchoredPosition();
    // Blends towards the content's latest speed, by 0.2 for a frame of 0.02 seconds. This smooths
    // jitter, and holding the pointer still before release lets the speed die away.
    if (dragging && inertia && dt > 0) velocity = Vec2::Lerp(velocity, (now - prevPosition) / dt, std::min(1.f, dt * 10));
    prevPosition = now;
    const Vec2 norm = NormalizedPosition();
    if (!(norm == lastReported)) {
        // {-1, -1} marks that nothing was reported yet; the first position is stored without an
        // event.
        const bool first = lastReported == Vec2{-1, -1};
        lastReported = norm;
        if (!first) onValueChanged.Invoke(norm);  // may destroy us: nothing after
    }
}

float ScrollView::Normalized(int axis) const {
    if (!Ready()) return 0;
    const Bounds v = ViewBounds();
    const Bounds c = ContentBounds();
    const float contentSize = At(c.max, axis) - At(c.min, axis);
    const float viewSize = At(v.max, axis) - At(v.min, axis);
    // Nothing is hidden, so there is no range to divide by; the answer is just one end or the
    // other.
    if (contentSize <= viewSize + 1e-4f) return At(v.min, axis) > At(c.min, axis) + 1e-4f ? 1.f : 0.f;
    // Not clamped, so content pulled past an edge gives values below 0 or above 1. With the view
    // at 0..300, content at -200..300 gives 200 / 200 = 1.
    return (At(v.min, axis) - At(c.min, axis)) / (contentSize - viewSize);
}

void ScrollView::SetNormalized(int axis, float value) {
    if (!Ready()) return;
    value = Mathf::Clamp01(value);
    const Bounds v = ViewBounds();
    const Bounds c = ContentBounds();
    const float hidden = (At(c.max, axis) - At(c.min, axis)) - (At(v.max, axis) - At(v.min, axis));
    // With 200 hidden, a value of 0.25 puts the content's low edge 50 below the view's.
    const float wantMin = At(v.min, axis) - value * hidden;
    Vec2 pos = content->AnchoredPosition();
    At(pos, axis) += wantMin - At(c.min, axis);
    // Bypasses SetContentPosition, so this also works on an axis whose scrolling is switched off.
    content->SetAnchoredPosition(pos);
    At(velocity, axis) = 0;
    prevPosition = content->AnchoredPosition();
}

float ScrollView::HorizontalNormalizedPosition() const { return Normalized(0); }
void ScrollView::SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
float ScrollView::VerticalNormalizedPosition() const { return Normalized(1); }
void ScrollView::SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }

void ScrollView::ScrollTo(Node* child, bool centre) {
    if (!Ready() || !child || !child->IsChildOf(content.Get())) return;
    Vec2 cmin, cmax;
    const Affine toParent = content->Parent()->LocalToWorld().Inverse() * child->LocalToWorld();
    TransformedBounds(child->LocalRect(), toParent, &cmin, &cmax);
    const Bounds v = ViewBounds();
    Vec2 delta;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        const float vmin = At(v.min, axis), vmax = At(v.max, axis);
        const float mn = At(cmin, axis), mx = At(cmax, axis);
        float& d = At(delta, axis);
        // Centring may ask for more than the content allows; the Offset call below pulls it back
        // to the edge.
        if (centre) d = (vmin + vmax) / 2 - (mn + mx) / 2;
        else if (mx - mn > vmax - vmin) d = axis == 0 ? vmin - mn : vmax - mx;  // too big: its start shows
        else if (mn < vmin) d = vmin - mn;
        else if (mx > vmax) d = vmax - mx;
    }
    const Vec2 start = content->AnchoredPosition();
    Vec2 pos = start + delta;
    pos += Offset(pos - start);
    SetContentPosition(pos);
    velocity = {0, 0};
    // Keeps the jump from being read as drag speed in the next LateUpdate.
    prevPosition = content->AnchoredPosition();
}

}  // namespace eng
