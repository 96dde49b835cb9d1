// The data service's rewards of the side activities: the bonus game after a won match, the
// roulette and the card pick, lootboxes, the building hint, the island combat and the match
// statistics. The roulette's wheel, the buildings and the enemy's reward come from the last
// unlocked stage (StageDataHandler); the card sets and lootbox sets from the configuration.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "profile/DataManager.h"
#include "profile/ProfileDate.h"
#include "world/StageDataHandler.h"

namespace {

constexpr const char* kRewardsHeader = "YOUR REWARDS";
constexpr const char* kTagFtueStageCombat = "FTUE_STAGE_COMBAT";

// The record of the player's last unlocked stage; null when none is loaded.
const StageData* LastUnlockedStage() {
    // The handler is looked up on each call and may be absent, so callers must handle null. A
    // non-null result is borrowed: the handler's member keeps owning the record, so the methods
    // here use it within one call and return copies of its lists.
    if (!StageDataHandler::Exists()) return nullptr;
    const StageDataHandler* stages = StageDataHandler::Instance();
    return stages ? stages->stageDataLastUnlocked.get() : nullptr;
}

// A uniform index of a list of n entries (n > 0).
int32_t DrawIndex(size_t n) { return static_cast<int32_t>(eng::Random::Int(0, static_cast<int>(n))); }

}  // namespace

// More than a plain query: while the countdown stands at 0 and no screen is preset in
// bonusGameType, each call draws afresh, and a roulette draw also adds a ticket to the profile.
// Call it once per bonus game and keep the answer.
UIManagerTypes::Screen DataManager::GetBonusGameStatus() {
    using Screen = UIManagerTypes::Screen;
    if (!playerData || playerData->matchesToBonusGame > 0) return Screen::NONE;
    // A preset screen wins over the draw, and no ticket is added on this path.
    if (bonusGameType != Screen::NONE) return bonusGameType;
    const int r = eng::Random::Int(0, 100);
    // The draw gives 0 to 99, so 51 to 99 picks the cards (49 in 100) and 0 to 50 the roulette (51
    // in 100).
    if (r > 50) return Screen::MG_CARD_SELECTOR;
    // The roulette needs a ticket to be played: the bonus game brings its own.
    AddRewardToPlayerData(Collectable::Type::ROULETTE_TICKET, 1, true, UIManagerTypes::RewardUIType::None, kRewardsHeader);
    return Screen::MG_ROULETTE;
}

void DataManager::CountMatchTowardsBonusGame() {
    // Stops at 0, the value at which GetBonusGameStatus starts to offer a game. The countdown is
    // set back to matchesForBonusGameTrigger when the roulette pays or the card rewards are
    // collected. Nothing is stored here.
    if (playerData && playerData->matchesToBonusGame > 0) --playerData->matchesToBonusGame;
}

std::vector<CollectableQty> DataManager::GetRouletteRewardsList() {
    const StageData* stage = LastUnlockedStage();
    if (!stage) return {};
    const std::vector<CollectableQty>& list = stage->rouletteRewardsList;
    // The stored index names the prize of the next spin, so it must lie on the wheel shown: with 8
    // prizes 0 to 7 are kept, while -1 or 8 is redrawn. This can happen when another stage brings
    // a shorter wheel.
    if (playerData && !list.empty() &&
        (playerData->rouletteRewardIndexID < 0 || playerData->rouletteRewardIndexID >= static_cast<int32_t>(list.size()))) {
        const int32_t stale = playerData->rouletteRewardIndexID;
        playerData->rouletteRewardIndexID = DrawIndex(list.size());
        LOG_WARN("DataManager: the roulette's stored next prize " << stale << " is not on the wheel of "
                 << list.size() << " prizes; drew prize " << playerData->rouletteRewardIndexID);
        // Stored at once, so that the prize drawn here is still the one RouletteRewardClaim pays
        // after a restart.
        StorePlayerData(true);
    }
    return list;
}

