/*
 * Combines group settings by walking from a node up through its parents on every call, so nothing
 * is cached and a changed flag counts at the next query. Disabled groups are skipped.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Node.h"
#include "engine/gfx/DrawEmitter.h"

namespace eng {

void CanvasGroup::EmitScope(DrawEmitter& out) const { out.MultiplyAlpha(alpha, ignoreParentGroups); }

void RectMask::EmitScope(DrawEmitter& out) const { out.ClipToNode(); }

// Alphas multiply: 0.5 inside 0.5 gives 0.25. A group that ignores its parents still applies its
// own alpha before the walk stops.
float CanvasGroup::EffectiveAlpha(const Node* n) {
    float a = 1;
    for (; n; n = n->Parent()) {
        if (auto* g = n->GetComponent<CanvasGroup>(); g && g->Enabled()) {
            a *= g->alpha;
            if (g->ignoreParentGroups) break;
        }
    }
    return a;
}

bool CanvasGroup::EffectiveInteractable(const Node* n) {
    for (; n; n = n->Parent()) {
        if (auto* g = n->GetComponent<CanvasGroup>(); g && g->Enabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const Node* n) {
    for (; n; n = n->Parent()) {
        if (auto* g = n->GetComponent<CanvasGroup>(); g && g->Enabled()) {
            // Tested before the break, so a group's own refusal holds even when it ignores its
            // parents.
            if (!g->blocksRaycasts) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

}  // namespace eng
