#include "profile/GlobalData.h"

std::vector<FriendData> GlobalData::DefaultBots() {
    return {FriendData::Create(0, 0, "IRIS"), FriendData::Create(1, 1, "EXAAL"), FriendData::Create(2, 2, "TANACOR")};
}
