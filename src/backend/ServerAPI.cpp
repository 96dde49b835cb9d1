#include "backend/ServerAPI.h"

const char* ServerAPI::TypeName(Type type) {
    static const char* const names[] = {
        "NONE", "AuthenticateReq", "PlayerDataGet", "PlayerDataSync", "GlobalDataGet", "DailyRewardClaim",
        "StageGroupDataGet", "StageDataGet", "LootboxOpen", "MiniGameDataGet", "MiniGameRewardClaim",
        "PurchaseBuilding", "GameStart", "GameEnd", "ChallengeRewardClaim", "ChallengeUpdate", "GameAppStatus",
        "NarrationDataGet", "EventLogger", "PlayerFeedback", "MAX"};
    int i = static_cast<int>(type);
    return i >= 0 && i <= static_cast<int>(Type::MAX) ? names[i] : "UNKNOWN";
}
