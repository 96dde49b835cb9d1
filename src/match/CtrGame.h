#pragma once
// The match scene's controller: the mid-screen message, and the back key and the app going to the
// background asking the match to pause. (It becomes a screen-manager scene controller once that
// lands; until then it watches the back key itself.)
#include <string>

#include "engine/core/Component.h"

namespace eng { class Node; class Label; }

class CtrGame : public eng::Behaviour {
    ENG_CLASS(CtrGame, Behaviour)
public:
    eng::Label* midScreenToast = nullptr;
    std::string lastToast;                     // the last message shown
    static constexpr float toastDuration = 2.5f;  // seconds on screen

    static CtrGame* Instance();
    void ShowMidScreenToast(const std::string& message);
    void RequestGamePause(bool usingBackKey);

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    uint64_t toastTimer = 0;
};