// Pays the prize that was drawn before this spin, then draws the one for the next. Returns the
// tickets left, or -1 when nothing was paid, so 0 is a successful spin with the last ticket.
int32_t DataManager::RouletteRewardClaim() {
    if (!playerData) return -1;
    PlayerData& p = *playerData;
    const StageData* stage = LastUnlockedStage();
    if (!stage || stage->rouletteRewardsList.empty()) {
        LOG_ERROR("DataManager: the roulette has no prizes (" << (stage ? "the last unlocked stage's rouletteRewardsList is empty"
                                                                          : "no last unlocked stage is loaded")
                  << "); nothing is granted");
        return -1;
    }
    const std::vector<CollectableQty>& list = stage->rouletteRewardsList;
    const int32_t i = p.rouletteRewardIndexID;
    if (i < 0 || i >= static_cast<int32_t>(list.size())) {
        // The wheel changed under the stored prize: nothing is paid, and the next spin gets a prize
        // that is on the wheel (otherwise every later spin would be refused the same way).
        p.rouletteRewardIndexID = DrawIndex(list.size());
        LOG_ERROR("DataManager: the roulette's stored prize " << i << " is not on the wheel of " << list.size()
                  << " prizes; nothing is granted, the next prize is " << p.rouletteRewardIndexID);
        StorePlayerData(true);
        return -1;
    }
    // Tested after the index, so a stale prize is replaced even for a player without a ticket. Up
    // to here a refusal for want of a ticket has changed nothing.
    if (p.GetCurrencyQty(Collectable::Type::ROULETTE_TICKET) <= 0) {
        LOG_WARN("Roulette Ticket Not Available");
        return -1;
    }
    // The prize and the wheel's size are copied out first, so nothing after the grant reads
    // through the reference into the stage's data.
    const CollectableQty prize = list[static_cast<size_t>(i)];
    const size_t wheelSize = list.size();
    p.matchesToBonusGame = globalData.matchesForBonusGameTrigger;
    AddRewardToPlayerData(prize.Item, prize.count, true, UIManagerTypes::RewardUIType::Popup, kRewardsHeader);
    ChallengeDailyUpdate(Challenge::Type::SPIN_WHEEL, 1);
    // Drawn only after the current prize was copied and paid; the new index belongs to the next
    // spin.
    p.rouletteRewardIndexID = DrawIndex(wheelSize);
    // The ticket goes after the prize is added, and the balance returned below reflects both. With
    // 1 ticket and a prize of 2 tickets the result is 1 + 2 - 1 = 2.
    p.CurrencyDeduct(Collectable::Type::ROULETTE_TICKET, 1);
    StorePlayerData(true);  // the next prize and the ticket taken survive a restart
    return p.GetCurrencyQty(Collectable::Type::ROULETTE_TICKET);
}

// Only draws a set and returns a copy of it; the profile is untouched until
// MGCardSelectorRewardsCollect is called with the rewards to grant.
RewardsListAndIndex DataManager::MGCardSelectorRewardsGetList() {
    const std::vector<RewardsListAndIndex>& sets = globalData.cardGameReward;
    if (sets.empty()) {
        LOG_ERROR("DataManager: the card pick has no reward sets (cardGameReward is empty); it grants nothing");
        return {};
    }
    const RewardsListAndIndex& chosen = sets[static_cast<size_t>(DrawIndex(sets.size()))];
    // The empty set is still returned, and the collecting method accepts an empty list.
    if (chosen.rewardsList.empty())
        LOG_ERROR("DataManager: the card pick drew a reward set without rewards (an empty rewardsList in cardGameReward); it grants nothing");
    return chosen;
}

void DataManager::MGCardSelectorRewardsCollect(const std::vector<CollectableQty>& rewards) {
    if (!playerData) return;
    // The countdown restarts before the test for an empty list. Otherwise a set without rewards
    // would leave it at 0 and GetBonusGameStatus would offer the bonus game again.
    playerData->matchesToBonusGame = globalData.matchesForBonusGameTrigger;
    if (rewards.empty()) {  // reported when the set was drawn
        StorePlayerData(true);
        return;
    }
    AddRewardToPlayerData(rewards, UIManagerTypes::RewardUIType::Popup, kRewardsHeader);
}

// Opens one lootbox and returns how many of the type were left after it, or -1 when none was
// opened. All checks come before the deduction, so a refused opening costs the player nothing.
int32_t DataManager::LootboxOpened(Collectable::Type lootboxType) {
    if (!playerData || !Collectable::IsLootbox(lootboxType)) return -1;
    const int32_t owned = playerData->GetCurrencyQty(lootboxType);
    if (owned <= 0) return -1;
    const char* arrayName = lootboxType == Collectable::Type::LOOTBOX_SMALL    ? "lootboxRewardSmall"
                            : lootboxType == Collectable::Type::LOOTBOX_MEDIUM ? "lootboxRewardMedium"
                                                                               : "lootboxRewardLarge";
    // Large is the fallback for a lootbox type that is neither small nor medium. The name chosen
    // above must follow the same cases, or the log would point to the wrong array.
    const std::vector<CollectableQtyArray>& sets = lootboxType == Collectable::Type::LOOTBOX_SMALL    ? globalData.lootboxRewardSmall
                                                   : lootboxType == Collectable::Type::LOOTBOX_MEDIUM ? globalData.lootboxRewardMedium
                                                                                                      : globalData.lootboxRewardLarge;
    if (sets.empty()) {
        LOG_ERROR("DataManager: " << Collectable::TypeName(lootboxType) << " has no reward sets (" << arrayName
                  << " is empty); the lootbox stays closed");
        return -1;
    }
    // Among the first count - 1 sets: the last set of two or more is never paid.
    const size_t index = sets.size() >= 2 ? static_cast<size_t>(DrawIndex(sets.size() - 1)) : 0;
    const std::vector<CollectableQty> rewards = sets[index].collectables;
    if (rewards.empty()) {
        LOG_ERROR("DataManager: " << Collectable::TypeName(lootboxType) << " drew reward set " << index << " of "
                  << arrayName << ", which holds no rewards; the lootbox stays closed");
        return -1;
    }
    // Reached only with a non-empty set in hand, so a lootbox is never taken without rewards to
    // give for it.
    playerData->CurrencyDeduct(lootboxType, 1);
    AddRewardToPlayerData(rewards, UIManagerTypes::RewardUIType::Popup, kRewardsHeader);
    ChallengeDailyUpdate(Challenge::Type::OPEN_LOOTBOX, 1);
    return owned - 1;
}

