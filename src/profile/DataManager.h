#pragma once
// The data service: a persistent singleton that owns the configuration record, the profile and
// the loaded configuration assets for the whole run, and offers the economy operations (rewards,
// lives, levels), the one-second timer, the broadcast channel and the scene loader.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "backend/GameAppState.h"
#include "profile/CharacterDetail.h"
#include "profile/Collectable.h"
#include "profile/GlobalData.h"
#include "profile/HomeOptions.h"
#include "profile/LeaderboardData.h"
#include "profile/PlayerData.h"
#include "profile/RewardedAdProvider.h"
#include "profile/SceneController.h"
#include "profile/ThemeAssetRef.h"
#include "profile/UIData.h"
#include "profile/UIManagerTypes.h"
#include "world/InGameCollectionSpawner.h"
#include "world/StageID.h"

class DataManager : public eng::Behaviour {
    ENG_CLASS(DataManager, Behaviour)
public:
    enum class BroadcastSourceType : int32_t { None = 0, Screen = 1, Character = 2 };

    // Per-match statistics.
    struct LastPlayData {
        int32_t score = 0;
        int32_t turn = 0;
        int32_t countPlay = 0;
        int32_t countTokenKills = 0;
        int32_t countAllClear = 0;
        int32_t countLuckyBonus = 0;
        int32_t countHighestCombo = 0;
        std::map<Collectable::Type, int32_t> InGameCollection;
    };

    // Local store keys of the profile: the current copy, the copy before the last write, and
    // stored texts that could not be read (kept for inspection, never read back): the current
    // copy's and the previous copy's.
    static constexpr const char* kPrefKeyPlayerData = "PlayerData";
    static constexpr const char* kPrefKeyPlayerDataPrevious = "PlayerData.previous";
    static constexpr const char* kPrefKeyPlayerDataUnreadable = "PlayerData.unreadable";
    static constexpr const char* kPrefKeyPlayerDataPreviousUnreadable = "PlayerData.previous.unreadable";
    // The last profile that loaded cleanly, also kept outside the store (a file in the data folder),
    // so a store damaged as a whole still leaves it. Written after a clean load at launch and after
    // a finished match, at most once a minute (kPreviousCopyFileInterval seconds).
    static constexpr const char* kPreviousCopyFileName = "PlayerData.previous.json";
    static constexpr double kPreviousCopyFileInterval = 60.0;

    // Creates the service (and runs its start-up) on first use; null while the app quits.
    static DataManager* Instance();
    static bool Exists();
    // The service, created when missing but not yet started up when new: a listener of its events
    // adds itself here and then calls Instance(), so it hears what the start-up raises as well.
    static DataManager* InstanceWithoutStartUp();

    bool isGameMinimized = false;
    bool isSceneLoading = false;
    GlobalData globalData;
    GameAppState gameAppState;  // the backend's last status answer
    ThemeAssetRef gameAssetData;
    UIData uiData;
    LeaderboardData dailyLeaderboard;
    int32_t ftueStep = -1;       // tutorial step
    int32_t stageCountForDisplay = 0;
    int32_t lastPlayedLevel = 0;  // level number of the last started match
    int32_t levelXPMax = 100;     // experience at which the current level ends
    int32_t rewardedAdsWatched = 0;
    bool didShowRatingPrompt = false;
    std::vector<std::string> tagsVolatile;  // never stored
    StageID viewingStageID;
    int32_t lastGameStars = 0;
    int32_t lastGameXP = 0;
    UIManagerTypes::Screen bonusGameType = UIManagerTypes::Screen::NONE;
    CollectableQty rewardedAdCurrency;
    int64_t appLaunchUtcMs = 0;
    eng::Event<const std::string&, BroadcastSourceType, int32_t> broadcast;
    eng::Event<> timerSecond;
    // What the screens show of the data, raised here and heard by the screen manager (created right
    // after this service, so a listener exists from the start): rewards granted with a display kind
    // other than None, a currency that changed, a screen with something new for the player, and a
    // scene switch that is about to start.
    struct RewardsGranted {
        enum class Form : int32_t { Single = 0, List = 1, ByKind = 2 };  // as the rewards were given
        Form form = Form::List;
        std::vector<CollectableQty> rewards;                 // Single (one entry) and List
        std::map<Collectable::Type, int32_t> rewardsByKind;  // ByKind
        std::string headerText;
        UIManagerTypes::RewardUIType rewardUI = UIManagerTypes::RewardUIType::None;
    };
    eng::Event<const RewardsGranted&> rewardsGranted;
    eng::Event<> currencyChanged;
    eng::Event<UIManagerTypes::Screen> attentionScreen;
    eng::Event<> sceneSwitching;
    bool isCompleteGameDataLoaded = false;
    bool didPlayerLevelUpgrade = false;
    bool didStageLevelUnlock = false;
    bool didStageGroupUnlock = false;
    bool didStageUnlock = false;
    bool isFirstLaunch = false;
    bool isFirstLaunchOfDay = false;
    LastPlayData lastPlayData;

