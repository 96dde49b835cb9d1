#pragma once
// The match scene's controller: the mid-screen message, and the back key and the app going to the
// background asking the match to pause. The screen manager hands it the back key when no popup is
// open.
#include <string>

#include "ui/CtrBase.h"

class HUDGameCtr;
class ToastMessageCtr;

class CtrGame : public CtrBase {
    ENG_CLASS(CtrGame, CtrBase)
public:
    ToastMessageCtr* midScreenToast = nullptr;  // the mid-screen toast widget
    HUDGameCtr* hudCtr = nullptr;

    static CtrGame* Instance();
    // Shows the message as a warning toast; a text already waiting in the toast's queue is dropped.
    void ShowMidScreenToast(const std::string& message);
    void RequestGamePause(bool usingBackKey);
    bool ToastShowing() const;

    void OnAwake() override;
    void Start() override;
    void OnBackKey() override { RequestGamePause(true); }
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
};
