/*
 * Edits a short UTF-8 string under text focus and mirrors it into a label and a placeholder. Input
 * handlers ignore events unless the field is focused, then go through Set, which cuts to the
 * limit, stores, refreshes the visuals and notifies. Editing ends through DeactivateInputField,
 * which reports the final text, or through OnDisable, which does not.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"

namespace eng {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

int InputField::CharacterCount(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) n += !IsContinuation(c);
    return n;
}

// Cuts before the lead byte of the first character over the limit, so a multi-byte character stays
// whole: "aéb" with limit 2 returns its first three bytes, "aé".
std::string InputField::Truncate(const std::string& s, int maxCharacters) {
    if (maxCharacters <= 0) return s;
    int n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(s[i]))) continue;
        if (n == maxCharacters) return s.substr(0, i);
        ++n;
    }
    return s;
}

void InputField::Set(std::string t, bool notify) {
    // Cut before comparing, so input that is wholly over the limit causes no notification.
    t = Truncate(t, characterLimit);
    if (t == text) return;
    text = std::move(t);
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(text);
}

void InputField::SetInteractable(bool on) {
    interactable = on;
    if (!on) DeactivateInputField();
}

bool InputField::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::EffectiveInteractable(GetNode());
}

void InputField::ActivateInputField() {
    if (focused || !IsInteractable()) return;
    focused = true;
    TextFocus::Set(this);
}

void InputField::DeactivateInputField() {
    if (!focused) return;
    // Cleared before the focus is released, so an OnFocusLost arriving meanwhile returns at once
    // and onEndEdit fires once.
    focused = false;
    if (TextFocus::Get() == this) TextFocus::Set(nullptr);
    // A copy, since a handler may change the text or destroy the field while it still holds the
    // reference.
    const std::string ended = text;
    onEndEdit.Invoke(ended);  // may destroy us: nothing after
}

void InputField::OnDisable() {
    // Hidden while editing: let go of the focus quietly.
    if (!focused) return;
    focused = false;
    if (TextFocus::Get() == this) TextFocus::Set(nullptr);
}

void InputField::OnPointerClick(PointerEvent&) { ActivateInputField(); }

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused) return;
    std::string typed;
    typed.reserve(utf8.size());
    for (unsigned char c : utf8)
        if (c >= 0x20 && c != 0x7F) typed.push_back(static_cast<char>(c));  // no control characters
    if (typed.empty()) return;
    if (characterLimit > 0 && CharacterCount(text) >= characterLimit) return;
    Set(text + typed, true);
}

void InputField::OnKeyBackspace() {
    if (!focused || text.empty()) return;
    size_t cut = text.size() - 1;
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]))) --cut;
    Set(text.substr(0, cut), true);
}

void InputField::OnKeyReturn() { DeactivateInputField(); }

void InputField::OnFocusLost() { DeactivateInputField(); }

void InputField::UpdateVisuals() {
    if (Label* l = textComponent.Get()) {
        l->SetRichText(false);
        l->SetText(text);
    }
    if (Node* p = placeholder.Get()) p->SetActive(text.empty());
}

}  // namespace eng
