#pragma once
// A full screen: plays the open sound, and fades and shrinks away on unscaled time when closed.
#include "ui/UIBase.h"

namespace eng { class CanvasGroup; }

class PanelBase : public UIBase {
    ENG_CLASS(PanelBase, UIBase)
public:
    eng::Ref<eng::CanvasGroup> canvasGroup;
    float transitionTime = 0.2f;  // seconds

    void Awake() override;

    void Open(Screen screen, const std::string& param) override;
    void Open(Screen screen, int32_t index) override;
    void Close() override;
    void SetHeader(const std::string& headerTxt) override;

    virtual void UIReset();
    virtual void Back() {}

    void BroadcastMessage(const std::string& message);
    bool IsClosing() const { return closing; }

protected:
    void TransitionOut();

private:
    bool closing = false;
};
