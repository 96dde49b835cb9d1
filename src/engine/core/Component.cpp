/*
 * Switches a component on or off, passing each real change to its node and the world, and hands
 * components to the world's destroy queue.
 */
#include "engine/core/Component.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace eng {

void Component::SetEnabled(bool on) {
    if (enabled == on) return;
    enabled = on;
    MarkChanged();
    if (node) World::Sync(node);
}

bool Component::IsActiveAndEnabled() const {
    return enabled && !IsDestroyed() && node && node->ActiveInHierarchy();
}

void Component::MarkChanged() const {
    if (node) node->MarkChanged();
}

void Destroy(Component* c) {
    if (c) World::QueueDestroy(c);
}

}  // namespace eng
