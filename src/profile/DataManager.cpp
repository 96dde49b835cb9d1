/*
 * Keeps the player's profile and the game's configuration, and is the way rewards, match results
 * and scene changes reach them. The first Instance call runs StartUp, which loads the
 * configuration and then restores the profile from the first readable of three copies. Later
 * changes are made in memory and written by StorePlayerData. That method and the restore steps
 * share lastStoredText, the text believed to be in the store, and loadedCleanly, which decides
 * whether the backups may be replaced. Interested screens are told through the event members,
 * which are cleared on destruction.
 */
#include "profile/DataManager.h"

#include "backend/KSConfig.h"
#include "backend/ServerAPI.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"
#include "profile/ProfileDate.h"
#include "world/StageDataHandler.h"

DataManager* DataManager::Instance() {
    DataManager* dm = eng::Singleton<DataManager>::Instance();
    if (dm && !dm->startedUp) {
        dm->startedUp = true;  // before StartUp: calls back into Instance() from it see the service
        dm->StartUp();
    }
    return dm;
}

// Hands out the service without triggering StartUp. Before the first Instance call its
// configuration and profile are therefore not loaded yet.
DataManager* DataManager::InstanceWithoutStartUp() { return eng::Singleton<DataManager>::Instance(); }

bool DataManager::Exists() { return eng::Singleton<DataManager>::Exists(); }

void DataManager::StartUp() {
    // Creation defaults.
    ftueStep = -1;
    levelXPMax = 100;
    rewardedAdCurrency = CollectableQty();
    viewingStageID = StageID(0, 0);
    lastPlayData = LastPlayData();
    tagsVolatile.clear();

    // Configuration assets by name. A missing or malformed asset is logged by the loader and the
    // record keeps its construction defaults.
    if (!eng::Json::PopulateFromAsset("Data/GlobalData", globalData))
        LOG_WARN("DataManager: 'Data/GlobalData' did not load fully; using the built-in defaults where it failed");
    if (!eng::Json::PopulateFromAsset("Data/UIData", uiData))
        LOG_WARN("DataManager: 'Data/UIData' did not load fully; items without a display row cannot be shown or selected");
    if (!eng::Json::PopulateFromAsset("Data/ThemeAssetRef", gameAssetData))
        LOG_WARN("DataManager: 'Data/ThemeAssetRef' did not load fully; missing avatars show no picture");
    if (KSConfig::showLog()) LOG_DEBUG("DataManager: GlobalData " << eng::Json::Dump(globalData));
    if (StageDataHandler* stages = StageDataHandler::Instance()) stages->LoadBuiltInStage();

    // Filled before the profile is restored, because the end of the restore adds the player's own
    // entry and sorts the board.
    dailyLeaderboard = LeaderboardData();
    dailyLeaderboard.AutoFill(0, 50, 49);

    // Needs globalData in place: the starting lives come from lifeMax and the player's level from
    // playerLevelData.
    CreateAndRestorePlayerData();

    appLaunchUtcMs = ProfileDate::NowUtcMs();
    // Keeps a repeated StartUp from running a second one-second timer beside the first.
    if (!timerStarted) {
        timerStarted = true;
        eng::StartRoutine(GetNode(), TimerSecondRoutine());
    }
}

void DataManager::OnDestroy() {
    timerSecond.Clear();
    broadcast.Clear();
    rewardsGranted.Clear();
    currencyChanged.Clear();
    attentionScreen.Clear();
    sceneSwitching.Clear();
}

// ---------------------------------------------------------------- profile storage

void DataManager::CreateAndRestorePlayerData() {
    // A fresh profile is made first and a stored copy is then read into it. If no copy can be
    // read, these values are the new player's profile: full lives, no stage unlocked and the
    // device's identifier.
    playerData = std::make_shared<PlayerData>();
    playerData->life = globalData.lifeMax;
    playerData->lastUnlockedStageID = StageID::Create(-1);
    playerData->SetID(eng::Device::UniqueIdentifier(), PlayerData::IDType::DeviceID);
    SyncPlayerData(false);
}

