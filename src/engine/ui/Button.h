#pragma once
// A tappable control: fires onClick when a press is released over it. While pressed it tints its
// target graphic and shrinks slightly; when not interactable (its own flag or a canvas group above)
// it shows the disabled tint and ignores the pointer, still covering what lies beneath.
#include "engine/platform/PointerEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Types.h"
#include "engine/ui/Graphic.h"

namespace eng {

class Button : public Behaviour, public PointerHandler {
    ENG_CLASS(Button, Behaviour)
public:
    enum class State : int32_t { Normal = 0, Pressed = 1, Disabled = 2 };

    Event<> onClick;
    Ref<Graphic> targetGraphic;      // unset: the first graphic on the button's node
    bool tint = true;                // multiply the target's own colour by the state's colour
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.95f;      // scale while pressed, relative to the resting scale (1: none)

    bool Interactable() const { return interactable; }
    void SetInteractable(bool on);
    // Own flag, every canvas group above, and active and enabled.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }
    State CurrentState() const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnPointerClick(PointerEvent& e) override;
    void OnPointerEnter(PointerEvent& e) override;
    void OnPointerExit(PointerEvent& e) override;

private:
    void Refresh();
    void ApplyTint(Color c);
    void SetScaledDown(bool on);

    bool interactable = true;
    bool pressed = false;   // the pointer went down here and is held
    bool inside = false;    // the pointer is over the button
    bool scaledDown = false;
    Vec2 restScale{1, 1};
    Ref<Graphic> tinted;    // the graphic whose base colour is remembered
    Color baseColor;        // its colour without our tint
    Color lastApplied;
};

}  // namespace eng
