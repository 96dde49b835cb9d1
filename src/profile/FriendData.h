#pragma once
// A local friend who plays on this device; also the shape of the built-in bots.
#include <cstdint>
#include <map>
#include <string>

#include "engine/platform/JsonFwd.h"

class FriendData {
public:
    int32_t id = 0;    // unique in the list; the friend's position when created
    int32_t icon = 0;  // avatar index (same list as the player's)
    std::string name;  // plain text
    int32_t pos1 = 0;
    int32_t pos2 = 0;
    int32_t pos0 = 0;
    int32_t loss = 0;
    std::map<int32_t, int32_t> capturesInGame;  // matches per capture count

    static FriendData Create(int32_t id, int32_t icon, const std::string& name);
    void OnGameOver(int32_t curGameCaptures);
};

ENG_JSON_DECLARE(FriendData);