bool DataManager::CheckIfPlayerCanBuild() {
    // Counts every call, including those that end in false below.
    ++buildingCheckCount;
    const StageData* stage = LastUnlockedStage();
    if (!playerData || !stage || stage->purchasableBuilding.empty()) return false;
    // Buildings are built in order: the ones already built are not offered again.
    const size_t built = static_cast<size_t>(std::max(0, playerData->stageBuildingsCreated));
    // With 2 of 5 built, indexes 2 to 4 are tested and the first affordable one raises the hint,
    // once per call. When all are built the loop does not run and the answer is false.
    for (size_t b = built; b < stage->purchasableBuilding.size(); ++b) {
        const BuildingData& building = stage->purchasableBuilding[b];
        if (building.cost <= playerData->GetCurrencyQty(building.currency)) {
            attentionScreen.Invoke(UIManagerTypes::Screen::BUY_BUILDING);
            return true;
        }
    }
    return false;
}

// The price of going from the given level to the next, which is kept in the next level's entry.
// With 5 entries, level 3 reads levelData[4], while level 4 is the top and yields -1.
CollectableQty DataManager::GetPlayerCharacterUpgradeLevelCost(const CharacterDetail& character, int32_t level) const {
    // A level of -1 wraps round to index 0 here, so the size test alone would accept it; the test
    // for level >= 0 is what refuses it.
    const size_t next = static_cast<size_t>(level) + 1;
    const bool upgradable = level >= 0 && next < character.levelData.size();
    return CollectableQty(character.currencyUpgrade, upgradable ? character.levelData[next].cost : -1);
}

// Callers can tell three outcomes apart: no value for a loss or a missing profile, an empty list
// for a win without a configured reward, and a filled list for a win that was paid.
std::optional<std::vector<CollectableQty>> DataManager::StageCombatResult(bool didPlayerWin) {
    if (!playerData) return std::nullopt;
    PlayerData& p = *playerData;
    // Recorded for wins and losses alike, before the two paths part.
    p.dtLastCombatStr = ProfileDate::NowText();
    if (!didPlayerWin) {
        homeInterfaceType = HomeOptions::InterfaceType::NormalWithAttack;
        StorePlayerData(true);
        return std::nullopt;
    }
    // While the tag is set, a win leaves the home screen's current interface type as it is.
    if (std::find(tagsVolatile.begin(), tagsVolatile.end(), kTagFtueStageCombat) == tagsVolatile.end())
        homeInterfaceType = HomeOptions::InterfaceType::Normal;
    // The stage counts as cleared even when its reward turns out to be empty, which is why that
    // branch stores the profile before it returns.
    p.lastEnemyClearedStageID.CopyValues(p.lastUnlockedStageID);
    const StageData* stage = LastUnlockedStage();
    std::vector<CollectableQty> reward = stage ? stage->enemyClearanceReward : std::vector<CollectableQty>();
    if (reward.empty()) {
        LOG_ERROR("DataManager: the enemy clearance reward is empty ("
                  << (stage ? "the last unlocked stage's enemyClearanceReward holds nothing" : "no last unlocked stage is loaded")
                  << "); nothing is granted");
        StorePlayerData(true);
        return reward;
    }
    AddRewardToPlayerData(reward, UIManagerTypes::RewardUIType::None, kRewardsHeader);
    return reward;
}

// Adds the last match to the lifetime totals. lastPlayData is not reset here, so a second call for
// the same match would count it twice.
void DataManager::AddGameStatsToPlayerData() {
    if (!playerData) return;
    PlayerData& p = *playerData;
    Collectable::AddSaturating(p.CountPlay, lastPlayData.countPlay, "matches played");
    Collectable::AddSaturating(p.CountBreakBricks, lastPlayData.countTokenKills, "captures");
    Collectable::AddSaturating(p.CountAllClear, lastPlayData.countAllClear, "all clears");
    Collectable::AddSaturating(p.CountLuckyBonus, lastPlayData.countLuckyBonus, "lucky bonuses");
    // The report may first renew the daily list if midnight has passed, so the bonuses of a match
    // that ran over midnight count towards the new day.
    ChallengeDailyUpdate(Challenge::Type::GET_LUCKY_BONUS, lastPlayData.countLuckyBonus);
    AddRewardToPlayerData(lastPlayData.InGameCollection, UIManagerTypes::RewardUIType::None, kRewardsHeader);
    StorePlayerData(true);
}