// A text that does not parse, or is not an object, returns before playerData is touched, so the
// next copy can be tried on the same untouched defaults. `clean` is only ever lowered here; the
// caller sets it to true at the start.
bool DataManager::RestoreFromText(const std::string& text, std::string& why, bool* clean) {
    eng::Json::Value j;
    if (!eng::Json::Parse(text, j, &why)) return false;
    if (!j.is_object()) {
        why = std::string("expected a JSON object, found ") + eng::Json::KindOf(j);
        return false;
    }
    // Members of the wrong type are reset to their defaults and values out of range brought back
    // (each logged); a profile that needed either did not load cleanly, so it never becomes the
    // previous good copy.
    if (!eng::Json::Populate(j, *playerData, "stored profile") && clean) *clean = false;
    if (playerData->BringIntoRange() > 0 && clean) *clean = false;
    return true;
}

bool DataManager::RestorePreviousCopy(bool& clean, std::string& problem) {
    const std::string previous = eng::Prefs::GetString(kPrefKeyPlayerDataPrevious);
    std::string why;
    if (RestoreFromText(previous, why, &clean)) {
        lastStoredText = previous;
        return true;
    }
    // The next write replaces the previous copy: keep the unreadable text apart first.
    eng::Prefs::SetString(kPrefKeyPlayerDataPreviousUnreadable, previous);
    problem = std::string("the previous copy '") + kPrefKeyPlayerDataPrevious + "' cannot be read (" + why +
              "; kept under '" + kPrefKeyPlayerDataPreviousUnreadable + "')";
    return false;
}

bool DataManager::RestorePreviousCopyFile(bool& clean, std::string& problem) {
    std::string text;
    // A missing file leaves `problem` empty, which SyncPlayerData takes as nothing to report.
    if (!eng::Prefs::ReadFileBeside(kPreviousCopyFileName, text)) return false;
    std::string why;
    if (RestoreFromText(text, why, &clean)) return true;
    problem = std::string("the previous copy file ") + kPreviousCopyFileName + " cannot be read (" + why + ")";
    return false;
}

