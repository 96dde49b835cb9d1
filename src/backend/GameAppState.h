#pragma once
// The payload of the status answer: one block per target system, the logger switch, the lowest
// bot skill and the daily reminder's time (hour, minute) and repeat interval.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/GamePlatformState.h"
#include "backend/KSConfig.h"
#include "engine/platform/JsonFwd.h"

class GameAppState {
public:
    // Absent from the answer: no block for that system (the status counts as unavailable there).
    std::optional<GamePlatformState> Android;
    std::optional<GamePlatformState> FireOS;
    std::optional<GamePlatformState> iOS;
    bool logger = false;
    int32_t minAI = 30;
    std::vector<int32_t> pushTime{19, 30};
    float pushGapHours = 24.0f;
    bool newGameFlag = false;

    // The block of a target system; null when the answer had none.
    const GamePlatformState* ForSystem(KSConfig::TargetOS os) const;
    // Reads a status payload into a fresh record: false (out untouched, one log line) when the
    // text is not JSON or not an app-state object.
    static bool FromText(const std::string& text, GameAppState& out);
};
ENG_JSON_DECLARE(GameAppState);
