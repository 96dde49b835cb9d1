#include "engine/ui/Button.h"

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"

namespace eng {

void Button::SetInteractable(bool on) {
    if (on == interactable) return;
    interactable = on;
    if (!on) pressed = false;
    Refresh();
}

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::EffectiveInteractable(GetNode());
}

Button::State Button::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    return pressed && inside ? State::Pressed : State::Normal;
}

void Button::OnEnable() { Refresh(); }

void Button::OnDisable() {
    pressed = false;
    inside = false;
    SetScaledDown(false);
}

// Polled: a canvas group above may change without telling us. After the tweens, so a colour
// tween on the target is tinted in the frame it shows.
void Button::LateUpdate() { Refresh(); }

void Button::OnPointerDown(PointerEvent&) {
    if (!IsInteractable()) return;
    pressed = true;
    inside = true;
    Refresh();
}

void Button::OnPointerUp(PointerEvent&) {
    pressed = false;
    Refresh();
}

void Button::OnPointerClick(PointerEvent&) {
    if (!IsInteractable()) return;
    onClick.Invoke();  // may destroy this button: nothing after it
}

void Button::OnPointerEnter(PointerEvent&) { inside = true; Refresh(); }
void Button::OnPointerExit(PointerEvent&) { inside = false; Refresh(); }

void Button::Refresh() {
    if (!GetNode() || IsDestroyed()) return;
    const State s = CurrentState();
    SetScaledDown(s == State::Pressed);
    if (!tint) return;
    switch (s) {
        case State::Normal: ApplyTint(normalColor); break;
        case State::Pressed: ApplyTint(pressedColor); break;
        case State::Disabled: ApplyTint(disabledColor); break;
    }
}

void Button::ApplyTint(Color c) {
    Graphic* g = targetGraphic ? targetGraphic.Get() : GetNode()->GetComponent<Graphic>();
    if (!g) return;
    // A new target, or someone else set its colour: that colour is the new base.
    if (!(Ref<Graphic>(g) == tinted) || !(g->Colour() == lastApplied)) {
        tinted = Ref<Graphic>(g);
        baseColor = g->Colour();
    }
    lastApplied = baseColor * c;
    g->SetColor(lastApplied);
}

void Button::SetScaledDown(bool on) {
    Node* n = GetNode();
    if (!n || on == scaledDown) return;
    if (on) {
        restScale = n->LocalScale();
        n->SetLocalScale(restScale * pressedScale);
    } else {
        n->SetLocalScale(restScale);
    }
    scaledDown = on;
}

}  // namespace eng
