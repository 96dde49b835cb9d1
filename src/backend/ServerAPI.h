#pragma once
// The backend's endpoints. Each request is queued by the transport under its type.
#include <cstdint>

class ServerAPI {
public:
    enum class Type : int32_t {
        NONE = 0, AuthenticateReq = 1, PlayerDataGet = 2, PlayerDataSync = 3, GlobalDataGet = 4,
        DailyRewardClaim = 5, StageGroupDataGet = 6, StageDataGet = 7, LootboxOpen = 8, MiniGameDataGet = 9,
        MiniGameRewardClaim = 10, PurchaseBuilding = 11, GameStart = 12, GameEnd = 13, ChallengeRewardClaim = 14,
        ChallengeUpdate = 15, GameAppStatus = 16, NarrationDataGet = 17, EventLogger = 18, PlayerFeedback = 19,
        MAX = 20
    };
    static const char* TypeName(Type type);
};
