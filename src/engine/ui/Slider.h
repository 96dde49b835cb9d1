#pragma once
// A value between a minimum and a maximum, set by tapping or dragging along the slider. The fill
// shows it either as an Image's fill amount or by the fill rect's anchors; the handle's anchors
// follow it. Taps map onto the hit area: by default the handle's parent, else the fill rect's
// parent, else the slider's own node.
#include "engine/platform/PointerEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Types.h"

namespace eng {

class Image;
class Node;

class Slider : public Behaviour, public PointerHandler {
    ENG_CLASS(Slider, Behaviour)
public:
    enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<Image> fillImage;   // gets fill amount = normalized value
    Ref<Node> fillRect;     // stretched from the start to the value by its anchors
    Ref<Node> handleRect;   // anchored at the value
    Ref<Node> hitArea;      // unset: see above
    Event<float> onValueChanged;

    Direction GetDirection() const { return direction; }
    void SetDirection(Direction d) { direction = d; UpdateVisuals(); }
    float MinValue() const { return minValue; }
    float MaxValue() const { return maxValue; }
    void SetRange(float min, float max);  // keeps the value inside (notifies when it changes)
    bool WholeNumbers() const { return wholeNumbers; }
    void SetWholeNumbers(bool on);

    float Value() const { return value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    bool Interactable() const { return interactable; }
    void SetInteractable(bool on) { interactable = on; }
    bool IsInteractable() const;  // own flag, canvas groups above, active and enabled

    void OnEnable() override { UpdateVisuals(); }

    bool WantsDrag() const override { return IsInteractable(); }
    void OnPointerDown(PointerEvent& e) override;
    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void SetFromPointer(Vec2 canvasPoint);
    void UpdateVisuals();
    Node* Area() const;
    bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    int AxisIndex() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }

    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    bool interactable = true;
};

}  // namespace eng
