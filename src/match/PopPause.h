#pragma once
// The PAUSE popup: freezes the match (time scale 0) while open, toggles sound and auto move, and
// asks before leaving. A screen-manager popup (template "Popup/Pause"); its own look runs on
// unscaled time, so it animates while the match stands still.
#include <cstdint>

#include "engine/core/Types.h"
#include "ui/PopupBase.h"

namespace eng { class Node; class Label; }

class PopPause : public PopupBase {
    ENG_CLASS(PopPause, PopupBase)
public:
    static constexpr const char* leaveQuestion =
        "You'll lose your game progress! Are you sure you'd like to leave the game?";
    // "Sound: Off" in a light red, legible on the caption's dark ring.
    static inline const eng::Color soundOffColor = eng::Color::Hex(0xFF8A80);
    eng::Ref<eng::Label> muteText;
    eng::Ref<eng::Label> automoveText;

    // The open popup (null when none is open or it is closing).
    static PopPause* Instance();
    // Opens it through the screen manager (PAUSE); returns it, or null when it cannot open.
    static PopPause* Show();

    void Open(Screen screen, int32_t param) override;
    void Close() override;
    void OnBackKey() override { Close(); }
    void MuteToggle();
    void AutoMoveToggle();
    void GoHome();
    void FreezeTime(bool freeze);
    bool IsOpen() const;
    void RefreshLabels();

    void Awake() override;
    void OnDestroy() override;
};
