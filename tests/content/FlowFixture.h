#pragma once
// The profile every flow test starts from: a player who has been through the first-match tutorial
// (tagged "FTUE_CONTROLS"), so a match or a launch plays as it does on every later visit. Tests of
// the tutorial itself start from a new profile instead.
#include <string>

#include "backend/KSConfig.h"
#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"

namespace flow {

// What makes a profile the fixture: the tutorial tag (added once).
inline void MarkTutorialDone(PlayerData& p) {
    if (!p.HasPersistentTag(KSConfig::TAG_FTUE_CONTROLS)) p.tagsPersistent.push_back(KSConfig::TAG_FTUE_CONTROLS);
}

// The running data service's profile becomes the fixture (the service starts when it has not).
// Call it after the application starts and before a match scene or the game's start is loaded.
inline PlayerData& UseFixtureProfile() {
    PlayerData& p = *DataManager::Instance()->GetPlayerData();
    MarkTutorialDone(p);
    return p;
}

// The fixture as the key-value store keeps it: a new profile with the tag.
inline std::string FixtureProfileText() {
    PlayerData p;
    MarkTutorialDone(p);
    return eng::Json::Dump(p);
}

// Stores the fixture in the key-value store of a data folder, for a game started on that folder.
inline bool WriteFixtureProfile(const std::string& dataDir) {
    if (!eng::Prefs::Open(dataDir)) return false;
    const bool ok = eng::Prefs::SetString("PlayerData", FixtureProfileText());
    eng::Prefs::Close();
    return ok;
}

}  // namespace flow
