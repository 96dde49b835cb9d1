#pragma once
// The player's profile: everything the game remembers about the player. Its serialized fields,
// by name and in declaration order, are the stored profile JSON and the backend's payload.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/Sprite.h"
#include "engine/platform/JsonFwd.h"
#include "profile/Challenge.h"
#include "profile/Collectable.h"
#include "profile/FriendData.h"
#include "profile/GameResultRecord.h"
#include "profile/LudoParticipant.h"
#include "world/StageID.h"

class PlayerData {
public:
    enum class IDType : int32_t { None = 0, DeviceID = 1, FBID = 2, TwitterID = 3, KestruneID = 4, MAX = 5 };

    std::string playerName;  // Base64 of the UTF-8 name; use PlayerNameGet / PlayerNameSet
    int32_t iconID = 0;      // avatar index in the theme asset table
    int32_t level = 1;       // recomputed from xp when loading completes
    int32_t xp = 0;          // cumulative
    int32_t xpDisplay = 0;   // what the XP bar last showed
    int32_t gold = 0;
    int32_t gem = 0;
    int32_t life = 5;        // -1: unlimited lives are active
    int32_t trophies = 0;
    int32_t matchesToBonusGame = 3;
    int32_t levelUpRewardClaimed = 0;  // level whose reward was granted last
    int32_t stars = 0;       // leaderboard score
    GameResultRecord ludoResultsVsBot;
    GameResultRecord ludoResultsVsFriend;
    GameResultRecord snlResultsVsBot;
    GameResultRecord snlResultsVsFriend;
    int32_t pos1 = 0;  // places in matches without bots
    int32_t pos2 = 0;
    int32_t pos0 = 0;
    int32_t loss = 0;
    int32_t lossBot = 0;  // last places in matches with bots
    int32_t winBot = 0;   // first places in matches with bots
    std::optional<std::string> sessionId;  // delivered by the backend
    std::optional<std::string> pid;        // reserved
    int32_t gameInstallDays = 0;  // whole days since registration, recomputed at every load
    int32_t gameLaunchCount = 0;  // reserved
    int32_t playCountLudo = 0;    // reserved
    int32_t playCountSnL = 0;     // reserved
    std::vector<CollectableQty> resourcesCollected;  // inventory of every other kind, one entry per kind
    int32_t BestScore = 0;  // reserved
    int32_t BestTurn = 0;   // reserved
    int32_t CountPlay = 0;
    int32_t CountBreakBricks = 0;
    int32_t CountAllClear = 0;
    int32_t CountLuckyBonus = 0;
    int32_t starsLifetime = 0;
    std::string dtRegistrationStr;       // date-times: see ProfileDate for the text form
    std::string dtLastLoginStr;
    std::string dtPreviousLoginStr;
    std::string dtLoginBonusClaimedStr;
    std::string dtLastCombatStr;
    int32_t loginBonusClaimID = 0;       // daily rewards claimed so far
    std::string lifeLastEventDateTimeStr;  // start of the life timer, or end of unlimited lives
    int32_t livesSpawned = 1;            // lives refilled since the timer started
    int32_t lifeTimerCount = 0;          // seconds on the life countdown; not stored
    int32_t lifeNextEventDurationInSecs = 150;  // seconds
    float lifeRespawnTimeMultiplier = kDefaultLifeRespawnTimeMultiplier;  // growth of successive refill waits
    int32_t stageBuildingsCreated = 0;
    int32_t rouletteRewardIndexID = 0;
    Collectable::Type selectedSnLBG = Collectable::Type::BkGd_Default;
    Collectable::Type selectedSnLBoard = Collectable::Type::SnLBd_Default;
    Collectable::Type selectedLudoBoard = Collectable::Type::LdBd_Default;
    Collectable::Type selectedLudoBG = Collectable::Type::BkGd_Default;
    Collectable::Type selectedLudoToken = Collectable::Type::Tokn_Default;
    Collectable::Type selectedLudoDice = Collectable::Type::Dice_Default;
    std::string idString;  // the device's unique identifier by default
    IDType idType = IDType::DeviceID;
    std::array<bool, 5> winSequence{false, false, true, true, true};  // last five Ludo matches, oldest first
    std::map<int32_t, int32_t> capturesInGame;  // matches per capture count, all modes
    int32_t ultimateCaptureCount = 0;
    std::vector<FriendData> friends;
    std::array<LudoParticipant, 4> participants{};  // seat assignment of the match setup
    StageID lastUnlockedStageID;
    StageID lastEnemyClearedStageID;
    int32_t lastUnlockedStageLevel = 0;  // next level to play on the last unlocked stage
    int32_t playLevelDisplay = 1;
    bool autoMoveSingleToken = false;
    static constexpr const char* valueTagSeparator = "~";
    std::vector<std::string> tagsPersistent;
    std::vector<ChallengeProgress> challengeProgressDaily;  // parallel to the configuration's daily challenges
    // The owner's dice over all matches: how often each face (1 to 6) came up, how many rolls the
    // helping second draw changed and how many the third-roll rule replaced.
    std::array<int32_t, 6> diceFaceTotals{};
    int32_t diceHelpedTotal = 0;
    int32_t diceReplacedTotal = 0;

    static constexpr int kMaxFriends = 21;

    // --- identity
    std::string PlayerNameGet() const;
    void PlayerNameSet(const std::string& newName);
    void SetID(const std::string& playerID, IDType playerIDType);