void DataManager::SyncPlayerData(bool syncIfOnline) {
    if (KSConfig::enableOfflinePlay && playerData) {
        // Empty means that no known good text is in the store. StorePlayerData then writes the
        // current copy alone and leaves the previous one as it is.
        lastStoredText.clear();
        bool restored = false;
        bool clean = true;
        std::vector<std::string> problems;  // what could not be read, reported in one line below
        std::string from;                   // where the profile came from when not the current copy
        const bool hasCurrent = eng::Prefs::HasKey(kPrefKeyPlayerData);
        // The copies are tried from newest to oldest: the current entry, the previous entry, then
        // the file beside the store. The first one that can be read ends the search.
        if (hasCurrent) {
            const std::string text = eng::Prefs::GetString(kPrefKeyPlayerData);
            std::string why;
            if (RestoreFromText(text, why, &clean)) {
                // A profile that needed repairs is not remembered, so the next store writes the
                // repaired text and does not rotate the damaged one into the previous copy.
                if (clean) lastStoredText = text;
                restored = true;
            } else {
                problems.push_back(std::string("the stored profile '") + kPrefKeyPlayerData + "' cannot be read (" + why +
                                   "; kept under '" + kPrefKeyPlayerDataUnreadable + "')");
                // The store at the end of this method overwrites the current entry, so the
                // unreadable text has to be put aside before that.
                eng::Prefs::SetString(kPrefKeyPlayerDataUnreadable, text);
            }
        }
        const bool hasPrevious = eng::Prefs::HasKey(kPrefKeyPlayerDataPrevious);
        if (!restored && hasPrevious) {
            std::string problem;
            restored = RestorePreviousCopy(clean, problem);
            // A filled `from` tells the report below that an older copy was used; it stays empty
            // when the current entry was read or nothing was.
            if (restored) from = std::string("'") + kPrefKeyPlayerDataPrevious + "'";
            else problems.push_back(problem);
        }
        if (!restored) {
            std::string problem;
            restored = RestorePreviousCopyFile(clean, problem);
            if (restored) from = std::string(kPreviousCopyFileName) + " (the store holds no readable profile)";
            else if (!problem.empty()) problems.push_back(problem);
        }
        if (!restored) clean = true;  // a fresh profile: nothing of it was reset
        // Must be set before OnGameLaunchDataLoadComplete, which can already store the profile and
        // so asks whether the previous copy may be replaced.
        loadedCleanly = clean;
        const std::string outcome = restored ? (from.empty() ? std::string() : "restored the previous copy of the profile from " + from)
                                             : std::string("no readable copy of the profile is left; starting a fresh profile");
        if (!problems.empty()) {
            std::string line = "DataManager: ";
            for (const std::string& problem : problems) line += problem + "; ";
            LOG_ERROR(line << outcome);
        } else if (!from.empty()) {
            // No copy anywhere is a first launch: nothing to report then.
            LOG_WARN("DataManager: the stored profile '" << kPrefKeyPlayerData << "' is missing; " << outcome);
        }
        if (!clean)
            LOG_WARN("DataManager: the profile loaded with members reset to their defaults; it does not replace the previous copy");
        if (KSConfig::showLog()) LOG_DEBUG("DataManager: profile " << eng::Json::Dump(*playerData));
        OnGameLaunchDataLoadComplete();
    }
    StorePlayerData(syncIfOnline);
    // Forced past the time limit so that every launch with a clean profile refreshes the file. It
    // also sets previousCopyFileWritten, without which StorePlayerData never renews the file.
    if (KSConfig::enableOfflinePlay) WritePreviousCopyFile(true);
}

void DataManager::WritePreviousCopyFile(bool force) {
    if (!playerData || !loadedCleanly) return;
    // The steady clock is not moved by changes to the device's date or time, so the interval
    // holds.
    const auto now = std::chrono::steady_clock::now();
    if (!force && previousCopyFileWritten &&
        std::chrono::duration<double>(now - previousCopyFileWrittenAt).count() < kPreviousCopyFileInterval)
        return;
    // A failed write leaves the time and the match count as they were, so the next call is not
    // held back by the interval.
    if (!eng::Prefs::WriteFileBeside(kPreviousCopyFileName, eng::Json::Dump(*playerData))) return;
    previousCopyFileWritten = true;
    previousCopyFileWrittenAt = now;
    previousCopyFileMatches = FinishedMatchCount();
}

// Adds up all places and losses of the four result records. The sum serves only as a mark: when it
// differs from the one saved with the file, a match has finished since. The first term is widened
// to 64 bits, so the additions cannot overflow int32_t.
int64_t DataManager::FinishedMatchCount() const {
    if (!playerData) return 0;
    int64_t n = 0;
    for (const GameResultRecord* r : {&playerData->ludoResultsVsBot, &playerData->ludoResultsVsFriend,
                                      &playerData->snlResultsVsBot, &playerData->snlResultsVsFriend})
        n += int64_t(r->pos0) + r->pos1 + r->pos2 + r->loss;
    return n;
}

