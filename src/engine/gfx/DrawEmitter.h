#pragma once
// Collects the ops of one node at a time into a DrawList: the renderer starts a node with the
// state it is drawn with, its components add their scopes and drawings through the methods below,
// and the emitter bakes the group alpha, the transform and the clip into each op.
#include <vector>

#include "engine/gfx/DrawList.h"
#include "engine/gfx/DrawState.h"

namespace eng {

class Component;
class Drawable;
class Node;

class DrawEmitter {
public:
    explicit DrawEmitter(DrawList& out) : list(&out) {}

    // Adds the ops of n's components drawn with `in`. False when nothing of n or below it can
    // show (alpha zero, clipped away): its children are then not drawn. *children: the state n's
    // children start from (before their own transform, see ChildState). *opened: what the node
    // opened (close it with CloseNode after its subtree).
    struct Opened {
        bool alpha = false, clip = false;
    };
    bool EmitNode(const Node& n, const DrawState& in, DrawState* children, Opened* opened);
    // Adds the markers that close what EmitNode opened.
    void CloseNode(const Node& n, const Opened& opened);
    void BeginCache(const Node& n, const DrawState& state);
    void EndCache(const Node& n);

    // --- for components (during EmitScope / EmitDraw)
    const DrawState& State() const { return state; }
    const Node& CurrentNode() const { return *node; }
    // Multiplies the alpha of the node and everything below (replaces it when ignoreParent).
    void MultiplyAlpha(float alpha, bool ignoreParent);
    // Clips the node and everything below to the node's rect (axis-aligned bounds on screen).
    void ClipToNode();
    // A picture (sprite null: a plain rect of the colour) over a node-local rect; the other
    // picture fields of the returned op may be set until the next Add.
    DrawOp& AddPicture(const Sprite* sprite, Color color, const Rect& local, uint64_t owner);
    DrawOp& AddRect(const Rect& local, Color color, uint64_t owner);
    // Text over the node's rect; fill in the returned TextDraw.
    TextDraw& AddText(Color color, uint64_t owner);

    // --- for walkers
    // The state a child is drawn with, from its parent's (p) and the parent's pivot.
    static DrawState ChildState(const Node& child, const DrawState& parent);
    // The state of a root node's top-level children start from, for a target of w x h pixels.
    static DrawState RootState(const Node& root, int targetW, int targetH);
    // The top-level nodes (children of the scene root, then of the persistent root) that are shown,
    // by sortingOrder, siblings in order; out is refilled (its storage is kept).
    static void TopLevelOrder(std::vector<Node*>& out);
    // The drawable side of a component, or null (learned once per class).
    static const Drawable* AsDrawable(const Component* c);
    // The key of an object in ops and caches: slot and generation.
    static uint64_t KeyOf(const class Object& o);

private:
    DrawOp& AddDrawing(DrawOp::Kind kind, const Rect& local, Color color, uint64_t owner);

    DrawList* list;
    const Node* node = nullptr;
    DrawState state;
    Opened opened;
};

}  // namespace eng
