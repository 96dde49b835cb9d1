#include "profile/FriendData.h"

FriendData FriendData::Create(int32_t id, int32_t icon, const std::string& name) {
    FriendData f;
    f.id = id;
    f.icon = icon;
    f.name = name;
    return f;
}

void FriendData::OnGameOver(int32_t curGameCaptures) {
    if (curGameCaptures != 0) ++capturesInGame[curGameCaptures];
}
