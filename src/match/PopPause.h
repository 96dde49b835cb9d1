#pragma once
// The PAUSE popup: freezes the match (time scale 0) while open, toggles sound and auto move, and
// asks before leaving. (A screen-manager popup once that lands; for now a panel of the match scene.)
#include <cstdint>

#include "engine/core/Component.h"

namespace eng { class Node; class Label; }

class PopPause : public eng::Component {
    ENG_CLASS(PopPause, Component)
public:
    static constexpr int PAUSE = 7;  // the popup's screen id until the screen list exists
    eng::Label* muteText = nullptr;
    eng::Label* automoveText = nullptr;
    eng::Node* confirmPanel = nullptr;  // "are you sure" with yes and no

    static PopPause* Instance();
    void Open(int screen, int param);
    void Close();
    void MuteToggle();
    void AutoMoveToggle();
    void GoHome();
    void ConfirmLeave(bool yes);
    void FreezeTime(bool freeze);
    bool IsOpen() const;
    void RefreshLabels();

    void Awake() override;
    void OnDestroy() override;
};
