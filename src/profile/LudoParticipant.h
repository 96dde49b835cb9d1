#pragma once
// One seat of the match setup, as the profile keeps it.
#include <cstdint>

#include "engine/platform/JsonFwd.h"
#include "profile/MatchEnums.h"

class LudoParticipant {
public:
    PlayerControl control = PlayerControl::None;  // None: seat not in play
    int32_t id = 0;  // AI: index into the bot list; otherwise a friend's id (-1: the owner)

    static LudoParticipant Create() { return {}; }
};

ENG_JSON_DECLARE(LudoParticipant);
