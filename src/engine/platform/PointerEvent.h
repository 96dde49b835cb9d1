#pragma once
// What a pointer handler receives. The routing (which handler gets which call) is Input's, in the
// app layer; the widgets only implement the calls below, so they need nothing above this header.
#include "engine/core/Types.h"

namespace eng {

class Node;

struct PointerEvent {
    Vec2 position;        // canvas space
    Vec2 pressPosition;   // canvas space, where the press began
    Vec2 delta;           // canvas space, since the last drag event
    Node* target = nullptr;  // the node under the pointer (raycast hit), null when none
    bool used = false;    // a handler may mark it used
};

// Components implement the calls they care about; the event goes to the first handler found from
// the hit graphic's node up through its ancestors. The handler that got the press keeps the pointer:
// it gets the up, and the click when the release is over it again. When the press turns into a drag
// of another handler (a scroll view), the pressed one gets its up at once and no click.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool HandlesPointer() const { return true; }
    virtual void OnPointerDown(PointerEvent&) {}
    virtual void OnPointerUp(PointerEvent&) {}
    virtual void OnPointerClick(PointerEvent&) {}
    virtual void OnPointerEnter(PointerEvent&) {}
    virtual void OnPointerExit(PointerEvent&) {}
    virtual bool WantsDrag() const { return false; }   // scroll views, sliders
    // Sent at the press to the handler that would take a drag (a scroll view stops gliding).
    virtual void OnInitializePotentialDrag(PointerEvent&) {}
    virtual void OnBeginDrag(PointerEvent&) {}
    virtual void OnDrag(PointerEvent&) {}
    virtual void OnEndDrag(PointerEvent&) {}
};

}  // namespace eng
