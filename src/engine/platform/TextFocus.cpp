/*
 * Holds the focus in one file-wide reference: Set and Reset change it, then FollowFocus switches
 * the platform's text entry only when the wanted state flips.
 */
#include "engine/platform/TextFocus.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/Platform.h"

namespace eng {

namespace {
Ref<Component> gFocus;
bool gEntryOn = false;  // we asked the platform for text entry

void FollowFocus() {
    const bool want = gFocus.IsSet();
    if (want == gEntryOn) return;
    gEntryOn = want;
    if (want) Platform::StartTextInput();
    else Platform::StopTextInput();
}
}  // namespace

void TextFocus::Set(Component* receiver) {
    if (receiver && !dynamic_cast<TextHandler*>(receiver)) receiver = nullptr;
    const Ref<Component> next(receiver);
    if (next == gFocus) return;
    const Ref<Component> old = gFocus;
    gFocus = next;
    // The new holder is already stored here, so OnFocusLost sees it through Get.
    if (Component* c = old.Get())
        if (auto* t = dynamic_cast<TextHandler*>(c)) t->OnFocusLost();
    FollowFocus();
}

Component* TextFocus::Get() { return gFocus.Get(); }

TextHandler* TextFocus::Handler() {
    Component* c = gFocus.Get();
    // An inactive or disabled holder keeps the focus but yields no handler.
    return c && c->IsActiveAndEnabled() ? dynamic_cast<TextHandler*>(c) : nullptr;
}

void TextFocus::Reset() {
    gFocus.Reset();
    FollowFocus();
}

}  // namespace eng
