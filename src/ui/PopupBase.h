#pragma once
// A popup: fades (and scales its window) in and out on unscaled time, so it runs while a match is
// paused; offers the message and confirmation forms used by the ready-made dialogs.
#include "ui/UIBase.h"

namespace eng { class CanvasGroup; class Label; }

class PopupBase : public UIBase {
    ENG_CLASS(PopupBase, UIBase)
public:
    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::Node> popupWindow;   // optional: the window that is scaled
    eng::Ref<eng::Node> closeBtn;
    eng::Ref<eng::Node> confirmBtn;
    eng::Ref<eng::Label> closeBtnText;
    eng::Ref<eng::Label> confirmBtnText;
    eng::Ref<eng::Label> headerText;
    eng::Ref<eng::Label> bodyText;
    float transitionTime = 0.2f;       // seconds

    void Awake() override;

    void Open(Screen screen, const std::string& param) override;
    void Open(Screen screen, int32_t index) override;
    void Close() override;
    eng::Node* GetPrimaryButton() override;
    void SetHeader(const std::string& text) override;

    virtual void ClickOK();
    virtual void ShowMessage(const std::string& header, const std::string& message, std::function<void()> closeAction);
    virtual void Confirm(const std::string& header, const std::string& message, std::function<void()> confirmAction,
                         std::function<void()> closeAction);

    void SetCloseButtonVisibility(bool status);
    void BroadcastMessage(const std::string& message);
    bool IsClosing() const { return closing; }

protected:
    void TransitionIn();
    void TransitionOut();
    void PlayCloseSound();

private:
    bool closing = false;
};
