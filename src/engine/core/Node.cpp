/*
 * Keeps a tree of named nodes that own their children and components, and works out where each
 * node lies from its anchors, pivot, rotation and scale. Positions and sizes are not cached; they
 * are computed up the parent chain on each call. What is stored is the active flag, pushed down to
 * children when activity or parent changes, and a change stamp, passed up to the ancestors. Moves
 * to another parent, activity changes and new components end with World::Sync, once the tree is in
 * its final state.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

namespace {
uint64_t gChangeStamp = 1;
}

Node::Node(std::string n) : name(std::move(n)) { subtreeStamp = ++gChangeStamp; }

Node::~Node() {
    // Children first, then components, so nothing sees a half-freed parent.
    children.clear();
    components.clear();
}

uint64_t Node::ChangeStamp() { return gChangeStamp; }

void Node::MarkChanged() {
    const uint64_t s = ++gChangeStamp;
    for (Node* n = this; n; n = n->parent) n->subtreeStamp = s;
}

Node* Node::CreateChild(std::string childName) {
    auto child = std::make_unique<Node>(std::move(childName));
    Node* raw = child.get();
    raw->parent = this;
    raw->activeInHierarchy = ActiveInHierarchy() && raw->activeSelf;
    children.push_back(std::move(child));
    MarkChanged();
    return raw;
}

void Node::Detach(std::unique_ptr<Node>* out) {
    if (!parent) return;
    auto& sib = parent->children;
    auto it = std::find_if(sib.begin(), sib.end(), [this](const std::unique_ptr<Node>& p) { return p.get() == this; });
    if (it == sib.end()) return;
    *out = std::move(*it);
    // The pointer has already moved to out, so this removes an empty slot; erasing first would
    // delete the node itself.
    sib.erase(it);
    // The old parent is marked here because later marks on this node no longer go up through it.
    parent->MarkChanged();
    parent = nullptr;
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (newParent == parent || newParent == this || !parent) {
        if (!parent && newParent && newParent != this)
            LOG_ERROR("Node::SetParent: '" << name << "' has no parent and cannot be moved (roots stay roots)");
        return;
    }
    // Checked before anything is detached: a node under its own descendant would form a loop that
    // parent walks never leave.
    if (newParent && newParent->IsChildOf(this)) {
        LOG_ERROR("Node::SetParent: cannot move '" << name << "' under its own descendant '" << newParent->name << "'");
        return;
    }
    if (!newParent) newParent = World::SceneRoot();
    // Read while the old parent is still linked, because the result depends on it.
    const Vec2 worldPos = WorldPosition();
    std::unique_ptr<Node> self;
    Detach(&self);
    parent = newParent;
    newParent->children.push_back(std::move(self));
    // Only the position is kept; rotation and scale stay local and combine with the new parent's.
    if (worldPositionStays) SetWorldPosition(worldPos);
    RefreshActiveInHierarchy(newParent->ActiveInHierarchy());
    MarkChanged();
    World::Sync(this);
}

int Node::SiblingIndex() const {
    if (!parent) return 0;
    const auto& sib = parent->children;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent) return;
    auto& sib = parent->children;
    const int cur = SiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (cur == index) return;
    auto self = std::move(sib[cur]);
    // index is the final place, counted after removal: moving A to 2 in A B C leaves B C, then
    // gives B C A.
    sib.erase(sib.begin() + cur);
    sib.insert(sib.begin() + index, std::move(self));
    MarkChanged();
}

void Node::SetAsLastSibling() { if (parent) SetSiblingIndex(static_cast<int>(parent->children.size()) - 1); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        const size_t slash = path.find('/');
        const std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty segments are skipped, so "a//b" equals "a/b".
        if (seg.empty()) continue;
        const Node* next = nullptr;
        for (auto& ch : cur->children)
            if (!ch->IsDestroyed() && ch->name == seg) { next = ch.get(); break; }
        cur = next;
    }
    return const_cast<Node*>(cur);
}

Node* Node::FindDeep(std::string_view childName) const {
    for (auto& ch : children) {
        if (ch->IsDestroyed()) continue;
        if (ch->name == childName) return ch.get();
    }
    // Direct children were checked first. Now each child's whole subtree is searched in turn, so a
    // deep match under the first child wins over a shallower one under the second.
    for (auto& ch : children) {
        if (ch->IsDestroyed()) continue;
        if (Node* f = ch->FindDeep(childName)) return f;
    }
    return nullptr;
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = parent; n; n = n->parent)
        if (n == ancestor) return true;
    return false;
}

std::string Node::Path() const {
    if (!parent) return name;
    return parent->Path() + "/" + name;
}

void Node::SetActive(bool on) {
    if (activeSelf == on) return;
    activeSelf = on;
    // A node without a parent counts as having an active one, so its own switch decides.
    RefreshActiveInHierarchy(parent ? parent->ActiveInHierarchy() : true);
    MarkChanged();
    World::Sync(this);
}

void Node::RefreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf;
    activeInHierarchy = now;
    for (auto& ch : children) ch->RefreshActiveInHierarchy(now);
}

Component* Node::GetComponent(std::string_view typeName) const {
    for (auto& c : components)
        if (!c->IsDestroyed() && c->IsTypeName(typeName)) return c.get();
    return nullptr;
}

void Node::AttachComponent(std::unique_ptr<Component> c) {
    c->node = this;
    components.push_back(std::move(c));
    MarkChanged();
    World::Sync(this);
}

// --- rect transform

void Node::SetAnchorMin(Vec2 v) { if (anchorMin != v) { anchorMin = v; MarkChanged(); } }
void Node::SetAnchorMax(Vec2 v) { if (anchorMax != v) { anchorMax = v; MarkChanged(); } }
void Node::SetPivot(Vec2 v) { if (pivot != v) { pivot = v; MarkChanged(); } }
void Node::SetAnchoredPosition(Vec2 v) { if (anchoredPosition != v) { anchoredPosition = v; MarkChanged(); } }
void Node::SetSizeDelta(Vec2 v) { if (sizeDelta != v) { sizeDelta = v; MarkChanged(); } }
void Node::SetLocalScale(Vec2 v) { if (localScale != v) { localScale = v; MarkChanged(); } }
void Node::SetRotation(float d) { if (rotation != d) { rotation = d; MarkChanged(); } }

void Node::SetStretch(float left, float bottom, float right, float top) {
    SetAnchors({0, 0}, {1, 1});
    SetPivot({0.5f, 0.5f});
    // With a parent 100 wide, left 10 and right 20, the width is 100 - 30 = 70 and the centre
    // shifts by -5 to 45, so the node spans 10 to 80.
    SetSizeDelta({-(left + right), -(bottom + top)});
    SetAnchoredPosition({(left - right) / 2, (bottom - top) / 2});
}

Vec2 Node::Size() const {
    if (!parent) return sizeDelta;
    const Vec2 ps = parent->Size();
    // The anchors take a share of the parent's size and sizeDelta adds to it; equal anchors leave
    // sizeDelta as the size.
    return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

void Node::SetSize(Vec2 size) {
    const Vec2 ps = parent ? parent->Size() : Vec2{0, 0};
    SetSizeDelta({size.x - ps.x * (anchorMax.x - anchorMin.x), size.y - ps.y * (anchorMax.y - anchorMin.y)});
}

Rect Node::LocalRect() const {
    const Vec2 s = Size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 Node::LocalPosition() const {
    if (!parent) return anchoredPosition;
    const Rect pr = parent->LocalRect();
    // The pivot picks the reference point between the anchors: 0.2 and 0.6 with pivot 0.5 give 0.4
    // of the parent's width.
    const float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    const float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {pr.x + pr.w * ax + anchoredPosition.x, pr.y + pr.h * ay + anchoredPosition.y};
}

void Node::SetLocalPosition(Vec2 p) {
    const Vec2 cur = LocalPosition();
    // anchoredPosition is a plain offset in LocalPosition, so adding the difference moves the node
    // to p.
    SetAnchoredPosition(anchoredPosition + (p - cur));
}

Affine Node::LocalTransform() const { return Affine::TRS(LocalPosition(), rotation, localScale); }

Affine Node::LocalToWorld() const {
    Affine m = LocalTransform();
    // Each ancestor goes on the left, so a point passes through the node's own transform first and
    // the root's last.
    for (const Node* n = parent; n; n = n->parent) m = n->LocalTransform() * m;
    return m;
}

Vec2 Node::WorldPosition() const {
    return parent ? parent->LocalToWorld().Apply(LocalPosition()) : LocalPosition();
}

void Node::SetWorldPosition(Vec2 p) {
    if (!parent) { SetAnchoredPosition(p); return; }
    SetLocalPosition(parent->LocalToWorld().Inverse().Apply(p));
}

Vec2 Node::WorldToLocal(Vec2 worldPoint) const { return LocalToWorld().Inverse().Apply(worldPoint); }

Vec2 Node::WorldScale() const {
    Vec2 s = localScale;
    for (const Node* n = parent; n; n = n->parent) s = s * n->localScale;
    return s;
}

// --- destruction

void Node::Destroy() { World::QueueDestroy(this); }

void Node::MarkSubtreeDestroyed() {
    MarkDestroyed();
    for (auto& c : components) {
        // Components leave the update list here, but marking frees nothing; the objects stay
        // allocated.
        World::RemoveFromUpdate(c.get());
        c->MarkDestroyed();
    }
    for (auto& ch : children) ch->MarkSubtreeDestroyed();
}

void Node::DestroyImmediateInternal() {
    std::unique_ptr<Node> self;
    // For a node with a parent, self now owns it and returning deletes it, so neither this method
    // nor its caller may use the node afterwards.
    Detach(&self);
    // self (if detached) frees the subtree here; a root is freed by its owner.
}

}  // namespace eng
