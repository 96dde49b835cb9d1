#pragma once
// The match scene's controller: the mid-screen message, and the back key and the app going to the
// background asking the match to pause. The screen manager hands it the back key when no popup is
// open.
#include <string>

#include "ui/CtrBase.h"

namespace eng { class Node; class Label; }
class HUDGameCtr;

class CtrGame : public CtrBase {
    ENG_CLASS(CtrGame, CtrBase)
public:
    eng::Label* midScreenToast = nullptr;  // the message text
    eng::Node* toastBanner = nullptr;      // what pops in and out (the banner behind the text)
    HUDGameCtr* hudCtr = nullptr;
    std::string lastToast;                 // the last message shown
    static constexpr float toastDuration = 2.5f;  // seconds on screen
    static constexpr float toastPopIn = 0.3f;     // seconds

    static CtrGame* Instance();
    void ShowMidScreenToast(const std::string& message);
    void RequestGamePause(bool usingBackKey);
    bool ToastShowing() const;

    void OnAwake() override;
    void Start() override;
    void OnBackKey() override { RequestGamePause(true); }
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    eng::Node* ToastNode() const;
    uint64_t toastTimer = 0;
};