    // Profile writes made this run (diagnostics).
    int playerDataStoreCount = 0;

    // The open scene's controller (curBaseCtr) and its kind (curBaseType); null / NONE once it is gone.
    SceneController* CurBaseCtr() const { return dynamic_cast<SceneController*>(curBaseCtr.Get()); }
    SceneController::Type CurBaseType() const { return curBaseCtr ? curBaseType : SceneController::Type::NONE; }
    // ctr: the controller's component, which implements SceneController.
    void SetCurBaseCtr(eng::Component* ctr, SceneController::Type kind) {
        curBaseCtr = eng::Ref<eng::Component>(ctr);
        curBaseType = kind;
    }

    // --- configuration and profile
    GlobalData& GetGlobalData() { return globalData; }
    void SetGlobalData(const GlobalData& mGlobalData) { globalData = mGlobalData; }
    PlayerData* GetPlayerData() const { return playerData.get(); }
    std::shared_ptr<PlayerData> GetPlayerDataShared() const { return playerData; }
    void SetPlayerData(std::shared_ptr<PlayerData> pData) { playerData = std::move(pData); }

    // Writes the profile to the local store (offline play) or sends it to the backend.
    void StorePlayerData(bool syncIfOnline);
    // Restores the profile at start-up; in offline play this completes loading. When the current
    // copy is missing or unreadable the store's previous copy is restored, then the previous copy
    // file; when none can be read the profile starts fresh. Unreadable texts are kept under their
    // backup keys first. What could not be read is reported in one error line.
    // A copy that loads with members reset never becomes a previous copy: this run then writes
    // only the current copy.
    void SyncPlayerData(bool syncIfOnline);
    // Finishes loading once all launch data is present. Runs once per launch; later calls return
    // at once and change nothing.
    void OnGameLaunchDataLoadComplete();

    // --- lives and energy
    bool HasEnergyToPlay(int32_t qty);
    bool ConsumeEnergyToPlay(int32_t qty);

    // --- experience and levels
    // Index of the first level-table entry whose xpRequired exceeds checkXP; at or beyond the
    // last entry, the last level (never an index outside the table); 1 with an empty table.
    int32_t GetPlayerLevelForXP(int32_t checkXP) const;
    // xpRequired of that level's entry, -1 outside the table.
    int32_t GetXPMaxForPlayerLevel(int32_t pLevel) const;
    const std::vector<PlayerLevelData>& GetPlayerLevelData() const { return globalData.playerLevelData; }
    bool IsPlayerLevelUpgraded(bool resetValue);
    bool IsNewStageLevelUnlocked(bool resetValue);
    void AddLevelUpReward();

    // --- rewards
    void AddRewardToPlayerData(const std::vector<CollectableQty>& rewards, UIManagerTypes::RewardUIType rewardUI,
                               const std::string& headerText);
    void AddRewardToPlayerData(Collectable::Type reward, int32_t qty, bool storeDataImmediately,
                               UIManagerTypes::RewardUIType rewardUI, const std::string& headerText);
    void AddRewardToPlayerData(const std::map<Collectable::Type, int32_t>& rewards, UIManagerTypes::RewardUIType rewardUI,
                               const std::string& headerText);
    std::vector<CollectableQty> GetRewardsListOnLudoWin(int32_t star) const;
    std::vector<CollectableQty> OnGameWin(int32_t star);
    void OnGameLose();
    bool AreItemsAvailableInInventory(const std::vector<CollectableQty>& reqItems) const;

    // --- one-second timer and broadcast channel (adding a key again replaces its listener)
    void TimerSecondListenerAdd(const eng::ListenerKey& key, std::function<void()> listener);
    void TimerSecondListenerRemove(const eng::ListenerKey& key);
    void Broadcast(const std::string& message, BroadcastSourceType bType, int32_t sourceID);
    void BroadcastListenerAdd(const eng::ListenerKey& key,
                              std::function<void(const std::string&, BroadcastSourceType, int32_t)> action);
    void BroadcastListenerRemove(const eng::ListenerKey& key);

    // --- scenes: one load at a time; the screen manager is told of the switch; time scale 1.
    void LoadScene(const std::string& sceneName, bool isRefresh = false);

    void OnDestroy() override;

