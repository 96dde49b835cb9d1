/*
 * Turns queued pointer, key and text events into callbacks on components. The injection calls just
 * append to a queue in one shared State; Dispatch takes that queue, converts pixels to canvas
 * space and feeds HandleDown, HandleMove and HandleUp, which keep the press, drag and hover
 * between them. Each of these hit-tests with Raycast and then climbs from the node found to a
 * component that handles pointers. Callbacks may change the tree, so state is updated before most
 * of them and liveness is asked again between them.
 */
#include "engine/app/Input.h"

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

namespace eng {

bool Input::multiTouch = false;

namespace {

// Pointer kinds fill px and Text fills text; the other kinds carry neither.
struct Queued {
    enum class Kind : int32_t { Down, Move, Up, Back, Text, Backspace, Return } kind;
    Vec2 px;
    std::string text;
};

// Everything is held by Ref: a handler may destroy nodes (its own too) in any callback.
struct State {
    std::vector<Queued> queue;
    bool backPressed = false;
    bool held = false;
    Vec2 position;        // canvas space, last known
    Vec2 pressPosition;   // canvas space
    // Where the last drag delta was measured from; it moves on with each OnDrag.
    Vec2 lastDragPosition;
    Ref<Component> pressHandler;  // got the down; gets the up and maybe the click
    Ref<Component> dragHandler;   // nearest handler above the press that wants drags
    Ref<Component> hoverHandler;  // under the pointer, for enter and exit
    bool dragging = false;
    // Set by a press and cleared once a drag begins, so a drag that returns to its start does not
    // click.
    bool clickEligible = false;
};
State& S() { static State s; return s; }

// A cross-cast: a Component that does not implement PointerHandler gives null, as does a null
// input.
PointerHandler* AsHandler(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }
PointerHandler* AsHandler(const Ref<Component>& r) { return AsHandler(r.Get()); }

// Compares the determinant with a tiny limit: a scale of 0 on one axis gives 0 and fails, while
// 0.001 on both axes gives 0.000001 and passes.
bool Invertible(const Affine& m) { return std::fabs(m.a * m.d - m.b * m.c) > 1e-12f; }

// Depth first, front-most first: children in reverse sibling order before the node's own graphic
// (children draw over their parent). `blocks` carries the canvas groups' blocksRaycasts down.
Node* RaycastNode(Node* n, const Affine& parentToWorld, Vec2 p, bool blocks) {
    if (n->IsDestroyed() || !n->ActiveSelf()) return nullptr;
    const Affine toWorld = parentToWorld * n->LocalTransform();
    if (!Invertible(toWorld)) return nullptr;  // scaled to nothing: nothing below can be hit
    bool hasGraphic = false, masks = false;
    for (auto& c : n->Components()) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get()))
            blocks = g->ignoreParentGroups ? g->blocksRaycasts : (blocks && g->blocksRaycasts);
        else if (dynamic_cast<RectMask*>(c.get()))
            masks = true;
        else if (auto* gr = dynamic_cast<Graphic*>(c.get()))
            hasGraphic = hasGraphic || gr->raycastTarget;
    }
    // The point in the node's own space, only for nodes that need it.
    const bool own = masks || (blocks && hasGraphic);
    // The inverse is computed only when own is true, which the check at the start of the function
    // has made possible.
    const bool inside = own && n->LocalRect().Contains(toWorld.Inverse().Apply(p));
    // A mask cuts off its whole subtree, so this has to come before the children are tried.
    if (masks && !inside) return nullptr;
    // Counting down this way is right for an unsigned index: three children are visited as 2, 1,
    // 0, and none leaves the loop at once.
    for (size_t i = n->ChildCount(); i-- > 0;)
        if (Node* hit = RaycastNode(n->Child(i), toWorld, p, blocks)) return hit;
    if (blocks && hasGraphic && inside) return n;
    return nullptr;
}

// Takes pressPosition from the shared state, so HandleDown stores it before sending its first
// event.
PointerEvent MakeEvent(Vec2 pos, Node* target) {
    PointerEvent e;
    e.position = pos;
    e.pressPosition = S().pressPosition;
    e.target = target;
    return e;
}

// Climbs separately from FindHandler: a press on a button inside a dragging container can go to
// the button while the container is kept as drag candidate.
Component* FindDragHandler(Node* n) {
    for (; n; n = n->Parent()) {
        if (n->IsDestroyed()) return nullptr;
        for (auto& c : n->Components()) {
            if (c->IsDestroyed() || !c->Enabled()) continue;
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->HandlesPointer() && h->WantsDrag())
                return c.get();
        }
    }
    return nullptr;
}

bool Live(const Ref<Component>& r) { return r && r->IsActiveAndEnabled(); }