    // --- tags. A value tag is key + "~" + value.
    void SetTagValue(const std::string& tag, const std::string& value, bool usePersistent);
    void SetPersistentTagValue(const std::string& tag, const std::string& value) { SetTagValue(tag, value, true); }
    void SetVolatileTagValue(const std::string& tag, const std::string& value) { SetTagValue(tag, value, false); }
    // The entry (or only its value) of the first tag starting with keyTag + "~"; when there is none,
    // nullopt if missingKeyRetNull, else "".
    std::optional<std::string> GetValueTag(const std::string& keyTag, bool getValueOnly, bool missingKeyRetNull,
                                           bool usePersistent);
    std::optional<std::string> GetPersistentValueTag(const std::string& keyTag, bool getValueOnly, bool missingKeyRetNull) {
        return GetValueTag(keyTag, getValueOnly, missingKeyRetNull, true);
    }
    std::optional<std::string> GetVolatileValueTag(const std::string& keyTag, bool getValueOnly, bool missingKeyRetNull) {
        return GetValueTag(keyTag, getValueOnly, missingKeyRetNull, false);
    }
    bool HasPersistentTag(const std::string& tag) const;
    // The data service's run-only tag list.
    std::vector<std::string>& tagsVolatile();

    // --- dates
    void LoadDateParams();
    void ProcessDateParams();
    bool IsFirstLoginOfDay() const;
    // The next daily claim number (loginBonusClaimID) when the last claim was on an earlier local
    // calendar day than today (Clock::Now), else -1: claimed today, or the claim lies ahead of a
    // clock that was set back. A claim date that cannot be read counts as an earlier day.
    int32_t GetDailyRewardClaimID() const;
    float SecondsSinceLastCombat() const;

    // The profile's share of load completion.
    void OnDataLoadComplete();
    // Brings what a stored profile may hold out of range back into it, one warning per value:
    // negative currencies and inventory counts to 0, lives above the maximum to the maximum (below
    // unlimited, -1, to none), unreadable dates to their defaults, a negative or non-finite
    // lifeRespawnTimeMultiplier to 2 and a too-large one down to where refill waits fit in int32_t.
    // Answers how many values it changed.
    int32_t BringIntoRange();

    // --- results (pos: 0, 1, 2 for first to third place, -1 for last)
    void UpdateResultStat(int32_t pos, int32_t friendID, int32_t captures);
    void OnGameOver(int32_t curGameCaptures);
    GameResultRecord& GetCurRecordKeeper();
    void AddUltimateCaptures(int32_t ucCount);

    // --- friends and pictures (null when there is no picture)
    int32_t FriendAdd(const std::string& name, int32_t iconID);
    void FriendEdit(int32_t id, const std::string& name, int32_t iconID);
    FriendData* FriendGet(int32_t id);
    eng::SpritePtr FriendIconGet(int32_t friendID);
    eng::SpritePtr FriendIconGet(const FriendData* friendData) const;
    eng::SpritePtr IconGet() const;

    bool SetGameTheme(Collectable::Type themeItem);
    // Raises the lootbox screen's badge when a lootbox is waiting to be opened.
    void SetRedeemableItemsAction();

    // --- quantities. Sums stop at the ends of int32_t (one warning each) instead of overflowing.
    int32_t GetCurrencyQty(Collectable::Type coll) const;
    int32_t CurrencyAdd(Collectable::Type coll, int32_t value) { return CurrencyAddBy(coll, value); }
    int32_t CurrencyAdd(const CollectableQty& entry) { return CurrencyAdd(entry.Item, entry.count); }
    void CurrencyAdd(const std::map<Collectable::Type, int32_t>& itemsList);
    void CurrencyAdd(const std::vector<CollectableQty>& itemsList);
    int32_t CurrencyDeduct(const CollectableQty& entry) { return CurrencyDeduct(entry.Item, entry.count); }
    int32_t CurrencyDeduct(Collectable::Type coll, int32_t value) { return CurrencyAddBy(coll, -static_cast<int64_t>(value)); }
    void CurrencyDeduct(const std::map<Collectable::Type, int32_t>& itemsList);
    void CurrencyDeduct(const std::vector<CollectableQty>& itemsList);

    // --- lives
    bool IsLifeTimerActive() const;
    // Seconds left on the life countdown, or -1 when none runs; refills what is due.
    int32_t UpdateLifeStatusAndGetTimerValue();
    bool HasLifeToPlay(int32_t qty);
    bool ConsumeLifeToPlay(int32_t qty);
    // Unlimited lives for durationSeconds from now or from startUtcMs (UTC milliseconds). They end
    // exactly at start + duration; the lives are full from then on.
    void setInfiniteLife(int32_t durationSeconds);
    void setInfiniteLife(int32_t durationSeconds, int64_t startUtcMs);
    void UpdateEverySecond();

    // --- stars
    int32_t GetStarCount(bool allTimeAccumulative) const { return allTimeAccumulative ? starsLifetime : stars; }
    // Adds at most 3 stars; a Ludo match (the running match's mode, or with none running the mode
    // the home picked) also records win or loss in winSequence.
    void AddStars(int32_t starGained);

    static constexpr float kDefaultLifeRespawnTimeMultiplier = 2.0f;

private:
    int32_t CurrencyAddBy(Collectable::Type coll, int64_t value);
    // The wait before the next refill after `spawned` refills, in seconds, within int32_t.
    int32_t RefillWait(int32_t spawned) const;
    int32_t LifeMax() const;
    int32_t LifeSpawnBaseTime() const;
    // The stored instant, or now (logged) when the text is unreadable.
    int64_t ReadInstant(const std::string& text, const char* field) const;
    static void Store();
    static void RefreshHud();
};

ENG_JSON_DECLARE(PlayerData);
