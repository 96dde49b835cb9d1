#pragma once
// Base of every screen and popup: its id and kind, the background/foreground handshake with the
// manager, the back key and the open/close operations its subclasses override.
#include <functional>
#include <string>

#include "ui/UIManager.h"
#include "ui/UIWidgetBase.h"

namespace eng { class Node; }

class UIBase : public UIWidgetBase {
    ENG_CLASS(UIBase, UIWidgetBase)
public:
    using Screen = UIManager::Screen;

    UIManager::ScreenType uiType = UIManager::ScreenType::NONE;  // set by the manager
    Screen screenID = Screen::NONE;                                  // set by Open
    eng::Ref<eng::Node> primaryButton;  // main button, used by scripted FTUE pointers
    bool isInBackground = false;
    bool closeOnForeground = false;
    std::function<void()> actionClose;
    std::function<void()> actionOK;

    virtual void OnBackground(UIBase* foregroundScreen);
    virtual void OnForeground(UIBase* backgroundScreen, bool OnCreate);
    virtual void OnBackKey();
    virtual eng::Node* GetPrimaryButton();
    virtual void Open(Screen screen, const std::string& message);
    virtual void Open(Screen screen, int32_t index);
    virtual void Close() {}
    virtual void SetHeader(const std::string& /*text*/) {}

    void SetActionOnClose(std::function<void()> action) { actionClose = std::move(action); }

    // Reads a whole text as a 32-bit integer (surrounding spaces and a sign allowed).
    static bool TryParseInt(const std::string& text, int32_t& out);
};