// Compares handlers, not nodes, so moving between two children of one handler sends nothing. The
// new handler is stored before the callbacks, and checked with Live after the exit callback, which
// may have disabled it. Callers hold a Ref to hit while this runs.
void UpdateHover(Vec2 pos, Node* hit) {
    auto& s = S();
    const Ref<Component> now(Input::FindHandler(hit));
    if (now == s.hoverHandler) return;
    const Ref<Component> old = s.hoverHandler;
    s.hoverHandler = now;
    if (auto* h = AsHandler(old)) { PointerEvent e = MakeEvent(pos, hit); h->OnPointerExit(e); }
    if (Live(now))
        if (auto* h = AsHandler(now)) { PointerEvent e = MakeEvent(pos, hit); h->OnPointerEnter(e); }
}

// Forgets the press but keeps position and hover, which go on without a button held.
void EndPress() {
    auto& s = S();
    s.held = false;
    s.dragging = false;
    s.clickEligible = false;
    s.pressHandler.Reset();
    s.dragHandler.Reset();
}

void HandleDown(Vec2 pos) {
    auto& s = S();
    if (s.held) return;  // one pointer: a second press is ignored
    s.held = true;
    s.position = s.pressPosition = s.lastDragPosition = pos;
    s.dragging = false;
    Node* hit = Input::Raycast(pos);
    // Taken before UpdateHover, whose callbacks may destroy the node; the pointer is then read
    // back from the Ref.
    const Ref<Node> hitRef(hit);
    UpdateHover(pos, hitRef.Get());
    hit = hitRef.Get();
    s.pressHandler = Ref<Component>(Input::FindHandler(hit));
    s.dragHandler = Ref<Component>(FindDragHandler(hit));
    s.clickEligible = true;
    // A press anywhere but on the focused text receiver ends its editing.
    if (Component* f = TextFocus::Get(); f && !(Ref<Component>(f) == s.pressHandler)) TextFocus::Set(nullptr);
    // The possible drag is announced before the down. Live is asked anew for each, since losing
    // focus or the earlier callback may have disabled the handler.
    if (Live(s.dragHandler))
        if (auto* h = AsHandler(s.dragHandler)) { PointerEvent e = MakeEvent(pos, hitRef.Get()); h->OnInitializePotentialDrag(e); }
    if (Live(s.pressHandler))
        if (auto* h = AsHandler(s.pressHandler)) { PointerEvent e = MakeEvent(pos, hitRef.Get()); h->OnPointerDown(e); }
}

void HandleMove(Vec2 pos) {
    auto& s = S();
    s.position = pos;
    Node* hit = Input::Raycast(pos);
    const Ref<Node> hitRef(hit);
    UpdateHover(pos, hit);
    // Without a press a move affects hover alone.
    if (!s.held) return;
    // The distance is measured from the press, and the limit itself counts: with a threshold of
    // 10, a press at (100, 100) moved to (106, 108) is exactly 10 away and starts the drag.
    // Without a drag handler the press stays a possible click however far it wanders.
    if (!s.dragging && s.dragHandler && Vec2::Distance(pos, s.pressPosition) >= Input::dragThreshold) {
        s.dragging = true;
        s.clickEligible = false;
        // The press became a drag of someone else: the pressed control lets go now.
        if (!(s.pressHandler == s.dragHandler)) {
            // Cleared before the callback so that HandleUp does not send a second OnPointerUp.
            // When one component is both handlers, it keeps the press and gets its up at release.
            const Ref<Component> pressed = s.pressHandler;
            s.pressHandler.Reset();
            if (auto* h = AsHandler(pressed)) { PointerEvent e = MakeEvent(pos, hitRef.Get()); h->OnPointerUp(e); }
        }
        if (Live(s.dragHandler))
            if (auto* h = AsHandler(s.dragHandler)) {
                PointerEvent e = MakeEvent(pos, hitRef.Get());
                h->OnBeginDrag(e);
            }
        // Deltas count from here, not from the press: pressed at x 100 and begun at 112, a next
        // move to 115 reports 3.
        s.lastDragPosition = pos;
        return;
    }
    if (s.dragging && Live(s.dragHandler) && !(pos == s.lastDragPosition)) {
        if (auto* h = AsHandler(s.dragHandler)) {
            PointerEvent e = MakeEvent(pos, hitRef.Get());
            e.delta = pos - s.lastDragPosition;
            // Stored before OnDrag runs, so the next delta starts here whatever the handler does.
            s.lastDragPosition = pos;
            h->OnDrag(e);
        }
    }
}

void HandleUp(Vec2 pos) {
    auto& s = S();
    if (!s.held) return;
    // A release somewhere new is played as a move first, so a jump past the threshold still begins
    // a drag and cancels the click.
    if (!(pos == s.position)) HandleMove(pos);
    s.position = pos;
    Node* hit = Input::Raycast(pos);
    const Ref<Node> hitRef(hit);
    const Ref<Component> over(Input::FindHandler(hit));
    const Ref<Component> pressed = s.pressHandler;
    const Ref<Component> dragged = s.dragging ? s.dragHandler : Ref<Component>();
    // Both ends must resolve to the same handler; releasing over another child of the same button
    // still clicks.
    const bool click = s.clickEligible && pressed && over == pressed;
    // The press is cleared before any callback, so handlers already see PointerHeld as false; the
    // copies above keep what they need.
    EndPress();
    // Up goes to a live handler even if it was hidden meanwhile, so it can restore its look.
    if (auto* h = AsHandler(pressed)) { PointerEvent e = MakeEvent(pos, hitRef.Get()); h->OnPointerUp(e); }
    // Asked after OnPointerUp, which may have disabled the control.
    if (click && Live(pressed))
        if (auto* h = AsHandler(pressed)) { PointerEvent e = MakeEvent(pos, hitRef.Get()); h->OnPointerClick(e); }
    if (auto* h = AsHandler(dragged)) { PointerEvent e = MakeEvent(pos, hitRef.Get()); h->OnEndDrag(e); }
}

}  // namespace

