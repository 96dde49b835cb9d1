#pragma once
// The game configuration record ("Data/GlobalData"; replaced whole by the backend in online play)
// and the small records its fields hold.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/Sprite.h"
#include "engine/platform/JsonFwd.h"
#include "profile/Challenge.h"
#include "profile/Collectable.h"
#include "profile/FriendData.h"
#include "world/StageGroupData.h"

// One row of the level table: entry i describes level i.
class PlayerLevelData {
public:
    int32_t xpRequired = 0;  // cumulative experience at which level i ends
    std::vector<CollectableQty> levelUpReward;  // granted on reaching level i
};

class StoreItem {
public:
    std::string title;
    std::string description;
    CollectableQty cost;                  // the price
    std::vector<CollectableQty> rewards;  // what the purchase grants
    std::string thumbnailAddress;         // asset address of the picture
    std::string productID;
    bool isConsumable = true;             // false for themes, which are selected rather than used up
    std::string tag;
    std::string cardSize;
};

// A reward list with one chosen position.
class RewardsListAndIndex {
public:
    std::vector<CollectableQty> rewardsList;
    int32_t rewardIndex = 0;
};

// One rank of the ladder.
class RankingData {
public:
    std::string name;
    int32_t minValue = 0;  // threshold
    std::vector<CollectableQty> reward;
    std::string icon;      // sprite name
};

class GlobalData {
public:
    int32_t lifeMax = 5;
    int32_t lifeSpawnBaseTime = 300;  // seconds
    int32_t matchesForBonusGameTrigger = 3;
    int32_t teamSizeMax = 4;
    std::vector<FriendData> bots = DefaultBots();
    std::vector<StageGroupData> stageGroupData;
    // Loaded island pictures by address; not serialized. Absent until loaded once.
    std::optional<std::map<std::string, eng::SpritePtr>> stageGroupAssetList;
    std::vector<PlayerLevelData> playerLevelData;
    std::vector<CollectableQty> dailyRewardInitial;
    std::vector<CollectableQty> dailyRewardRW1;
    std::vector<CollectableQty> dailyRewardRW2;
    std::vector<CollectableQty> dailyRewardRW3;
    std::vector<CollectableQty> dailyRewardRW4;
    std::vector<StoreItem> storeItems;  // an item's product id is its index
    std::vector<ChallengeDetail> challengeDaily;
    std::vector<CollectableQtyArray> lootboxRewardLarge;
    std::vector<CollectableQtyArray> lootboxRewardMedium;
    std::vector<CollectableQtyArray> lootboxRewardSmall;
    std::vector<RewardsListAndIndex> rouletteReward;
    std::vector<RewardsListAndIndex> cardGameReward;
    std::vector<RankingData> rankDataOffline;
    std::string narrationDataChecksum;  // MD5 of the current narration record's JSON

    static std::vector<FriendData> DefaultBots();

    // The reward list and position of the daily claim number loginSequence (0 = the first claim):
    // the initial list in order, then RW1..RW4 end to end, repeating. With no cycle at all, past the
    // initial list: (dailyRewardInitial, 0). A negative loginSequence answers position -1. The
    // position can lie outside its list only when that list is empty.
    RewardsListAndIndex GetDailyRewardsList(int32_t loginSequence) const;

private:
    std::function<void()> stageGroupAssetListLoadCallback;  // not serialized
};

ENG_JSON_DECLARE(PlayerLevelData);
ENG_JSON_DECLARE(StoreItem);
ENG_JSON_DECLARE(RewardsListAndIndex);
ENG_JSON_DECLARE(RankingData);
ENG_JSON_DECLARE(GlobalData);