    // --- daily rewards, store and advert rewards
    // How a message toast looks (the same numbers as the toast's MessageType).
    enum class ToastKind : int32_t { Normal = 0, Good = 1, Warning = 2, HighAttention = 3 };
    // A message for the player, shown by the screen manager as a toast.
    eng::Event<const std::string&, ToastKind> messageToast;
    // A screen the data asks to open, with its parameter (the screen manager opens it).
    eng::Event<UIManagerTypes::Screen, int32_t> screenRequested;
    // A rewarded video for a reward ended: finished (reward: what was granted, its count decided)
    // or not (reward: what was asked for; nothing granted). The rewarded-ads ladder and the
    // roulette's ad spin listen.
    eng::Event<bool, const CollectableQty&> rewardedAdCompleted;
    SceneController::BaseAction homeAction = SceneController::BaseAction::NONE;
    // The advert service that shows rewarded videos (a component implementing RewardedAdProvider);
    // null until one registers, and once it is gone.
    eng::Ref<eng::Component> rewardedAdProvider;

    void ShowMessageToast(const std::string& message, ToastKind kind) { messageToast.Invoke(message, kind); }
    // provider: a component that implements RewardedAdProvider (null to forget the current one).
    void SetRewardedAdProvider(eng::Component* provider) { rewardedAdProvider = eng::Ref<eng::Component>(provider); }
    RewardedAdProvider* GetRewardedAdProvider() const { return dynamic_cast<RewardedAdProvider*>(rewardedAdProvider.Get()); }

    // Daily rewards. Claims the reward of the profile's next claim position, once per local calendar
    // day (Clock::Now); doubled when isDouble. A second claim on one day is refused with a toast.
    void ClaimDailyReward(bool isDouble);
    // Completion of the rewarded video of the doubled claim: only a finished video claims (doubled).
    void DailyRewardClaimDouble(RewardedAdProvider::AdPlayStatus result_2);
    // Store: productId is the item's index in the catalogue, as decimal text. Real-money items are
    // not sold here (nothing changes).
    void StoreItemPurchase(const std::string& productId);
    // Rewarded adverts. The count a finished video grants for a kind whose count is not fixed:
    // GOLD 80..199 (uniform), ROULETTE_TICKET the last unlocked stage's adRewardRoulette, lootboxes
    // its adRewardLootbox, anything else 0.
    int32_t GetAvailableRewardCountFromAds(Collectable::Type currency);
    // Shows a rewarded video for the kind (its count decided when the video finishes) or for a fixed
    // reward; the completion is GetRewardFromAd.
    void GetRewardFromAdFor(Collectable::Type currency);
    void GetRewardFromAdFor(const CollectableQty& curQty);
    void GetRewardFromAd(RewardedAdProvider::AdPlayStatus result_2);

    // --- small accessors
    // The stored home action; cleared to NONE when resetValue.
    SceneController::BaseAction GetHomeAction(bool resetValue);
    void SetHomeAction(SceneController::BaseAction newHomeAction) { homeAction = newHomeAction; }
    // The bot avatar picture at bots[botID].icon; null for an unknown bot or an icon outside the list.
    eng::SpritePtr BotIconGet(int32_t botID) const;
    // The stage entries of the last unlocked stage group; empty when the profile names no group of
    // the configuration.
    std::vector<StageEntry> GetStageEntry() const;
    // The in-match collection spawners of level lastPlayedLevel of the last unlocked stage; empty
    // without a stage.
    std::vector<InGameCollectionSpawner> GetInGameCollectionData() const;

    // --- leaderboard and daily challenges
    // Persistent profile tag holding the local date ("yyyy-MM-dd") the daily challenge list belongs
    // to. It is kept only while that date differs from the last login's: after a renewal past
    // midnight in a running game, or while the clock stands before that date (set back).
    static constexpr const char* kTagChallengeDay = "ChallengeDay";
    // Daily challenge progress of the profile for one event; true when some reward is waiting to be
    // claimed. A report on a later day than the list belongs to renews the list first.
    bool ChallengeDailyUpdate(Challenge::Type type, int32_t count);
    // At load completion: renews the progress list on the first login of a day (by the local
    // calendar; never for a date at or before the one the list already belongs to) or when it is
    // empty, reports the login and raises the challenges badge while a reward waits.
    void ChallengeDailyLoad();
    // Renews the list when today (local date) is later than the day it belongs to; true when renewed.
    bool ChallengeDailyRenewIfNewDay();
    // Pays the challenge at that index once: false (nothing paid) when the index is out of range,
    // the challenge is short of its target or it was claimed already.
    bool ChallengeDailyClaimReward(int32_t challengeID);
    // True while a complete challenge waits to be claimed.
    bool ChallengeDailyRewardWaiting() const;
    // The local date the daily challenge list belongs to ("yyyy-MM-dd"; empty before loading).
    const std::string& ChallengeDay() const { return challengeDay; }