void DataManager::StorePlayerData(bool syncIfOnline) {
    if (!playerData) return;
    // Counts the requests to store, including those that find nothing new to write.
    ++playerDataStoreCount;
    if (!KSConfig::enableOfflinePlay) {
        // Online play: the backend keeps the profile.
        if (syncIfOnline && isCompleteGameDataLoaded) ServerAPI::PlayerDataSet();
        return;
    }
    std::string text = eng::Json::Dump(*playerData);
    if (text == lastStoredText) return;  // the store already holds exactly this
    bool ok;
    // A profile that loaded with members reset is never rotated into the previous copy.
    if (lastStoredText.empty() || !loadedCleanly) {
        ok = eng::Prefs::SetString(kPrefKeyPlayerData, text);
    } else {
        // The new copy and the one it replaces go in one transaction: the store always holds a
        // good profile, and the one before it.
        ok = eng::Prefs::SetMany({{kPrefKeyPlayerData, text}, {kPrefKeyPlayerDataPrevious, lastStoredText}});
    }
    // lastStoredText keeps the old value on failure, so the next call sees a difference and tries
    // again, with the right text to rotate.
    if (!ok) {
        LOG_ERROR("DataManager: the profile could not be written to the local store; it stays in memory");
        return;
    }
    lastStoredText = std::move(text);
    // A match finished since the previous copy file was written: it follows (at most once a minute).
    if (previousCopyFileWritten && FinishedMatchCount() != previousCopyFileMatches) WritePreviousCopyFile(false);
}

void DataManager::OnGameLaunchDataLoadComplete() {
    if (!playerData) return;
    if (isCompleteGameDataLoaded) return;  // once per launch
    // Set before the work below, because StorePlayerData checks it for online play.
    isCompleteGameDataLoaded = true;
    PlayerData& p = *playerData;
    p.OnDataLoadComplete();
    // The level is worked out again from the XP, so a changed level table takes effect at the next
    // launch.
    p.level = GetPlayerLevelForXP(p.xp);
    const int32_t xpMax = GetXPMaxForPlayerLevel(p.level);
    // -1 means that the table has no row for this level; the earlier maximum then stays.
    if (xpMax >= 0) levelXPMax = xpMax;
    p.SetRedeemableItemsAction();
    ChallengeDailyLoad();
    dailyLeaderboard.AddLeaderboardEntry(p.idString, p.PlayerNameGet(), p.stars, true, false);
    dailyLeaderboard.Sort();
    StorePlayerData(true);
    TimerSecondListenerAdd(eng::ListenerKey(this, "PlayerData.UpdateEverySecond"), [this] {
        if (playerData) playerData->UpdateEverySecond();
    });
}

// ---------------------------------------------------------------- lives and energy

bool DataManager::HasEnergyToPlay(int32_t /*qty*/) {
    if (!playerData) return false;
    if (playerData->life > 0) return true;
    // Reached with no lives above zero. The life status is brought up to date first, and then any
    // count but zero allows play, a negative one included.
    playerData->UpdateLifeStatusAndGetTimerValue();
    return playerData->life < 0 || playerData->life > 0;
}

bool DataManager::ConsumeEnergyToPlay(int32_t /*qty*/) {
    // The record of the last play starts afresh here even when no life can be taken and the call
    // returns false.
    lastPlayData.countPlay = 0;
    lastPlayData.countTokenKills = 0;
    lastPlayData.countAllClear = 0;
    lastPlayData.countLuckyBonus = 0;
    lastPlayData.countHighestCombo = 0;
    lastPlayData.InGameCollection.clear();
    return playerData && playerData->ConsumeLifeToPlay(1);
}

// ---------------------------------------------------------------- experience and levels

int32_t DataManager::GetPlayerLevelForXP(int32_t checkXP) const {
    const auto& table = globalData.playerLevelData;
    if (table.empty()) return 1;
    // The level is the index of the first row that asks for more XP than the player has, so rows
    // must be in rising order. With rows of 100, 250 and 500, 120 XP gives level 1 and exactly 250
    // gives level 2. Past the last row, 900 XP also stays at 2.
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].xpRequired > checkXP) return static_cast<int32_t>(i);
    return static_cast<int32_t>(table.size()) - 1;
}

