/*
 * Keeps a value within a range and shows it through a fill and a handle. Pointer events become a
 * share of the Area rect, then a value; Set clamps it, stores it, redraws and notifies, in that
 * order, so listeners see the finished state. UpdateVisuals turns the value back into a share and
 * writes it into anchors.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace eng {

void Slider::SetRange(float min, float max) {
    minValue = min;
    maxValue = max;
    Set(value, true);
    // Set returns early when the value is unchanged, yet its share may differ: 5 goes from 0.5 to
    // 0.25 when 0..10 becomes 0..20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers = on;
    Set(value, true);
    UpdateVisuals();
}

float Slider::Clamp(float v) const {
    // Sorting the ends lets minValue be the larger one.
    v = Mathf::Clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = Mathf::Round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    if (v == value) return;
    value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value);  // may destroy us: nothing after
}

float Slider::NormalizedValue() const {
    // An empty range has no share to compute; 0 avoids a division by zero.
    if (Mathf::Approximately(minValue, maxValue)) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value);
}

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(minValue, maxValue, t)); }

// Asked on each pointer event, so disabling the slider in mid-drag stops it following.
bool Slider::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::EffectiveInteractable(GetNode());
}

void Slider::OnPointerDown(PointerEvent& e) { if (IsInteractable()) SetFromPointer(e.position); }
void Slider::OnBeginDrag(PointerEvent& e) { if (IsInteractable()) SetFromPointer(e.position); }
void Slider::OnDrag(PointerEvent& e) { if (IsInteractable()) SetFromPointer(e.position); }

Node* Slider::Area() const {
    if (hitArea) return hitArea.Get();
    // Anchors are fractions of the parent's rect, so measuring the pointer there puts the handle
    // under it.
    if (handleRect && handleRect->Parent()) return handleRect->Parent();
    if (fillRect && fillRect->Parent()) return fillRect->Parent();
    return GetNode();
}

void Slider::SetFromPointer(Vec2 canvasPoint) {
    Node* area = Area();
    if (!area) return;
    const Vec2 local = area->WorldToLocal(canvasPoint);
    const Rect r = area->LocalRect();
    // On an area from -100 to 100, a local 50 gives 0.75, or 0.25 when reversed.
    float t = AxisIndex() == 0 ? Mathf::InverseLerp(r.x, r.xMax(), local.x) : Mathf::InverseLerp(r.y, r.yMax(), local.y);
    if (Reversed()) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    const int axis = AxisIndex();
    if (fillImage) fillImage->SetFillAmount(t);
    if (Node* fill = fillRect.Get()) {
        Vec2 mn = fill->AnchorMin(), mx = fill->AnchorMax();
        // At t = 0.25 the fill spans 0..0.25, or 0.75..1 when reversed; the other axis keeps its
        // anchors.
        const float lo = Reversed() ? 1 - t : 0, hi = Reversed() ? 1 : t;
        (axis == 0 ? mn.x : mn.y) = lo;
        (axis == 0 ? mx.x : mx.y) = hi;
        fill->SetAnchors(mn, mx);
    }
    if (Node* handle = handleRect.Get()) {
        Vec2 mn = handle->AnchorMin(), mx = handle->AnchorMax();
        const float at = Reversed() ? 1 - t : t;
        (axis == 0 ? mn.x : mn.y) = at;
        (axis == 0 ? mx.x : mx.y) = at;
        handle->SetAnchors(mn, mx);
    }
}

}  // namespace eng
