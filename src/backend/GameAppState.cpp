/*
 * Reads the status payload into a GameAppState and picks the block of one target system from it.
 * Parsing fills a separate record first, so a caller's object changes only on success.
 */
#include "backend/GameAppState.h"

#include "engine/core/Log.h"
#include "engine/platform/Json.h"

ENG_JSON_DEFINE_FRESH(GameAppState, Android, FireOS, iOS, logger, minAI, pushTime, pushGapHours, newGameFlag)

const GamePlatformState* GameAppState::ForSystem(KSConfig::TargetOS os) const {
    const std::optional<GamePlatformState>* block = nullptr;
    switch (os) {
        case KSConfig::TargetOS::Android: block = &Android; break;
        case KSConfig::TargetOS::FireOS: block = &FireOS; break;
        case KSConfig::TargetOS::iOS: block = &iOS; break;
    }
    // The pointer leads into this object and is valid only as long as the object and its block
    // are.
    return block && block->has_value() ? &**block : nullptr;
}

bool GameAppState::FromText(const std::string& text, GameAppState& out) {
    eng::Json::Value j;
    std::string error;
    if (!eng::Json::Parse(text, j, &error)) {
        LOG_WARN("GameAppState: the status payload is not JSON (" << error << ")");
        return false;
    }
    if (!j.is_object()) {
        LOG_WARN("GameAppState: the status payload is not an object (it is " << eng::Json::KindOf(j) << ")");
        return false;
    }
    // Starting from a new record means members absent from the payload get their defaults, not
    // values of an earlier answer.
    GameAppState fresh;
    eng::Json::Populate(j, fresh, "GameAppState");  // members of the wrong type are logged and keep their defaults
    out = std::move(fresh);
    return true;
}
