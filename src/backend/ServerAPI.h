#pragma once
// The backend's endpoints: one operation per endpoint builds its own parameters and hands the
// request to the transport (NetworkCtr), which adds the basic parameters and queues it under its
// type (the transport percent-encodes the values of a GET query; POST fields go as they are).
#include <cstdint>
#include <functional>
#include <string>

#include "profile/Collectable.h"
#include "profile/DataManager.h"
#include "world/StageID.h"

struct NetworkRequest;

class ServerAPI {
public:
    enum class Type : int32_t {
        NONE = 0, AuthenticateReq = 1, PlayerDataGet = 2, PlayerDataSync = 3, GlobalDataGet = 4,
        DailyRewardClaim = 5, StageGroupDataGet = 6, StageDataGet = 7, LootboxOpen = 8, MiniGameDataGet = 9,
        MiniGameRewardClaim = 10, PurchaseBuilding = 11, GameStart = 12, GameEnd = 13, ChallengeRewardClaim = 14,
        ChallengeUpdate = 15, GameAppStatus = 16, NarrationDataGet = 17, EventLogger = 18, PlayerFeedback = 19,
        MAX = 20
    };
    // "AuthenticateReq", ...; "NONE" for a value outside the table.
    static const char* TypeName(Type type);

    // The digest (k) of the last profile upload; cleared when an upload fails.
    static std::string lastSyncedPlayerDataMD5;
    // Called when a profile upload starts (the data-sync indicator's work state, set by the answer
    // dispatch, which lives above this layer).
    static std::function<void()> onUploadStarted;

    static void GetGameAppStatus();
    static void AuthenticateReq();
    static void PlayerDataGet();
    // Uploads the data service's profile: d = Base64 of its JSON, k = MD5 of d (upper-case hex).
    static void PlayerDataSet();
    static void GlobalDataGet();
    static void DailyRewardClaim(bool isDouble);
    static void StageGroupDataGet(int32_t stageGroupID);
    static void StageDataGet(const StageID& stageID, std::function<void(NetworkRequest&)> callbackOnSuccess);
    // Only the three lootbox kinds send a request (id 1, 2, 3); any other kind sends nothing.
    static void LootboxOpen(Collectable::Type lootboxType);
    static void MiniGameDataGet();
    static void MiniGameRewardClaim();
    static void PurchaseBuilding(int32_t mBuildingID, int32_t mLocationID);
    static void GameStart(int32_t mActualLevel);
    static void GameEnd(const DataManager::LastPlayData& lastPlayData, int32_t stars, bool didWin);
    static void ChallengeRewardClaim(int32_t index, const std::string& list);
    static void ChallengeUpdate();
    static void NarrationDataGet();
    static void PlayerFeedbackSend(int32_t rating, const std::string& msg);
    // Fire-and-forget: not queued, no retry, no answer.
    static void EventLogger(const std::string& eventName, const std::string& param1, const std::string& param2,
                            int32_t daysSinceInstall, int32_t step);

    // The parameter texts the operations above send (without the basic parameters).
    static std::string PlayerDataSetParams(const std::string& profileJson);
    static std::string GameEndStats(const DataManager::LastPlayData& lastPlayData);
    // "True" / "False".
    static const char* BoolText(bool value);
};
