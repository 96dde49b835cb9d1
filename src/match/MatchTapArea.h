#pragma once
// A tappable area of the match (token highlight, dice touch area, cell selector, roll button):
// the node's graphic takes the pointer and a click calls onTap. Inactive nodes and disabled areas
// take no taps, which is how the match keeps taps away from tokens that may not move.
#include <functional>

#include "engine/app/Input.h"
#include "engine/core/Component.h"

class MatchTapArea : public eng::Component, public eng::PointerHandler {
    ENG_CLASS(MatchTapArea, Component)
public:
    std::function<void()> onTap;
    bool interactable = true;

    bool HandlesPointer() const override { return interactable && IsActiveAndEnabled(); }
    void OnPointerClick(eng::PointerEvent& e) override {
        if (!HandlesPointer() || !onTap) return;
        e.used = true;
        auto fn = onTap;  // the call may destroy this area
        fn();
    }
};