void Input::PointerDown(Vec2 px) { S().queue.push_back({Queued::Kind::Down, px, {}}); }
void Input::PointerMove(Vec2 px) { S().queue.push_back({Queued::Kind::Move, px, {}}); }
void Input::PointerUp(Vec2 px) { S().queue.push_back({Queued::Kind::Up, px, {}}); }
void Input::PressBack() { S().queue.push_back({Queued::Kind::Back, {}, {}}); }
void Input::TextInput(const char* utf8) {
    // Null and empty text are dropped here, so OnTextInput gets at least one byte.
    if (utf8 && *utf8) S().queue.push_back({Queued::Kind::Text, {}, utf8});
}
void Input::KeyBackspace() { S().queue.push_back({Queued::Kind::Backspace, {}, {}}); }
void Input::KeyReturn() { S().queue.push_back({Queued::Kind::Return, {}, {}}); }

void Input::Dispatch() {
    auto& s = S();
    // Cleared first, so a back press found below stays visible until the next Dispatch.
    s.backPressed = false;
    // Handlers may queue more input; that waits for the next frame.
    std::vector<Queued> events = std::move(s.queue);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
    s.queue.clear();
    // A pointer lands on what is laid out now (changes made since the last frame included).
    for (const Queued& q : events)
        if (q.kind == Queued::Kind::Down || q.kind == Queued::Kind::Move || q.kind == Queued::Kind::Up) {
            LayoutGroup::RefreshIfChanged();
            break;
        }
    for (size_t i = 0; i < events.size(); ++i) {
        const Queued& q = events[i];
        switch (q.kind) {
            case Queued::Kind::Down: HandleDown(Screen::PixelToCanvas(q.px)); break;
            case Queued::Kind::Move:
                // Runs of motion collapse into their last position (drag deltas stay exact).
                if (i + 1 < events.size() && events[i + 1].kind == Queued::Kind::Move) break;
                // For Move, Move, Up only the second Move gets here; positions passed over cause
                // no hover or drag callbacks.
                HandleMove(Screen::PixelToCanvas(q.px));
                break;
            case Queued::Kind::Up: HandleUp(Screen::PixelToCanvas(q.px)); break;
            case Queued::Kind::Back: s.backPressed = true; break;
            case Queued::Kind::Text:
                // The receiver is looked up per event, because an earlier one in the same batch
                // may have moved the focus.
                if (TextHandler* t = TextFocus::Handler()) t->OnTextInput(q.text);
                break;
            case Queued::Kind::Backspace:
                if (TextHandler* t = TextFocus::Handler()) t->OnKeyBackspace();
                break;
            case Queued::Kind::Return:
                if (TextHandler* t = TextFocus::Handler()) t->OnKeyReturn();
                break;
        }
    }
}

bool Input::BackPressed() { return S().backPressed; }
bool Input::PointerHeld() { return S().held; }
Vec2 Input::PointerPosition() { return S().position; }

// Tries the top-level nodes from last drawn to first, so the front-most hit wins. Each starts with
// its parent's transform and blocking state, which RaycastNode then carries down.
Node* Input::Raycast(Vec2 canvasPoint) {
    const std::vector<Node*> tops = World::TopLevelDrawOrder();
    for (size_t i = tops.size(); i-- > 0;) {
        Node* top = tops[i];
        const Node* parent = top->Parent();
        const Affine parentToWorld = parent ? parent->LocalToWorld() : Affine{};
        if (Node* hit = RaycastNode(top, parentToWorld, canvasPoint, CanvasGroup::EffectiveBlocksRaycasts(parent)))
            return hit;
    }
    return nullptr;
}

// The nearest ancestor wins, and on one node the first matching component. A destroyed node on the
// way up ends the search with null.
Component* Input::FindHandler(Node* n) {
    for (; n; n = n->Parent()) {
        if (n->IsDestroyed()) return nullptr;
        for (auto& c : n->Components()) {
            if (c->IsDestroyed() || !c->Enabled()) continue;
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->HandlesPointer()) return c.get();
        }
    }
    return nullptr;
}

// Fully qualified because the member function TextFocus hides the class of that name inside Input.
void Input::SetTextFocus(Component* receiver) { ::eng::TextFocus::Set(receiver); }
Component* Input::TextFocus() { return ::eng::TextFocus::Get(); }

void Input::Reset() {
    ::eng::TextFocus::Reset();
    // Drops queued events and held Refs without sending up, exit or end-drag callbacks.
    S() = State{};
}

}  // namespace eng
