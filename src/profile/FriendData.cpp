/*
 * Builds a friend's record, tallies finished matches by capture count and defines the JSON fields
 * that store it.
 */
#include "profile/FriendData.h"

#include "engine/platform/Json.h"
#include "profile/Collectable.h"

FriendData FriendData::Create(int32_t id, int32_t icon, const std::string& name) {
    FriendData f;
    f.id = id;
    f.icon = icon;
    f.name = name;
    return f;
}

void FriendData::OnGameOver(int32_t curGameCaptures) {
    // A match without captures adds no entry; a count seen first starts at 0.
    if (curGameCaptures != 0) Collectable::AddSaturating(capturesInGame[curGameCaptures], 1, "friend's matches with this many captures");
}

ENG_JSON_DEFINE(FriendData, id, icon, name, pos1, pos2, pos0, loss, capturesInGame)