// Gives the XP at which the level ends: with rows of 100, 250 and 500, level 1 ends at 250.
// Callers must check for -1, the answer for a level outside the table.
int32_t DataManager::GetXPMaxForPlayerLevel(int32_t pLevel) const {
    const auto& table = globalData.playerLevelData;
    if (pLevel < 0 || pLevel >= static_cast<int32_t>(table.size())) return -1;
    return table[static_cast<size_t>(pLevel)].xpRequired;
}

// The flag is raised by an XP reward and stays up until someone reads it with resetValue, so one
// screen can peek and another can consume it.
bool DataManager::IsPlayerLevelUpgraded(bool resetValue) {
    const bool v = didPlayerLevelUpgrade;
    if (resetValue) didPlayerLevelUpgrade = false;
    return v;
}

bool DataManager::IsNewStageLevelUnlocked(bool resetValue) {
    const bool v = didStageLevelUnlock;
    if (resetValue) didStageLevelUnlock = false;
    return v;
}

void DataManager::AddLevelUpReward() {
    if (!playerData || playerData->levelUpRewardClaimed == playerData->level) return;
    // Marked before the grant, so the store made by AddRewardToPlayerData saves the claim together
    // with the reward. A second call at the same level returns at the check above.
    playerData->levelUpRewardClaimed = playerData->level;
    const auto& table = globalData.playerLevelData;
    const int32_t lvl = playerData->level;
    if (lvl < 0 || lvl >= static_cast<int32_t>(table.size())) return;  // no entry: nothing to grant
    AddRewardToPlayerData(table[static_cast<size_t>(lvl)].levelUpReward, UIManagerTypes::RewardUIType::Popup,
                          "LEVEL UP REWARD");
}

// ---------------------------------------------------------------- rewards

void DataManager::AddRewardToPlayerData(Collectable::Type reward, int32_t qty, bool storeDataImmediately,
                                        UIManagerTypes::RewardUIType rewardUI, const std::string& headerText) {
    if (!playerData) return;
    // Added first, since the level check below reads the new XP total.
    playerData->CurrencyAdd(reward, qty);
    if (Collectable::IsLootbox(reward)) {
        attentionScreen.Invoke(UIManagerTypes::Screen::REWARDS_LOOTBOX);
    } else if (reward == Collectable::Type::XP) {
        const int32_t newLevel = GetPlayerLevelForXP(playerData->xp);
        // A reward can lift the player by several levels at once, but never lowers the level. The
        // flag set here is picked up through IsPlayerLevelUpgraded.
        if (newLevel > playerData->level) {
            playerData->level = newLevel;
            didPlayerLevelUpgrade = true;
            const int32_t xpMax = GetXPMaxForPlayerLevel(newLevel);
            if (xpMax >= 0) levelXPMax = xpMax;
        }
    }
    // The list and map forms pass false and store once after their last item, which saves a write
    // for each item.
    if (storeDataImmediately) {
        StorePlayerData(true);
        CheckIfPlayerCanBuild();
    }
    if (rewardUI != UIManagerTypes::RewardUIType::None)
        rewardsGranted.Invoke({RewardsGranted::Form::Single, {CollectableQty(reward, qty)}, {}, headerText, rewardUI});
}

void DataManager::AddRewardToPlayerData(const std::vector<CollectableQty>& rewards, UIManagerTypes::RewardUIType rewardUI,
                                        const std::string& headerText) {
    // The items are added silently, then one store, one building check and one event cover the
    // whole list. An empty list still goes through those closing steps.
    for (const CollectableQty& r : rewards)
        AddRewardToPlayerData(r.Item, r.count, false, UIManagerTypes::RewardUIType::None, headerText);
    StorePlayerData(true);
    CheckIfPlayerCanBuild();
    if (rewardUI != UIManagerTypes::RewardUIType::None)
        rewardsGranted.Invoke({RewardsGranted::Form::List, rewards, {}, headerText, rewardUI});
}

