#pragma once
// A one-line text entry. A tap focuses it (TextFocus); typed text is appended up to the
// character limit, backspace removes the last character, return (or a press anywhere else) ends
// editing. The text shows in its label without rich-text tags; the placeholder shows while empty.
#include <string>

#include "engine/platform/PointerEvent.h"
#include "engine/platform/TextFocus.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace eng {

class Label;
class Node;

class InputField : public Behaviour, public PointerHandler, public TextHandler {
    ENG_CLASS(InputField, Behaviour)
public:
    Ref<Label> textComponent;   // shows the text (rich text is turned off on it)
    Ref<Node> placeholder;      // shown while the text is empty
    int characterLimit = 0;     // characters (UTF-8 code points); 0: no limit
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& Text() const { return text; }
    // Cut to the character limit; notifies when it changed.
    void SetText(const std::string& t) { Set(t, true); }
    void SetTextWithoutNotify(const std::string& t) { Set(t, false); }

    bool Interactable() const { return interactable; }
    void SetInteractable(bool on);
    bool IsInteractable() const;  // own flag, canvas groups above, active and enabled
    bool IsFocused() const { return focused; }
    void ActivateInputField();    // takes the text focus
    void DeactivateInputField();  // ends editing (onEndEdit)

    void OnEnable() override { UpdateVisuals(); }
    void Start() override { UpdateVisuals(); }  // the label may have been set after OnEnable
    void OnDisable() override;

    void OnPointerClick(PointerEvent& e) override;
    void OnTextInput(const std::string& utf8) override;
    void OnKeyBackspace() override;
    void OnKeyReturn() override;
    void OnFocusLost() override;

    // UTF-8 helpers, usable on their own.
    static int CharacterCount(const std::string& utf8);
    static std::string Truncate(const std::string& utf8, int maxCharacters);

private:
    void Set(std::string t, bool notify);
    void UpdateVisuals();

    std::string text;
    bool interactable = true;
    bool focused = false;
};

}  // namespace eng
