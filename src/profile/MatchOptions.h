#pragma once
// What the profile needs to know of the running match: whether one runs and which board game it
// is. The match's manager registers its mode when it is created and withdraws it when destroyed;
// LudoGameManager::CurrentMode() reads it under the match's own name.
#include "profile/MatchEnums.h"

class MatchOptions {
public:
    static bool IsRunning() { return runningMode != nullptr; }
    // The running match's mode (Ludo when none runs).
    static GameMode CurrentMode() { return runningMode ? *runningMode : GameMode::Ludo; }
    // The manager's own mode field, read live (the mode is set while the match starts).
    static void RegisterRunning(const GameMode* mode) { runningMode = mode; }
    static void WithdrawRunning(const GameMode* mode) { if (runningMode == mode) runningMode = nullptr; }

private:
    static const GameMode* runningMode;
};
