#include "profile/GlobalData.h"

#include "engine/platform/Json.h"

std::vector<FriendData> GlobalData::DefaultBots() {
    return {FriendData::Create(0, 0, "IRIS"), FriendData::Create(1, 1, "EXAAL"), FriendData::Create(2, 2, "TANACOR")};
}

ENG_JSON_DEFINE(PlayerLevelData, xpRequired, levelUpReward)
ENG_JSON_DEFINE(StoreItem, title, description, cost, rewards, thumbnailAddress, productID, isConsumable, tag, cardSize)
ENG_JSON_DEFINE(RewardsListAndIndex, rewardsList, rewardIndex)
ENG_JSON_DEFINE(RankingData, name, minValue, reward, icon)
ENG_JSON_DEFINE(GlobalData, lifeMax, lifeSpawnBaseTime, matchesForBonusGameTrigger, teamSizeMax, bots, stageGroupData, playerLevelData, dailyRewardInitial, dailyRewardRW1, dailyRewardRW2, dailyRewardRW3, dailyRewardRW4, storeItems, challengeDaily, lootboxRewardLarge, lootboxRewardMedium, lootboxRewardSmall, rouletteReward, cardGameReward, rankDataOffline, narrationDataChecksum)
