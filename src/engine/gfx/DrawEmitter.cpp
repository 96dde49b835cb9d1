/*
 * Converts nodes into a flat list of draw operations, carrying transform, size, alpha and clip
 * down the tree in a DrawState. ChildState derives a node's state from its parent's, starting from
 * RootState. EmitNode then lets the node's drawables adjust that state and draw with it, and
 * returns the state meant for the children. CloseNode belongs after the children, because it adds
 * the pops for the scopes EmitNode reported as opened.
 */
#include "engine/gfx/DrawEmitter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gfx/Drawable.h"

namespace eng {

// Slot 3 with generation 7 gives 0x300000007, so two objects that used the same slot in different
// generations have different keys.
uint64_t DrawEmitter::KeyOf(const Object& o) { return (static_cast<uint64_t>(o.SlotIndex()) << 32) | o.Generation(); }

const Drawable* DrawEmitter::AsDrawable(const Component* c) {
    // The offset of the Drawable base within each class, found once per class by its name (a
    // virtual call and a short scan instead of a cross-cast per component per visit).
    static std::vector<std::pair<const char*, long>> known;
    // The name is compared by address, not by text. Classes must not share a name pointer, because
    // they would then share one cached offset even if their layouts differ.
    const char* t = c->TypeName();
    long offset = LONG_MIN;
    bool found = false;
    for (auto& [name, off] : known)
        if (name == t) {
            offset = off;
            found = true;
            break;
        }
    if (!found) {
        if (const Drawable* d = dynamic_cast<const Drawable*>(c))
            offset = reinterpret_cast<const char*>(d) - reinterpret_cast<const char*>(c);
        known.emplace_back(t, offset);
    }
    // LONG_MIN records that the class is not a Drawable, so the failed cast is not repeated
    // either. Zero could not serve as the mark, being a valid offset.
    if (offset == LONG_MIN) return nullptr;
    return reinterpret_cast<const Drawable*>(reinterpret_cast<const char*>(c) + offset);
}

DrawState DrawEmitter::ChildState(const Node& c, const DrawState& p) {
    // The rect transform computed from the parent's size handed down the walk (Node::LocalRect and
    // LocalToWorld would each walk up to the root). The parent's rect gives its pivot.
    const Vec2 amin = c.AnchorMin(), amax = c.AnchorMax(), piv = c.Pivot(), ap = c.AnchoredPosition();
    DrawState d;
    // Anchors take a share of the parent and SizeDelta adds to it. In a parent 1080 wide, anchors
    // 0 to 1 with a delta of -80 give 1000; equal anchors give just the delta.
    d.size = {p.size.x * (amax.x - amin.x) + c.SizeDelta().x, p.size.y * (amax.y - amin.y) + c.SizeDelta().y};
    // The pivot's position in the parent's space. With the parent's rect.x at -540, width 1080,
    // both anchors at 0.5 and an offset of 20, x is -540 + 540 + 20 = 20.
    const Vec2 pos{p.rect.x + p.size.x * (amin.x + (amax.x - amin.x) * piv.x) + ap.x,
                   p.rect.y + p.size.y * (amin.y + (amax.y - amin.y) * piv.y) + ap.y};
    const float rot = c.Rotation();
    const Vec2 sc = c.LocalScale();
    // Unrotated nodes skip the sine and cosine, and their off-diagonal terms stay exactly zero.
    d.full = p.full * (rot == 0 ? Affine{sc.x, 0, 0, sc.y, pos.x, pos.y} : Affine::TRS(pos, rot, sc));
    d.rect = {-piv.x * d.size.x, -piv.y * d.size.y, d.size.x, d.size.y};
    d.alpha = p.alpha;
    d.clipped = p.clipped;
    d.clip = p.clip;
    return d;
}

DrawState DrawEmitter::RootState(const Node& root, int targetW, int targetH) {
    // Canvas (y up, origin at the centre) to target pixels (y down).
    const float s = Screen::scale;
    // The negative scale flips y. At scale 0.5 on a 540 x 960 target, canvas point (100, 100)
    // lands on pixel (320, 430).
    const Affine toPixels{s, 0, 0, -s, targetW * 0.5f, targetH * 0.5f};
    DrawState d;
    d.full = toPixels * root.LocalTransform();
    d.size = root.Size();
    d.rect = {-root.Pivot().x * d.size.x, -root.Pivot().y * d.size.y, d.size.x, d.size.y};
    return d;
}

void DrawEmitter::TopLevelOrder(std::vector<Node*>& out) {
    out.clear();
    size_t descents = 0;
    int last = 0;
    for (Node* root : {World::SceneRoot(), World::PersistentRoot()})
        for (const auto& c : root->Children())
            if (!c->IsDestroyed() && c->ActiveSelf()) {
                // Counts the places where the order drops: 0, 5, 3, 4 has one. The empty test
                // keeps the first node from being compared with the initial last.
                descents += !out.empty() && last > c->sortingOrder;
                last = c->sortingOrder;
                out.push_back(c.get());
            }
    // Usually sorted already, or nearly: then an insertion sort (stable, allocates nothing).
    if (descents == 0) return;
    // Insertion sort can take quadratic time on badly ordered input, so beyond 16 drops the
    // library sort takes over. Both are stable, leaving ties in tree order.
    if (descents > 16) {
        std::stable_sort(out.begin(), out.end(), [](const Node* a, const Node* b) { return a->sortingOrder < b->sortingOrder; });
        return;
    }
    for (size_t i = 1; i < out.size(); ++i) {
        Node* n = out[i];
        size_t j = i;
        // Strictly greater, so nodes with equal sortingOrder do not pass each other.
        for (; j > 0 && out[j - 1]->sortingOrder > n->sortingOrder; --j) out[j] = out[j - 1];
        out[j] = n;
    }
}

// Scopes for the whole node come first, then drawing, so a clip or alpha component also affects
// drawables listed before it. An invisible node returns false, yet its opened scopes are still
// reported, since their pushes are already in the list and need pops.
bool DrawEmitter::EmitNode(const Node& n, const DrawState& in, DrawState* children, Opened* out) {
    node = &n;
    state = in;
    opened = {};
    const auto& comps = n.Components();
    bool any = false;
    for (const auto& cp : comps) {
        const Component* c = cp.get();
        if (c->IsDestroyed() || !c->Enabled()) continue;
        if (const Drawable* d = AsDrawable(c)) {
            any = true;
            d->EmitScope(*this);
        }
    }
    *out = opened;
    *children = state;
    const bool visible = state.alpha > 0 && !(state.clipped && state.clip.Empty());
    if (visible && any)
        for (const auto& cp : comps) {
            const Component* c = cp.get();
            if (c->IsDestroyed() || !c->Enabled()) continue;
            if (const Drawable* d = AsDrawable(c)) d->EmitDraw(*this);
        }
    node = nullptr;
    return visible;
}

void DrawEmitter::CloseNode(const Node& n, const Opened& o) {
    DrawOp op;
    op.node = &n;
    if (o.clip) {
        op.kind = DrawOp::Kind::PopClip;
        list->Add(op);
    }
    if (o.alpha) {
        op.kind = DrawOp::Kind::PopAlpha;
        list->Add(op);
    }
}

// Stores the state the node is drawn with, plus a key made from slot and generation, which tells
// it apart from a later object in the same slot.
void DrawEmitter::BeginCache(const Node& n, const DrawState& s) {
    DrawOp op;
    op.kind = DrawOp::Kind::BeginCache;
    op.node = &n;
    op.rect = s.rect;
    op.transform = s.full;
    op.color = Color::White().WithAlpha(s.alpha);
    op.clipped = s.clipped;
    op.clip = s.clip;
    op.owner = KeyOf(n);
    list->Add(op);
}

void DrawEmitter::EndCache(const Node& n) {
    DrawOp op;
    op.kind = DrawOp::Kind::EndCache;
    op.node = &n;
    list->Add(op);
}

void DrawEmitter::MultiplyAlpha(float a, bool ignoreParent) {
    // A factor of 0.5 under a parent alpha of 0.8 gives 0.4, or 0.5 when the parent is ignored.
    // The operation carries this result, not the factor.
    state.alpha = ignoreParent ? a : state.alpha * a;
    opened.alpha = true;
    DrawOp op;
    op.kind = DrawOp::Kind::PushAlpha;
    op.node = node;
    op.rect = state.rect;
    op.transform = state.full;
    op.color = Color::White().WithAlpha(state.alpha);
    op.clipped = state.clipped;
    op.clip = state.clip;
    list->Add(op);
}

void DrawEmitter::ClipToNode() {
    if (opened.clip) return;  // one clip per node
    const Rect& r = state.rect;
    const Affine& f = state.full;
    // All four corners are needed: the y flip swaps top and bottom, and a rotation can make any
    // corner the extreme. A rotated node is clipped to its bounding box.
    const Vec2 p[4] = {f.Apply({r.x, r.y}), f.Apply({r.xMax(), r.y}), f.Apply({r.x, r.yMax()}), f.Apply({r.xMax(), r.yMax()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    PixelRect c{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
    // Rounds the edges and subtracts, so rects that touch still share a pixel edge. From 10.4 to
    // 20.6 gives 10 to 21, a width of 11, where rounding the width alone would give 10.
    c.w = static_cast<int>(std::lround(x1)) - c.x;
    c.h = static_cast<int>(std::lround(y1)) - c.y;
    if (state.clipped) {
        const int ix0 = std::max(c.x, state.clip.x), iy0 = std::max(c.y, state.clip.y);
        const int ix1 = std::min(c.x + c.w, state.clip.x + state.clip.w), iy1 = std::min(c.y + c.h, state.clip.y + state.clip.h);
        c = {ix0, iy0, ix1 - ix0, iy1 - iy0};
    }
    // Rects that do not overlap produce a negative size: 0 to 100 against 150 to 200 gives 100 -
    // 150 = -50, which becomes 0.
    c.w = std::max(0, c.w);
    c.h = std::max(0, c.h);
    state.clipped = true;
    state.clip = c;
    opened.clip = true;
    DrawOp op;
    op.kind = DrawOp::Kind::PushClip;
    op.node = node;
    op.rect = r;
    op.transform = f;
    op.clipped = true;
    op.clip = c;
    list->Add(op);
}

// The rect stays in the node's local space and the transform carries it to pixels. Alpha is
// multiplied by the inherited value here, so callers pass their own colour unfaded. The returned
// reference lets them fill in the remaining fields.
DrawOp& DrawEmitter::AddDrawing(DrawOp::Kind kind, const Rect& local, Color color, uint64_t owner) {
    DrawOp op;
    op.kind = kind;
    op.rect = local;
    op.transform = state.full;
    op.color = color.WithAlpha(color.a * state.alpha);
    op.clipped = state.clipped;
    op.clip = state.clip;
    op.node = node;
    op.owner = owner;
    return list->Add(op);
}

DrawOp& DrawEmitter::AddPicture(const Sprite* sprite, Color color, const Rect& local, uint64_t owner) {
    DrawOp& op = AddDrawing(DrawOp::Kind::Picture, local, color, owner);
    op.sprite = sprite;
    return op;
}

DrawOp& DrawEmitter::AddRect(const Rect& local, Color color, uint64_t owner) { return AddDrawing(DrawOp::Kind::Rect, local, color, owner); }

TextDraw& DrawEmitter::AddText(Color color, uint64_t owner) {
    // Text gets the node's whole rect, and its details go into a separate TextDraw tied to this
    // operation.
    DrawOp& op = AddDrawing(DrawOp::Kind::Text, state.rect, color, owner);
    return list->AddText(op);
}

}  // namespace eng
