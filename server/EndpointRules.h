#pragma once
// The answers of the endpoints that only record a call (daily reward, lootbox, bonus game,
// building, match start and end, challenges): what the game's own rules say of the call, read
// from the player's stored profile. Nothing here changes the profile: the game's upload stays its
// one writer.
#include <string>

#include "server/Params.h"

class PlayerData;

namespace EndpointRules {

using api::Params;

struct Result {
    bool ok = false;
    std::string value;  // the payload (a JSON object) when ok, the error code otherwise
};

// endpoint: the file name without ".php" ("LootboxOpen"); params: the call's own parameters.
Result Answer(const std::string& endpoint, const Params& params, const PlayerData& profile);

}  // namespace EndpointRules
