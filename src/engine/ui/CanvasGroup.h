#pragma once
// Groups a subtree for alpha and interaction: alpha multiplies everything drawn below, interactable
// off makes buttons and other controls below ignore the pointer, blocksRaycasts off lets the pointer
// pass through the whole subtree to what lies beneath.
#include "engine/core/Component.h"
#include "engine/gfx/Drawable.h"

namespace eng {

class CanvasGroup : public Component, public Drawable {
    ENG_CLASS(CanvasGroup, Component)
public:
    float Alpha() const { return alpha; }
    void SetAlpha(float a) { if (a != alpha) { alpha = a; MarkChanged(); } }
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Product of the alphas of this node's groups (up to an ignoreParentGroups group).
    static float EffectiveAlpha(const class Node* n);
    // False when any group above (or on) n is not interactable.
    static bool EffectiveInteractable(const class Node* n);
    // False when any group above (or on) n does not block raycasts.
    static bool EffectiveBlocksRaycasts(const class Node* n);

    void EmitScope(DrawEmitter& out) const override;

private:
    float alpha = 1;
};

// Clips the drawing and the pointer hits of its subtree to the node's rect (axis-aligned).
class RectMask : public Component, public Drawable {
    ENG_CLASS(RectMask, Component)
public:
    void EmitScope(DrawEmitter& out) const override;
};

}  // namespace eng
