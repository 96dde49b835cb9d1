#pragma once
// What the backend says about one target system: the version below which an update is forced
// (UpdateHard), the one below which it is offered (UpdateSoft), and whether the backend is down
// for maintenance.
#include <string>

#include "engine/platform/JsonFwd.h"

class GamePlatformState {
public:
    std::string UpdateHard;
    std::string UpdateSoft;
    bool Maintenance = false;
};
ENG_JSON_DECLARE(GamePlatformState);