void DataManager::AddRewardToPlayerData(const std::map<Collectable::Type, int32_t>& rewards,
                                        UIManagerTypes::RewardUIType rewardUI, const std::string& headerText) {
    // Same course as the list form; only the event's form differs, carrying the rewards by kind.
    for (auto& [type, count] : rewards)
        AddRewardToPlayerData(type, count, false, UIManagerTypes::RewardUIType::None, headerText);
    StorePlayerData(true);
    CheckIfPlayerCanBuild();
    if (rewardUI != UIManagerTypes::RewardUIType::None)
        rewardsGranted.Invoke({RewardsGranted::Form::ByKind, {}, rewards, headerText, rewardUI});
}

std::vector<CollectableQty> DataManager::GetRewardsListOnLudoWin(int32_t star) const {
    using T = Collectable::Type;
    // Three stars give 3 STAR, 300 GOLD and 15 XP.
    return {CollectableQty(T::STAR, star), CollectableQty(T::GOLD, star * 100), CollectableQty(T::XP, star * 5)};
}

std::vector<CollectableQty> DataManager::OnGameWin(int32_t star) {
    std::vector<CollectableQty> list = GetRewardsListOnLudoWin(star);
    lastGameStars = star;
    // Without a profile the rewards are still returned for display, but nothing is granted.
    if (!playerData) return list;
    playerData->AddStars(star);
    dailyLeaderboard.AddStars(playerData->idString, star);
    // Only a win on the newest unlocked level opens the next one. Replaying an older level pays
    // its rewards and leaves the progress alone.
    if (lastPlayedLevel == playerData->lastUnlockedStageLevel) {
        ++playerData->lastUnlockedStageLevel;
        ++playerData->playLevelDisplay;
        didStageLevelUnlock = true;
    }
    AddRewardToPlayerData(list, UIManagerTypes::RewardUIType::None, "YOUR REWARDS");
    // The grant above has stored the profile by now. This call is not forced, so quick matches in
    // a row do not rewrite the file each time.
    WritePreviousCopyFile(false);
    return list;
}

void DataManager::OnGameLose() {
    lastGameStars = 0;
    if (!playerData) return;
    playerData->AddStars(0);
    StorePlayerData(true);
    WritePreviousCopyFile(false);
}

bool DataManager::AreItemsAvailableInInventory(const std::vector<CollectableQty>& reqItems) const {
    if (!playerData) return false;
    for (const CollectableQty& r : reqItems)
        if (r.count > playerData->GetCurrencyQty(r.Item)) return false;
    return true;
}

// ---------------------------------------------------------------- scenes

void DataManager::LoadScene(const std::string& sceneName, bool /*isRefresh*/) {
    if (isSceneLoading) {
        LOG_DEBUG("DataManager: LoadScene('" << sceneName << "') ignored: a scene load is running");
        return;
    }
    // Checked before isSceneLoading is raised, so a wrong name cannot block later loads.
    if (!eng::SceneManager::Has(sceneName)) {
        LOG_ERROR("DataManager: LoadScene: there is no scene named '" << sceneName << "'");
        return;
    }
    isSceneLoading = true;
    // Listeners hear of the switch while the old scene still stands. The flag is already up, so a
    // LoadScene call made from one of them is ignored.
    sceneSwitching.Invoke();
    eng::Time::timeScale = 1;
    eng::StartRoutine(GetNode(), LoadSceneRoutine(sceneName));
}

// The name is taken by value because the routine can outlive the caller's string while it waits.
eng::Routine DataManager::LoadSceneRoutine(std::string sceneName) {
    // Read before the request, so the wait below sees the count change even if the load finishes
    // at once.
    const int before = eng::SceneManager::LoadCount();
    if (eng::SceneManager::LoadScene(sceneName)) {
        co_await eng::Until([before] { return eng::SceneManager::LoadCount() != before; });
    }
    // Reached on both paths: a refused load skips the wait and still frees the service for the
    // next request.
    isSceneLoading = false;
    eng::Time::timeScale = 1;
}
