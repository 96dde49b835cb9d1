#pragma once
// Who receives typed text: one component at a time (an input field while it edits). The platform's
// text entry (on-screen keyboard, IME) is on exactly while something holds the focus. Input (app)
// delivers the typed text and the editing keys to the holder; a press elsewhere clears it.
#include <string>

namespace eng {

class Component;

// Components that take typed text while they hold the text focus (input fields).
class TextHandler {
public:
    virtual ~TextHandler() = default;
    virtual void OnTextInput(const std::string& /*utf8*/) {}
    virtual void OnKeyBackspace() {}
    virtual void OnKeyReturn() {}
    // The focus moved elsewhere (a press on something else, or another field took it).
    virtual void OnFocusLost() {}
};

class TextFocus {
public:
    // receiver must implement TextHandler (anything else clears the focus); null clears. The one
    // that had it gets OnFocusLost.
    static void Set(Component* receiver);
    static Component* Get();  // null when nobody holds it (or the holder was destroyed)
    static TextHandler* Handler();  // the live holder as a text handler, else null
    static void Reset();      // drops the focus without callbacks and ends the text entry
};

}  // namespace eng
