#pragma once
// The small hint box of the UI layer: one text or a queue of texts, closed by a tap on the
// background, with optional action and skip buttons.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "ui/UIWidgetBase.h"

namespace eng { class Label; class Node; class Image; }

class MiniDialog : public UIWidgetBase {
    ENG_CLASS(MiniDialog, UIWidgetBase)
public:
    eng::Ref<eng::Label> textBox;
    eng::Ref<eng::Node> bgCloseButton;  // full-screen background; a tap closes
    eng::Ref<eng::Node> tapHint;
    eng::Ref<eng::Node> btnMain;
    eng::Ref<eng::Label> btnMainText;
    eng::Ref<eng::Node> btnSkip;
    std::vector<std::string> textQueue;
    int curText = -1;  // index in the queue; -1 when no queue runs

    eng::Event<> onDialogClose;
    eng::Event<int> onDialogChanged;
    eng::Event<> btnMainClickAction;
    eng::Event<> btnSkipClickAction;

    void Awake() override;

    void SetText(const std::vector<std::string>& mTextQueue);
    void SetText(const std::string& text, float autoDisableDuration);  // seconds; <= 0: stays
    void SetVisible(bool status);
    bool IsVisible() const;
    void SetBGState(bool visible, bool touchable);
    void Close();
    void ShowActionButton(const eng::ListenerKey& key, std::function<void()> onClick, const std::string& text);
    void RemoveActionButtonListener(const eng::ListenerKey& key, bool hide);
    void HideActionButton(bool removeAllListeners);
    void ShowSkipButton(const eng::ListenerKey& key, std::function<void()> onClick);
    void RemoveSkipButtonListener(const eng::ListenerKey& key, bool hide);
    void HideSkipButton(bool removeAllListeners);
    void OnMainButtonClicked() { btnMainClickAction.Invoke(); }
    void OnSkipButtonClicked() { btnSkipClickAction.Invoke(); }
    void Reset();
    std::string Text() const;

private:
    void ShowText(const std::string& text);
    eng::Tween autoHide;
    bool wasReset = false;
};