    // --- bonus games, lootboxes and the island
    // The bonus game after a won match: NONE while matches remain before it (matchesToBonusGame),
    // else the forced kind (bonusGameType), else a draw: the card pick 49 times in 100, otherwise
    // the roulette, with one roulette ticket added first so it can be played.
    UIManagerTypes::Screen GetBonusGameStatus();
    // A finished match (won or lost) brings the bonus game one match closer, never below 0. The
    // match calls it at its game-over hand-over (not for a match left early), which stores the
    // profile afterwards.
    void CountMatchTowardsBonusGame();
    // The roulette's wheel: the last unlocked stage's prizes in wheel order (empty without a stage).
    // A stored next prize outside the wheel is drawn again, so the wheel always stops on a prize.
    std::vector<CollectableQty> GetRouletteRewardsList();
    // Pays the stored next prize (rouletteRewardIndexID) for one roulette ticket, draws the next
    // prize and answers the tickets left; -1 (nothing paid) without a ticket or a prize.
    int32_t RouletteRewardClaim();
    // A reward set of the card pick, chosen uniformly; empty when the configuration has none.
    RewardsListAndIndex MGCardSelectorRewardsGetList();
    // Grants the card pick's rewards and starts the count to the next bonus game again.
    void MGCardSelectorRewardsCollect(const std::vector<CollectableQty>& rewards);
    // Opens one lootbox of that kind and grants a set of its size's reward sets (never the last set
    // of two or more); answers the lootboxes of that kind left, -1 when none was opened.
    int32_t LootboxOpened(Collectable::Type lootboxType);
    // Building hint: true, and the building screen's badge raised, when some building of the last
    // unlocked stage is affordable.
    bool CheckIfPlayerCanBuild();
    int buildingCheckCount = 0;  // diagnostics
    // What the next upgrade of a character at this level costs, in the character's upgrade currency;
    // count -1 at its last level (no further upgrade).
    CollectableQty GetPlayerCharacterUpgradeLevelCost(const CharacterDetail& character, int32_t level) const;
    // The island combat's result: a win clears the stage's enemy and grants its clearance reward
    // (answered); a loss grants nothing (no answer). Both record the combat's time.
    std::optional<std::vector<CollectableQty>> StageCombatResult(bool didPlayerWin);
    // The home's set of buttons the last island combat asked for; the home controller shows it.
    HomeOptions::InterfaceType homeInterfaceType = HomeOptions::InterfaceType::Normal;
    // Folds the last match's statistics into the profile's lifetime counters and grants the items
    // collected during it.
    void AddGameStatsToPlayerData();

private:
    void ChallengeDailyRenew(const std::string& day);
    std::string challengeDay;

    void StartUp();
    void CreateAndRestorePlayerData();
    // Parses the stored text and fills the profile; false when the text is not a JSON object
    // (the profile is then untouched). *clean: false when some member was reset (logged).
    bool RestoreFromText(const std::string& text, std::string& why, bool* clean = nullptr);
    // Restores the store's previous copy; an unreadable one is kept under its backup key. False
    // when it cannot be read (*problem then says so).
    bool RestorePreviousCopy(bool& clean, std::string& problem);
    // Restores the previous copy file. False when there is none or it cannot be read (*problem
    // then says so).
    bool RestorePreviousCopyFile(bool& clean, std::string& problem);
    // Writes the previous copy file from the profile, when this run's profile loaded cleanly and
    // (unless forced) the last write is kPreviousCopyFileInterval seconds old.
    void WritePreviousCopyFile(bool force);
    // Results of the player's finished matches in the profile (all four tallies).
    int64_t FinishedMatchCount() const;
    eng::Routine TimerSecondRoutine();
    eng::Routine LoadSceneRoutine(std::string sceneName);

    std::shared_ptr<PlayerData> playerData;
    eng::Ref<eng::Component> curBaseCtr;  // the open scene's controller (a SceneController)
    SceneController::Type curBaseType = SceneController::Type::NONE;
    std::string lastStoredText;  // the profile text the store holds now (known good)
    bool loadedCleanly = false;  // this run's profile loaded with no member reset: it may become a previous copy
    bool previousCopyFileWritten = false;
    std::chrono::steady_clock::time_point previousCopyFileWrittenAt;
    int64_t previousCopyFileMatches = -1;  // FinishedMatchCount() of the profile in the file
    bool startedUp = false;
    bool timerStarted = false;
};
