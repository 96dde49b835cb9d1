/*
 * Supplies the default bot records, turns a daily claim number into a reward list and a position
 * in it, and lists the JSON fields of the configuration records. The lookup copies the chosen list
 * into its result, so the caller can keep it after the configuration is replaced.
 */
#include "profile/GlobalData.h"

#include "engine/platform/Json.h"

std::vector<FriendData> GlobalData::DefaultBots() {
    return {FriendData::Create(0, 0, "IRIS"), FriendData::Create(1, 1, "EXAAL"), FriendData::Create(2, 2, "TANACOR")};
}

RewardsListAndIndex GlobalData::GetDailyRewardsList(int32_t loginSequence) const {
    RewardsListAndIndex result;
    result.rewardsList = dailyRewardInitial;
    if (loginSequence < 0) {
        result.rewardIndex = -1;
        return result;
    }
    const int64_t initial = static_cast<int64_t>(dailyRewardInitial.size());
    if (loginSequence < initial) {
        result.rewardIndex = loginSequence;
        return result;
    }
    const std::vector<CollectableQty>* cycle[] = {&dailyRewardRW1, &dailyRewardRW2, &dailyRewardRW3, &dailyRewardRW4};
    int64_t total = 0;
    for (const auto* list : cycle) total += static_cast<int64_t>(list->size());
    // Four empty lists would make the modulo below divide by zero.
    if (total < 1) {
        result.rewardIndex = 0;
        return result;
    }
    // Claims past the initial list wrap over the four lists laid end to end. With 7 initial
    // rewards and four lists of 7, claim 40 gives (40 - 7) % 28 = 5, which is position 5 of RW1.
    int64_t n = (loginSequence - initial) % total;
    for (const auto* list : cycle) {
        const int64_t len = static_cast<int64_t>(list->size());
        if (n < len) {
            result.rewardsList = *list;
            result.rewardIndex = static_cast<int32_t>(n);
            return result;
        }
        n -= len;
    }
    return result;  // not reached: n < total
}

ENG_JSON_DEFINE(PlayerLevelData, xpRequired, levelUpReward)
ENG_JSON_DEFINE(StoreItem, title, description, cost, rewards, thumbnailAddress, productID, isConsumable, tag, cardSize)
ENG_JSON_DEFINE(RewardsListAndIndex, rewardsList, rewardIndex)
ENG_JSON_DEFINE(RankingData, name, minValue, reward, icon)
ENG_JSON_DEFINE(GlobalData, lifeMax, lifeSpawnBaseTime, matchesForBonusGameTrigger, teamSizeMax, bots, stageGroupData, playerLevelData, dailyRewardInitial, dailyRewardRW1, dailyRewardRW2, dailyRewardRW3, dailyRewardRW4, storeItems, challengeDaily, lootboxRewardLarge, lootboxRewardMedium, lootboxRewardSmall, rouletteReward, cardGameReward, rankDataOffline, narrationDataChecksum)
