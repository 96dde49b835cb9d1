// The profile record, its storage and recovery, and the economy core (items, lives, stars,
// experience, match rewards and result tallies).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>

#include "backend/KSConfig.h"
#include "backend/Localization.h"
#include "engine/app/TestDriver.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/gfx/Sprite.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Image.h"
#include "profile/DataManager.h"
#include "profile/HomeOptions.h"
#include "tests/profile/ProfileFixture.h"
#include "profile/ProfileDate.h"
#include "world/StageID.h"

using T = Collectable::Type;

namespace {

using Profile = ProfileFixture;

}  // namespace

// ---------------------------------------------------------------- stored JSON

TEST_F(Profile, FirstLaunchStoresTheDefaultProfile) {
    // SetUp has already launched the game once, and nothing here calls StorePlayerData, so the
    // text parsed here was written by the launch itself. A profile that lived only in memory until
    // the first explicit save would fail at this line.
    const eng::Json::Value j = StoredProfile();
    const char* names[] = {"Mom", "Dad", "Sister", "Brother", "Friend"};
    ASSERT_EQ(j["friends"].size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(j["friends"][i]["id"], i);
        EXPECT_EQ(j["friends"][i]["icon"], i);
        EXPECT_EQ(j["friends"][i]["name"], names[i]);
    }
    ASSERT_EQ(j["resourcesCollected"].size(), 5u);
    // One owned item from each theme range that ShippedAssetsAreComplete checks by id: 500 is a
    // Ludo board, 13000 a SnL board, 6500 a dice, 3500 a token and 10000 a background. The order
    // is that of the stored array, not of the ids, because entries are compared by index.
    const int items[] = {500, 13000, 6500, 3500, 10000};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(j["resourcesCollected"][i]["Item"], items[i]);
        EXPECT_EQ(j["resourcesCollected"][i]["count"], 1);
    }
    EXPECT_EQ(j["tagsPersistent"], eng::Json::Value::array({"FirstLaunch"}));
    EXPECT_EQ(j["winSequence"], eng::Json::Value::array({false, false, true, true, true}));
    EXPECT_EQ(j["life"], 5);
    EXPECT_EQ(j["lastUnlockedStageID"]["group"], -1);
    EXPECT_EQ(j["idType"], 1);
    EXPECT_EQ(j["idString"], eng::Device::UniqueIdentifier());
    EXPECT_TRUE(j["sessionId"].is_null());
    // There is one progress entry for each configured daily challenge, so the two lists have to
    // stay the same length when the configuration grows.
    EXPECT_EQ(j["challengeProgressDaily"].size(), dm->globalData.challengeDaily.size());
    EXPECT_TRUE(dm->isFirstLaunch);
    EXPECT_EQ(p->level, 0);  // xp 0 lies in the first entry of the level table
    EXPECT_EQ(dm->levelXPMax, dm->globalData.playerLevelData[0].xpRequired);
}

// Pins the names of the stored members and their order. A stored profile is matched by these names
// on the next load, so a renamed member would lose its old value. The comparison depends on the
// JSON value iterating in insertion order, as the expected list is not alphabetical. Adding a
// member to the profile means adding it here at the same place.
TEST_F(Profile, StoredJsonHasEveryFieldByNameInOrder) {
    const std::vector<std::string> expected = {
        "playerName", "iconID", "level", "xp", "xpDisplay", "gold", "gem", "life", "trophies", "matchesToBonusGame",
        "levelUpRewardClaimed", "stars", "ludoResultsVsBot", "ludoResultsVsFriend", "snlResultsVsBot",
        "snlResultsVsFriend", "pos1", "pos2", "pos0", "loss", "lossBot", "winBot", "sessionId", "pid",
        "gameInstallDays", "gameLaunchCount", "playCountLudo", "playCountSnL", "resourcesCollected", "BestScore",
        "BestTurn", "CountPlay", "CountBreakBricks", "CountAllClear", "CountLuckyBonus", "starsLifetime",
        "dtRegistrationStr", "dtLastLoginStr", "dtPreviousLoginStr", "dtLoginBonusClaimedStr", "dtLastCombatStr",
        "loginBonusClaimID", "lifeLastEventDateTimeStr", "livesSpawned", "lifeNextEventDurationInSecs",
        "lifeRespawnTimeMultiplier", "stageBuildingsCreated", "rouletteRewardIndexID", "selectedSnLBG",
        "selectedSnLBoard", "selectedLudoBoard", "selectedLudoBG", "selectedLudoToken", "selectedLudoDice",
        "idString", "idType", "winSequence", "capturesInGame", "ultimateCaptureCount", "friends", "participants",
        "lastUnlockedStageID", "lastEnemyClearedStageID", "lastUnlockedStageLevel", "playLevelDisplay",
        "autoMoveSingleToken", "tagsPersistent", "challengeProgressDaily", "diceFaceTotals", "diceHelpedTotal",
        "diceReplacedTotal"};
    const eng::Json::Value j = StoredProfile();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, expected);

    const std::vector<std::string> resultKeys = {"pos0", "pos1", "pos2", "loss", "captures", "ultimateCaptures",
                                                 "capturesInGame"};
    // The vector is reused for each nested record, so it is emptied first; otherwise the profile's
    // own keys would still stand in front.
    keys.clear();
    for (auto it = j["ludoResultsVsBot"].begin(); it != j["ludoResultsVsBot"].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, resultKeys);
    EXPECT_TRUE(j["ludoResultsVsBot"]["capturesInGame"].is_null());  // created on first use
    keys.clear();
    for (auto it = j["friends"][0].begin(); it != j["friends"][0].end(); ++it) keys.push_back(it.key());
    // The extra parentheses keep the commas inside the braces from being read as further arguments
    // of the macro.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "icon", "name", "pos1", "pos2", "pos0", "loss", "capturesInGame"}));
    EXPECT_EQ(j["participants"].size(), 4u);
    EXPECT_EQ(j["participants"][0], eng::Json::Value({{"control", 0}, {"id", 0}}));
    EXPECT_EQ(j["lifeRespawnTimeMultiplier"], 2.0);
}

// Changes a bit of each kind of nested record, stores it, starts the game again and compares
// twice: field by field for a readable failure, then as whole JSON for members that nobody listed.
TEST_F(Profile, RoundTripKeepsNestedRecords) {
    // The name holds an accented letter and an emoji, so two-byte and four-byte UTF-8 sequences
    // have to survive writing and parsing.
    p->PlayerNameSet("Zoë 🎲");
    p->gold = 1234;
    p->CurrencyAdd(T::Wood, 7);
    // Friend 2 is one of the five defaults. A load that merged the defaults back in would restore
    // "Sister" or append a sixth default, which the checks on the size and the name below would
    // show.
    p->friends[2].name = "Sis";
    p->FriendAdd("Ravi", 6);
    // The arguments are finishing position, friend id and captures. Ravi comes after the five
    // default friends with ids 0 to 4, so his id and index are both 5, and the histogram bucket
    // for 4 captures rises to 1.
    p->UpdateResultStat(0, 5, 4);  // Ravi wins with four captures
    // One call counts the 3 captures in two places: the profile's own histogram and the one of the
    // current record keeper, here Ludo against bots. Both are checked after the restart.
    p->OnGameOver(3);
    p->participants[1] = {PlayerControl::AI, 2};
    p->lastUnlockedStageID = StageID(1, 3);
    p->lastEnemyClearedStageID = StageID(-2, -2);
    p->challengeProgressDaily[0].count = 1;
    p->challengeProgressDaily[0].isComplete = true;
    p->SetPersistentTagValue("K", "v");
    p->sessionId = "abc";
    dm->StorePlayerData(true);
    // The dump has to be taken before the relaunch, because Launch destroys the driver and points
    // p at the profile of the new start.
    const std::string before = eng::Json::Dump(*p);

    // One hour later on the same day, so that the daily challenge progress set above is still
    // valid when it is loaded.
    Launch(DateTime::FromParts(2026, 1, 5, 11, 0, 0));
    EXPECT_EQ(p->PlayerNameGet(), "Zoë 🎲");
    EXPECT_EQ(p->gold, 1234);
    EXPECT_EQ(p->GetCurrencyQty(T::Wood), 7);
    ASSERT_EQ(p->friends.size(), 6u);  // no default friend added or changed
    EXPECT_EQ(p->friends[2].name, "Sis");
    EXPECT_EQ(p->friends[5].pos0, 1);
    EXPECT_EQ(p->friends[5].capturesInGame.at(4), 1);
    EXPECT_EQ(p->ludoResultsVsBot.capturesInGame->at(3), 1);
    EXPECT_EQ(p->capturesInGame.at(3), 1);
    EXPECT_EQ(p->participants[1].control, PlayerControl::AI);
    EXPECT_EQ(p->participants[1].id, 2);
    EXPECT_EQ(p->lastUnlockedStageID, StageID(1, 3));
    EXPECT_EQ(p->lastEnemyClearedStageID, StageID(-2, -2));
    EXPECT_TRUE(p->challengeProgressDaily[0].isComplete);  // same day: not renewed
    EXPECT_EQ(p->GetPersistentValueTag("K", true, true), "v");
    EXPECT_EQ(p->sessionId, "abc");
    EXPECT_EQ(p->tagsPersistent.front(), "FirstLaunch");
    EXPECT_FALSE(dm->isFirstLaunch);

    // Apart from the login dates, the restored profile serializes exactly as the stored one.
    eng::Json::Value a, b;
    // Both sides go through JSON values instead of raw text, so that the two login dates, which
    // move on with each start, can be removed from each before comparing.
    ASSERT_TRUE(eng::Json::Parse(before, a));
    b = eng::Json::Write(*p);
    for (const char* k : {"dtLastLoginStr", "dtPreviousLoginStr"}) { a.erase(k); b.erase(k); }
    EXPECT_EQ(a, b);
}

// ---------------------------------------------------------------- recovery

TEST_F(Profile, UnreadableStoreRestoresThePreviousCopy) {
    p->gold = 111;
    dm->StorePlayerData(true);
    p->gold = 222;
    dm->StorePlayerData(true);  // the store now holds 222 and, before it, 111
    const std::string corrupt = "{\"gold\": 5, oops";
    // Written straight through Prefs, not StorePlayerData, which would have moved 222 into the
    // previous copy. This way the broken text replaces 222 while 111 stays where it was, and 111
    // is what recovery has to bring back.
    ASSERT_TRUE(eng::Prefs::SetString(DataManager::kPrefKeyPlayerData, corrupt));

    Launch();
    EXPECT_TRUE(app->LogContains("cannot be read", eng::Log::Level::Error));
    EXPECT_EQ(p->gold, 111);
    // The broken text is kept unchanged under a key of its own, so that storing the recovered
    // profile does not destroy what was there.
    EXPECT_EQ(eng::Prefs::GetString(DataManager::kPrefKeyPlayerDataUnreadable), corrupt);
    // The good copy is still there after the recovered profile was stored again.
    eng::Json::Value prev;
    ASSERT_TRUE(eng::Json::Parse(eng::Prefs::GetString(DataManager::kPrefKeyPlayerDataPrevious), prev));
    EXPECT_EQ(prev["gold"], 111);
    EXPECT_EQ(StoredProfile()["gold"], 111);
}

// Walks through what can be found in the two stored copies. A readable previous copy is used with
// a warning; with neither copy usable, a default profile starts with an error. In each case the
// broken texts must survive in their backups, and the device id must stay the same.
TEST_F(Profile, RecoveryFromMissingOrUnreadableCopies) {
    // The device's identifier outlives every rebuilt profile: it is kept in the store by itself.
    const std::string deviceId = eng::Device::UniqueIdentifier();
    ASSERT_EQ(p->idString, deviceId);
    // nullptr: the key is absent. Unreadable texts are kept under their backup keys.
    struct Case { const char* current; const char* previous; int gold; bool previousUnreadable; const char* log; eng::Log::Level level; };
    // Valid JSON is not enough: an array or a plain string parses, yet counts as unreadable
    // because a profile has to be an object. In the first row the current copy is absent and the
    // previous one gives gold 7; in the third row both are unusable, so gold is 0 and both texts
    // are backed up.
    const Case cases[] = {
        {nullptr, "{\"gold\": 7}", 7, false, "restored the previous copy", eng::Log::Level::Warning},
        {"[1, 2, 3]", nullptr, 0, false, "starting a fresh profile", eng::Log::Level::Error},
        {"\"text\"", "not json", 0, true, "starting a fresh profile", eng::Log::Level::Error},
        {"", "{\"gold\": 3", 0, true, "starting a fresh profile", eng::Log::Level::Error},
        {nullptr, "[]", 0, true, "starting a fresh profile", eng::Log::Level::Error},
    };
    // An optional separates a key that does not exist from one that holds a text, a difference
    // that GetString alone would not show.
    const auto stored = [](const char* key) -> std::optional<std::string> {
        if (!eng::Prefs::HasKey(key)) return std::nullopt;
        return eng::Prefs::GetString(key);
    };
    const auto text = [](const char* t) { return t ? std::optional<std::string>(t) : std::nullopt; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current ? c.current : "(no current copy)");
        // The keys are cleared before each case, backups included, since the data folder is shared
        // by the whole test and a backup left by one row could otherwise satisfy or break the
        // next.
        for (const char* key : {DataManager::kPrefKeyPlayerData, DataManager::kPrefKeyPlayerDataPrevious,
                                DataManager::kPrefKeyPlayerDataUnreadable,
                                DataManager::kPrefKeyPlayerDataPreviousUnreadable})
            eng::Prefs::DeleteKey(key);
        // These cases are about the copies in the store: no copy is kept beside it.
        std::filesystem::remove(std::filesystem::path(dir.path) / DataManager::kPreviousCopyFileName);
        if (c.current) eng::Prefs::SetString(DataManager::kPrefKeyPlayerData, c.current);
        if (c.previous) eng::Prefs::SetString(DataManager::kPrefKeyPlayerDataPrevious, c.previous);
        Launch();
        EXPECT_TRUE(app->LogContains(c.log, c.level));
        EXPECT_EQ(p->gold, c.gold);
        // A recovered text such as {"gold": 7} names no friends, so the five defaults here show
        // that members missing from a copy take their default values.
        EXPECT_EQ(p->friends.size(), 5u);
        EXPECT_EQ(p->idString, deviceId);
        // Read from the store, not from p: the launch has already written the recovered or fresh
        // profile back.
        EXPECT_EQ(StoredProfile()["life"], 5);
        // Expects exactly the text that was put in, or no key where the case had no current copy.
        EXPECT_EQ(stored(DataManager::kPrefKeyPlayerDataUnreadable), text(c.current));
        // Later writes replace the previous copy; an unreadable one stays in its backup.
        p->gold += 1;
        dm->StorePlayerData(true);
        p->gold += 1;
        dm->StorePlayerData(true);
        // Expected to be absent both when the previous copy was readable, as in the first row, and
        // when there was none, as in the second.
        EXPECT_EQ(stored(DataManager::kPrefKeyPlayerDataPreviousUnreadable),
                  c.previousUnreadable ? text(c.previous) : std::nullopt);
    }
}

// Damage to one member does not condemn the profile. A member whose JSON type does not fit is
// skipped with a warning that names it, and the others are loaded, so there is no fallback to the
// previous copy and no backup of the text.
TEST_F(Profile, MemberOfWrongTypeKeepsItsDefaultAndTheRestLoads) {
    eng::Json::Value j = StoredProfile();
    // A text where a number belongs and, two lines down, a number where an array belongs; gem
    // between them is valid and has to arrive as 42.
    j["gold"] = "lots";
    j["gem"] = 42;
    j["winSequence"] = 7;
    eng::Prefs::SetString(DataManager::kPrefKeyPlayerData, eng::Json::DumpValue(j));
    Launch();
    EXPECT_TRUE(app->LogContains("gold", eng::Log::Level::Warning));
    EXPECT_EQ(p->gold, 0);
    EXPECT_EQ(p->gem, 42);
    EXPECT_EQ(p->winSequence, (std::array<bool, 5>{false, false, true, true, true}));
    EXPECT_FALSE(eng::Prefs::HasKey(DataManager::kPrefKeyPlayerDataUnreadable));
}

// ---------------------------------------------------------------- load completion

// ---------------------------------------------------------------- tags

TEST_F(Profile, ValueTags) {
    const std::string rating = KSConfig::TAG_GAME_RATING();
    EXPECT_EQ(rating, "GAME_RATED_Android");
    p->SetPersistentTagValue(rating, "4");
    // Setting the same value twice must leave a single entry. A value tag is one string in the
    // list, key and value joined by a tilde, here "GAME_RATED_Android~4".
    p->SetPersistentTagValue(rating, "4");
    EXPECT_EQ(std::count(p->tagsPersistent.begin(), p->tagsPersistent.end(), rating + "~4"), 1);
    EXPECT_EQ(p->tagsPersistent.back(), rating + "~4");

    // valueOnly chooses between the part after the tilde and the whole tag; retNull chooses
    // between nullopt and an empty text when the key has no value tag.
    struct Case { const char* key; bool valueOnly; bool retNull; std::optional<std::string> want; };
    // The value itself contains the separator, and reading it back gives just "a": the value ends
    // at the next tilde. Values with a tilde in them therefore do not survive.
    p->SetVolatileTagValue("multi", "a~b");
    const Case cases[] = {
        {"missing", true, true, std::nullopt}, {"missing", true, false, ""},
        {"FirstLaunch", false, true, std::nullopt},  // a plain tag is not a value tag
        {"GAME_RATED_Android", true, true, "4"}, {"GAME_RATED_Android", false, true, "GAME_RATED_Android~4"},
    };
    for (const Case& c : cases) EXPECT_EQ(p->GetPersistentValueTag(c.key, c.valueOnly, c.retNull), c.want) << c.key;
    EXPECT_EQ(p->GetVolatileValueTag("multi", true, true), "a");
    // Volatile and persistent tags are separate lists, and a lookup in one does not fall through
    // to the other.
    EXPECT_EQ(p->GetPersistentValueTag("multi", true, true), std::nullopt);

    dm->StorePlayerData(true);
    Launch();
    // The flag is worked out again at launch from the stored rating: 4 sets it, and after the
    // value is changed to 3 the next launch leaves it clear. The volatile tags are gone after the
    // restart.
    EXPECT_TRUE(dm->didShowRatingPrompt);
    EXPECT_TRUE(dm->tagsVolatile.empty());
    p->SetPersistentTagValue(rating, "3");
    dm->StorePlayerData(true);
    Launch();
    EXPECT_FALSE(dm->didShowRatingPrompt);
}

// ---------------------------------------------------------------- lives

TEST_F(Profile, LifeTimerRefillsAndCatchesUp) {
    // Three lives used at once from full come back 300, 1200 and 3000 s later.
    struct Case { double at; int life; int countdown; };
    // Columns are seconds since the lives were used, lives then, and seconds to the next refill,
    // with -1 once they are full. The waits are 300, 900 and 1800 s, which add up to refills at
    // 300, 1200 and 3000. Each refill is checked one second before it is due and at the exact
    // second.
    const Case steps[] = {{299, 2, 1}, {300, 3, 900}, {1199, 3, 1}, {1200, 4, 1800}, {2999, 4, 1}, {3000, 5, -1}};
    const DateTime start = eng::Clock::Now();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(p->ConsumeLifeToPlay(1));
    EXPECT_EQ(p->life, 2);
    for (const Case& c : steps) {
        // Set from the fixed start instead of advanced step by step, so each row stands for an
        // absolute moment and no error can build up.
        eng::Clock::SetFixed(start.AddSeconds(c.at));
        EXPECT_EQ(p->UpdateLifeStatusAndGetTimerValue(), c.countdown) << "at " << c.at;
        EXPECT_EQ(p->life, c.life) << "at " << c.at;
    }

    // Closed for a long time: one status update catches up on every refill.
    eng::Clock::SetFixed(start.AddSeconds(3600));
    // Five lives less four leaves one. The launch 20000 s later must have filled them all by
    // itself, because life is read below without another status update.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(p->ConsumeLifeToPlay(1));
    dm->StorePlayerData(true);
    Launch(start.AddSeconds(3600 + 20000));
    EXPECT_EQ(p->life, 5);
    EXPECT_EQ(p->lifeTimerCount, -1);
    // Asking for 6 is refused even with full lives, since the maximum is 5.
    EXPECT_FALSE(p->ConsumeLifeToPlay(6));
}

// Follows a timed purchase of unlimited lives from start to end. While it runs, life holds the
// marker -1 instead of a count, so code that does arithmetic on life has to test for the marker
// first.
TEST_F(Profile, UnlimitedLives) {
    const int64_t now = ProfileDate::NowUtcMs();
    // For this item the amount is a duration in seconds, and the return value is the -1 marker,
    // not a new total.
    EXPECT_EQ(p->CurrencyAdd(T::LIFE_INFINITE, 3600), -1);
    int64_t end = 0;
    // While lives are unlimited this date holds the end of the period, not a past event: now plus
    // 3600 s.
    ASSERT_TRUE(ProfileDate::Parse(p->lifeLastEventDateTimeStr, end));
    EXPECT_EQ(end, now + 3600 * 1000);
    // Adding a life must leave the marker alone; -1 plus 1 would turn unlimited lives into none.
    EXPECT_EQ(p->CurrencyAdd(T::LIFE, 1), -1);
    EXPECT_EQ(p->GetCurrencyQty(T::LIFE), -1);
    EXPECT_TRUE(p->HasLifeToPlay(3));
    EXPECT_TRUE(p->ConsumeLifeToPlay(1));
    EXPECT_EQ(p->life, -1);
    EXPECT_TRUE(dm->HasEnergyToPlay(1));
    // At 3599 of 3600 s the timer shows 1 and the marker still stands. One second later the timer
    // also returns -1, but there it means that the lives are full, so life has to be read to tell
    // the states apart.
    Wait(3599);
    EXPECT_EQ(p->UpdateLifeStatusAndGetTimerValue(), 1);
    EXPECT_EQ(p->life, -1);
    Wait(1);  // they last exactly as long as was bought, then the lives are full
    EXPECT_EQ(p->UpdateLifeStatusAndGetTimerValue(), -1);
    EXPECT_EQ(p->life, 5);
    int64_t restart = 0;  // the refill clock restarts at the end instant
    ASSERT_TRUE(ProfileDate::Parse(p->lifeLastEventDateTimeStr, restart));
    EXPECT_EQ(restart, end);
}

TEST_F(Profile, LoadDateParamsFillsMissingOrUnreadableDates) {
    // A fresh profile launched on 5 January 2026 at 10:00.
    const int64_t yesterday = ProfileDate::WallToUtcMs(DateTime::FromParts(2026, 1, 4, 0, 0, 0));
    // Fifty days back from 5 January: 5 days to 31 December, 31 more to 30 November and 14 more to
    // 16 November, taken at midnight.
    const int64_t fiftyDaysAgo = ProfileDate::WallToUtcMs(DateTime::FromParts(2025, 11, 16, 0, 0, 0));
    // Dates are compared as instants, so the offset they were written with does not matter.
    // Starting from -1 keeps a failed parse from passing as a real moment.
    const auto instant = [](const std::string& text) {
        int64_t t = -1;
        EXPECT_TRUE(ProfileDate::Parse(text, t)) << text;
        return t;
    };
    EXPECT_EQ(instant(p->dtLoginBonusClaimedStr), yesterday);
    EXPECT_EQ(instant(p->dtLastCombatStr), fiftyDaysAgo);
    // The span is about 50 days and 10 hours, roughly 4,356,000,000 ms, which is more digits than
    // a float holds exactly; hence the comparison with a tolerance.
    EXPECT_FLOAT_EQ(p->SecondsSinceLastCombat(), static_cast<float>(ProfileDate::NowUtcMs() - fiftyDaysAgo) / 1000.f);
    EXPECT_TRUE(p->dtPreviousLoginStr.empty());
    EXPECT_TRUE(p->IsFirstLoginOfDay());

    // One hour after yesterday's midnight, so a date that was kept cannot be mistaken for the
    // default that replaces an unreadable one.
    const std::string kept = ProfileDate::ToText(yesterday + 3600 * 1000);
    struct Case { const char* stored; bool keep; };
    const Case cases[] = {{"", false}, {"soon", false}, {nullptr, true}};  // nullptr: a readable date
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : kept.c_str());
        eng::Json::Value j = StoredProfile();
        const std::string text = c.stored ? c.stored : kept;
        // The same text goes into four dates whose defaults differ: yesterday for the login bonus,
        // fifty days ago for the last combat, and the moment of launch for registration and the
        // life timer.
        for (const char* k : {"dtRegistrationStr", "dtLoginBonusClaimedStr", "dtLastCombatStr", "lifeLastEventDateTimeStr"})
            j[k] = text;
        eng::Prefs::SetString(DataManager::kPrefKeyPlayerData, eng::Json::DumpValue(j));
        Launch();
        EXPECT_EQ(instant(p->dtLoginBonusClaimedStr), c.keep ? instant(kept) : yesterday);
        EXPECT_EQ(instant(p->dtLastCombatStr), c.keep ? instant(kept) : fiftyDaysAgo);
        EXPECT_EQ(instant(p->dtRegistrationStr), c.keep ? instant(kept) : ProfileDate::NowUtcMs());
        EXPECT_EQ(instant(p->lifeLastEventDateTimeStr), c.keep ? instant(kept) : ProfileDate::NowUtcMs());
    }
}

TEST(ProfileDates, TextIsIsoWithOffsetAndReadsBack) {
    eng::TestDriver app;
    struct Case { const char* text; bool ok; };
    // Accepted are ISO text with an offset or Z, ISO text without an offset, and the
    // month/day/year form with slashes. Month 13 and the cut-off offset "+1" are refused, not
    // adjusted or ignored.
    const Case cases[] = {{"2026-12-23T19:30:00.123+01:00", true}, {"2026-12-23T18:30:00.123Z", true},
                          {"12/23/2026 19:30:00", true}, {"2026-12-23T19:30:00", true},
                          {"2026-13-01T00:00:00.000+00:00", false}, {"yesterday", false}, {"", false},
                          {"2026-12-23T19:30:00.123+1", false}};
    for (const Case& c : cases) {
        int64_t t = 0;
        EXPECT_EQ(ProfileDate::Parse(c.text, t), c.ok) << c.text;
    }
    int64_t a = 0, b = 0;
    // 19:30 at one hour ahead of UTC is 18:30 UTC, so both texts must give the same number of
    // milliseconds.
    ASSERT_TRUE(ProfileDate::Parse("2026-12-23T19:30:00.123+01:00", a));
    ASSERT_TRUE(ProfileDate::Parse("2026-12-23T18:30:00.123Z", b));
    EXPECT_EQ(a, b);
    ASSERT_TRUE(ProfileDate::Parse(ProfileDate::ToText(a), b));
    EXPECT_EQ(a, b);
    const std::string now = ProfileDate::NowText();
    // 10 characters of date, the T, 8 of time, the point, 3 of milliseconds and 6 of offset make
    // 29, which puts the T at index 10 and the point at 19.
    EXPECT_EQ(now.size(), 29u) << now;
    EXPECT_EQ(now[10], 'T');
    EXPECT_EQ(now[19], '.');
}

// Shows that the life timer counts elapsed time and not the difference between wall clocks. It
// changes the time zone of the whole process and has to put it back before other tests run.
TEST(ProfileDates, LifeTimerSpansADaylightSavingChange) {
    const char* old = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards old is
    // used just to tell whether the variable was set.
    const std::string saved = old ? old : "";
    // A POSIX rule, in which -1 means one hour ahead of UTC. Summer time runs from the last Sunday
    // in March to the last Sunday in October at 03:00. Spelling the rule out avoids depending on
    // an installed time zone database.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    {
        // The inner block ends the driver and then the folder while the test's zone is still in
        // force. The folder is declared first, so it is destroyed last and outlives the driver
        // that uses it.
        DataDir dir;
        // 01:58 CET; clocks jump from 02:00 to 03:00 on 29 March 2026.
        eng::TestDriver app(At(dir.path, DateTime::FromParts(2026, 3, 29, 1, 58, 0)));
        PlayerData* p = DataManager::Instance()->GetPlayerData();
        ASSERT_TRUE(p->ConsumeLifeToPlay(1));
        EXPECT_NE(p->lifeLastEventDateTimeStr.find("+01:00"), std::string::npos) << p->lifeLastEventDateTimeStr;
        eng::Clock::SetFixed(DateTime::FromParts(2026, 3, 29, 3, 2, 0));  // 4 real minutes later
        // Two minutes up to 02:00 and two more from 03:00 make 240 s, leaving 60 of the 300. The
        // wall clocks differ by 64 minutes, which would wrongly have refilled the life already.
        EXPECT_EQ(p->UpdateLifeStatusAndGetTimerValue(), 60);
        EXPECT_EQ(p->life, 4);
        eng::Clock::SetFixed(DateTime::FromParts(2026, 3, 29, 3, 3, 0));
        EXPECT_EQ(p->UpdateLifeStatusAndGetTimerValue(), -1);
        EXPECT_EQ(p->life, 5);
    }
    // A variable that was not set before is removed again, not left behind as an empty one.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

// ---------------------------------------------------------------- stars, rewards, levels

TEST_F(Profile, ConsumeEnergyToPlayResetsTheMatchStatistics) {
    struct Case { int life; bool played; int lifeAfter; };
    const Case cases[] = {{5, true, 4}, {0, false, 0}};  // with none left the statistics are reset all the same
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life);
        p->life = c.life;
        // Restarts the refill timer now, so that no refill falls due during the case and changes
        // the life count just set.
        p->lifeLastEventDateTimeStr = ProfileDate::NowText();
        // The counters are seeded with nonzero values, so that the zero sum below proves a reset
        // and not merely a fresh record.
        dm->lastPlayData = {120, 9, 3, 4, 1, 2, 5, {{T::GOLD, 30}}};
        EXPECT_EQ(dm->ConsumeEnergyToPlay(1), c.played);
        EXPECT_EQ(p->life, c.lifeAfter);
        const DataManager::LastPlayData& d = dm->lastPlayData;
        EXPECT_EQ(d.countPlay + d.countTokenKills + d.countAllClear + d.countLuckyBonus + d.countHighestCombo, 0);
        EXPECT_TRUE(d.InGameCollection.empty());
        EXPECT_EQ(d.score, 120);  // score and turn belong to the match that starts
        EXPECT_EQ(d.turn, 9);
    }
}

TEST_F(Profile, SetGameThemeByCategory) {
    using Field = Collectable::Type PlayerData::*;
    // The six selections as pointers to members, so one loop can check both the field that should
    // change and those that must not.
    const Field all[] = {&PlayerData::selectedLudoBoard, &PlayerData::selectedSnLBoard, &PlayerData::selectedLudoToken,
                         &PlayerData::selectedLudoDice, &PlayerData::selectedLudoBG, &PlayerData::selectedSnLBG};
    struct Case { T item; std::vector<Field> fields; };
    const Case cases[] = {
        {T::LdBd_Modern, {&PlayerData::selectedLudoBoard}},
        {T::SnLBd_ZigZag_1, {&PlayerData::selectedSnLBoard}},
        {T::Tokn_1, {&PlayerData::selectedLudoToken}},
        {T::Dice_Dark, {&PlayerData::selectedLudoDice}},
        {T::BkGd_Garden, {&PlayerData::selectedLudoBG, &PlayerData::selectedSnLBG}},  // both backgrounds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Collectable::TypeName(c.item));
        std::vector<T> before;
        // Taken anew for each case, since the selections made by earlier rows stay in the profile.
        for (Field f : all) before.push_back(p->*f);
        EXPECT_FALSE(p->SetGameTheme(c.item));  // not owned
        p->CurrencyAdd(c.item, 1);
        EXPECT_TRUE(p->SetGameTheme(c.item));
        for (size_t i = 0; i < std::size(all); ++i) {
            const bool chosen = std::find(c.fields.begin(), c.fields.end(), all[i]) != c.fields.end();
            EXPECT_EQ(p->*all[i], chosen ? c.item : before[i]) << "field " << i;
        }
    }
    // Gold is now owned, so the refusal comes from its category and not from the ownership check
    // seen above.
    p->CurrencyAdd(T::GOLD, 100);
    EXPECT_FALSE(p->SetGameTheme(T::GOLD));  // not a theme category
}

// ---------------------------------------------------------------- results

TEST_F(Profile, ResultTallies) {
    struct Case { GameMode mode; bool bot; int pos; int winBot, pos0, pos1, lossBot, loss; int keeperPos0, keeperPos1, keeperLoss; };
    // Position 0 is a win, 1 second place, -1 a loss, and 3 counts nowhere. Against bots a win
    // goes to winBot, not pos0, and second place is counted by the record keeper alone; against
    // friends the profile's pos0, pos1 and loss are used. The keeper's own tallies do not make
    // that distinction.
    const Case cases[] = {
        {GameMode::Ludo, true, 0, 1, 0, 0, 0, 0, 1, 0, 0},
        {GameMode::Ludo, true, 1, 0, 0, 0, 0, 0, 0, 1, 0},
        {GameMode::Ludo, false, 1, 0, 0, 1, 0, 0, 0, 1, 0},
        {GameMode::SnL, true, -1, 0, 0, 0, 1, 0, 0, 0, 1},
        {GameMode::SnL, false, 0, 0, 1, 0, 0, 0, 1, 0, 0},
        {GameMode::Ludo, false, -1, 0, 0, 0, 0, 1, 0, 0, 1},
        {GameMode::Ludo, true, 3, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " bot " << c.bot << " pos " << c.pos);
        // Each row begins with the profile as stored. The previous row's tally was never saved, so
        // the relaunch drops it and the expected numbers need not add up from row to row.
        Launch();
        HomeOptions::gameMode = c.mode;
        HomeOptions::isBotGame = c.bot;
        // A friend id of -1 means the result belongs to the player. HomeOptions, set just before,
        // decides which of the four records receives it.
        p->UpdateResultStat(c.pos, -1, 0);
        const GameResultRecord& k = p->GetCurRecordKeeper();
        // Compares addresses, not contents: the keeper must be the very record inside the profile,
        // as a tally made on a copy would be lost.
        EXPECT_EQ(&k, c.mode == GameMode::SnL ? (c.bot ? &p->snlResultsVsBot : &p->snlResultsVsFriend)
                                              : (c.bot ? &p->ludoResultsVsBot : &p->ludoResultsVsFriend));
        EXPECT_EQ(p->winBot, c.winBot);
        EXPECT_EQ(p->pos0, c.pos0);
        EXPECT_EQ(p->pos1, c.pos1);
        EXPECT_EQ(p->lossBot, c.lossBot);
        EXPECT_EQ(p->loss, c.loss);
        EXPECT_EQ(k.pos0, c.keeperPos0);
        EXPECT_EQ(k.pos1, c.keeperPos1);
        EXPECT_EQ(k.loss, c.keeperLoss);
    }
    // A friend's result touches only that friend; an unknown friend changes nothing.
    HomeOptions::isBotGame = false;
    p->UpdateResultStat(2, 3, 5);
    EXPECT_EQ(p->friends[3].pos2, 1);
    EXPECT_EQ(p->friends[3].capturesInGame.at(5), 1);
    EXPECT_EQ(p->pos2, 0);
    // The whole profile is serialized before and after, so that a stray change in any stored
    // member shows, not just one in the friends list.
    const std::string before = eng::Json::Dump(*p);
    p->UpdateResultStat(0, 99, 1);
    EXPECT_EQ(eng::Json::Dump(*p), before);
}

// The histogram maps a capture count to a number of games, and the query adds up the games in an
// inclusive range. Asking before the first game is allowed and gives 0.
TEST(ProfileRecords, CaptureBuckets) {
    GameResultRecord r;
    EXPECT_EQ(r.GetCountOfGamesWithCaptures(1, 3), 0);  // no histogram yet
    // Ten games whose captures add up to 98, with 3 appearing twice to show that a repeated count
    // raises its bucket and does not replace it.
    for (int n : {1, 3, 3, 4, 6, 7, 9, 10, 15, 40}) r.AddCapturesForLastGame(n);
    EXPECT_EQ(r.captures, 98);
    struct Case { int minCap, maxCap, games; };
    // A maximum of -1 leaves the range open at the top: from 10 on it finds 10, 15 and 40. A range
    // of 4 to 3 is empty and gives 0, and 3 to 3 finds the two games with exactly 3.
    const Case cases[] = {{1, 3, 3}, {4, 6, 2}, {7, 9, 2}, {10, -1, 3}, {4, 3, 0}, {0, -1, 10}, {3, 3, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(r.GetCountOfGamesWithCaptures(c.minCap, c.maxCap), c.games) << c.minCap << ".." << c.maxCap;
}

// The five default friends leave room for 16 more, with ids 5 to 20. The other 14 calls change
// nothing and still return 0, so the return value does not tell a caller whether the friend was
// added.
TEST_F(Profile, FriendsListEndsAt21) {
    for (int i = 0; i < 30; ++i) EXPECT_EQ(p->FriendAdd(std::string("F").append(std::to_string(i)), i % 8), 0);
    EXPECT_EQ(p->friends.size(), 21u);
    EXPECT_EQ(p->friends.back().id, 20);
    p->FriendEdit(6, "Renamed", 2);
    EXPECT_EQ(p->FriendGet(6)->name, "Renamed");
    EXPECT_EQ(p->FriendGet(99), nullptr);
    EXPECT_NE(p->FriendIconGet(6), nullptr);
    EXPECT_EQ(p->FriendIconGet(99), nullptr);
    p->FriendEdit(7, "Bad icon", 8);  // eight avatars: index 8 is outside
    EXPECT_EQ(p->FriendIconGet(7), nullptr);
    p->iconID = -1;
    EXPECT_EQ(p->IconGet(), nullptr);
}

// ---------------------------------------------------------------- challenges

// ---------------------------------------------------------------- service

TEST_F(Profile, TimerListenersAreRegisteredOnce) {
    // Registering the same name twice must not double the calls. Three seconds may hold three or
    // four ticks depending on where the step begins, while a doubled listener would reach at least
    // six.
    int calls = 0;
    dm->TimerSecondListenerAdd("probe", [&] { ++calls; });
    dm->TimerSecondListenerAdd("probe", [&] { ++calls; });
    app->Step(3.0);
    EXPECT_GE(calls, 3);
    EXPECT_LE(calls, 4);
    dm->TimerSecondListenerRemove("probe");
    const int after = calls;
    app->Step(2.0);
    EXPECT_EQ(calls, after);

    std::vector<std::string> heard;
    dm->BroadcastListenerAdd("ear", [&](const std::string& m, DataManager::BroadcastSourceType, int32_t id) {
        heard.push_back(m + std::to_string(id));
    });
    dm->BroadcastListenerAdd("ear", [&](const std::string& m, DataManager::BroadcastSourceType, int32_t id) {
        heard.push_back(m + std::to_string(id));
    });
    dm->Broadcast("hello", DataManager::BroadcastSourceType::Screen, 7);
    // A single entry, although the name was registered twice; the text is the message followed by
    // the id that was sent with it.
    EXPECT_EQ(heard, std::vector<std::string>{"hello7"});
}

// ---------------------------------------------------------------- configuration

TEST(ProfileConfig, ShippedAssetsAreComplete) {
    // Loads the real configuration instead of test data, so a missing row, text or picture in the
    // assets fails here and not on a player's screen.
    eng::TestDriver app;
    DataManager* dm = DataManager::Instance();
    EXPECT_FALSE(app.LogContains("", eng::Log::Level::Warning)) << "loading the shipped assets warned";
    const GlobalData& g = dm->globalData;
    EXPECT_EQ(g.lifeMax, 5);
    EXPECT_EQ(g.lifeSpawnBaseTime, 300);
    ASSERT_EQ(g.bots.size(), 4u);  // one for every seat of a four-bot match
    EXPECT_EQ(g.bots[2].name, "TANACOR");
    EXPECT_EQ(g.dailyRewardInitial.size(), 7u);
    for (auto* rw : {&g.dailyRewardRW1, &g.dailyRewardRW2, &g.dailyRewardRW3, &g.dailyRewardRW4}) EXPECT_EQ(rw->size(), 7u);
    // Far beyond what a player can earn: 15 XP a win, a win a minute, every day for ten years.
    EXPECT_GT(g.playerLevelData.back().xpRequired, 15 * 60 * 24 * 365 / 10);
    // The listed challenge types must each appear at least once among the daily challenges.
    for (auto type : {Challenge::Type::LOGIN_COUNT, Challenge::Type::PLAY_COUNT, Challenge::Type::PLAY_WIN_COUNT,
                      Challenge::Type::TOKEN_KILLS, Challenge::Type::PLAY_COUNT_BOT, Challenge::Type::PLAY_COUNT_LOCAL,
                      Challenge::Type::WATCH_AD, Challenge::Type::SPIN_WHEEL, Challenge::Type::OPEN_LOOTBOX,
                      Challenge::Type::GET_DICE_6})
        EXPECT_TRUE(std::any_of(g.challengeDaily.begin(), g.challengeDaily.end(),
                                [&](const ChallengeDetail& c) { return c.type == type; }))
            << static_cast<int>(type);

    using Cat = Collectable::Category;
    for (T type : Collectable::AllTypes()) {
        if (type == T::NONE) continue;
        const CollectableData* row = dm->uiData.GetCollectableData(type);
        // An assertion that stops the test, because the row is dereferenced in the lines that
        // follow.
        ASSERT_NE(row, nullptr) << Collectable::TypeName(type);
        const int v = static_cast<int>(type);
        // Starts as the row's own category, so an id below 500 that is not listed as primary
        // passes with whatever it has. For the others the ranges are tried from the top down: 7000
        // is below 13000 and 10000, reaches 6500 and must be a dice.
        Cat want = row->category;
        if (v >= 13000) want = Cat::SnL_BOARD;
        else if (v >= 10000) want = Cat::LUDO_BG;
        else if (v >= 6500) want = Cat::DICE;
        else if (v >= 3500) want = Cat::TOKEN;
        else if (v >= 500) want = Cat::LUDO_BOARD;
        if (type == T::GOLD || type == T::GEMS || type == T::LIFE || type == T::XP || type == T::STAR) want = Cat::PRIMARY;
        EXPECT_EQ(row->category, want) << Collectable::TypeName(type);
        EXPECT_FALSE(Localization::GetCurrencyName(type).empty()) << Collectable::TypeName(type);
        if (v >= 500) {  // every theme item can be bought
            // Just the first reward of a store item counts here; a theme item sold solely as a
            // later part of a bundle would fail.
            EXPECT_TRUE(std::any_of(g.storeItems.begin(), g.storeItems.end(), [&](const StoreItem& s) {
                return !s.rewards.empty() && s.rewards[0].Item == type;
            })) << Collectable::TypeName(type);
        }
    }
    // Every picture the configuration names exists, is a usable SVG and rasterises.
    std::vector<std::string> pictures;
    for (const StoreItem& item : g.storeItems) pictures.push_back(item.thumbnailAddress);
    for (const RankingData& rank : g.rankDataOffline) pictures.push_back(rank.icon);
    EXPECT_EQ(pictures.size(), g.storeItems.size() + g.rankDataOffline.size());
    std::vector<eng::SpritePtr> loaded;
    // Each picture is loaded and also shown by an image in a scene, and a frame is run before the
    // flags are read, so that a picture which loads but cannot be drawn is caught too. The names
    // and the loaded sprites share one index.
    eng::Templates::Build("Pictures", nullptr, [&](eng::Node& root) {
        for (const std::string& name : pictures) {
            loaded.push_back(eng::Sprite::Load(name));
            eng::Node* n = root.CreateChild(name);
            n->SetSizeDelta({96, 96});
            n->AddComponent<eng::Image>(name);
        }
    });
    app.Frame();
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_FALSE(pictures[i].empty()) << i;
        EXPECT_FALSE(loaded[i]->placeholder) << pictures[i];
        EXPECT_TRUE(loaded[i]->isSvg) << pictures[i];
        EXPECT_FALSE(loaded[i]->rasterFailed) << pictures[i];
    }
    EXPECT_EQ(dm->gameAssetData.avatars.size(), 8u);
    EXPECT_EQ(dm->gameAssetData.botAvatars.size(), 4u);  // one for each shipped bot
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(dm->gameAssetData.Avatar(i)->placeholder) << i;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(dm->gameAssetData.BotAvatar(i)->placeholder) << i;
    // Looks at the log again, now for warnings that came from the pictures and avatars after the
    // first check.
    EXPECT_FALSE(app.LogContains("", eng::Log::Level::Warning));
}

TEST(ProfileConfig, LocalizationAndSettings) {
    eng::TestDriver app;
    // The text comes back with its {0} placeholder unfilled; putting in the currency name is left
    // to the caller.
    EXPECT_EQ(Localization::GetString("NOT_ENOUGH_CURRENCY"), "Not enough {0}!");
    EXPECT_EQ(Localization::GetCurrencyName(T::GOLD), "Gold");
    EXPECT_EQ(Localization::GetCurrencyDesc(T::GOLD), "Coins to spend in the store and on the island.");
    EXPECT_EQ(Localization::GetCurrencyDesc(T::NONE), "");  // no display row: no text, and no key looked up
    EXPECT_EQ(Localization::GetCurrencyName(T::NONE), "");
    // Has to stand before the lookup of NO_SUCH_KEY, which writes this very error on purpose.
    EXPECT_FALSE(app.LogContains("LocalizedText Key Not Found", eng::Log::Level::Error));
    EXPECT_EQ(Localization::GetString("NO_SUCH_KEY"), "");
    EXPECT_TRUE(app.LogContains("LocalizedText Key Not Found : NO_SUCH_KEY", eng::Log::Level::Error));

    struct Case { KSConfig::ReleaseType type; bool prod; bool log; const char* path; };
    // ProductionQA shares the live path and the production flag but still logs, so the flag alone
    // does not tell whether logging is on.
    const Case cases[] = {{KSConfig::ReleaseType::Production, true, false, "/ludoZarva/LIVE/API"},
                          {KSConfig::ReleaseType::ProductionQA, true, true, "/ludoZarva/LIVE/API"},
                          {KSConfig::ReleaseType::QA, false, true, "/ludoZarva/QA/api"},
                          {KSConfig::ReleaseType::Dev, false, true, "/ludoZarva/Dev/API"}};
    for (const Case& c : cases) {
        KSConfig::releaseType = c.type;
        EXPECT_EQ(KSConfig::hasProductionEnvFlag(), c.prod);
        EXPECT_EQ(KSConfig::showLog(), c.log);
        const std::string url = KSConfig::BASE_URL();
        // Compares just the end of the URL and leaves the host open. A URL shorter than the path
        // would make the start position wrap around and substr throw.
        EXPECT_EQ(url.substr(url.size() - std::string(c.path).size()), c.path);
    }
    // The release type is shared by the whole process; without this line the loop's last value,
    // Dev, would stay in force for later tests.
    KSConfig::releaseType = KSConfig::ReleaseType::Production;
    EXPECT_EQ(KSConfig::GetSystemLanguageLetter("English"), "us");
    EXPECT_EQ(KSConfig::GetSystemLanguageLetter("Japanese"), "jp");
    // An unknown language falls back to "us" instead of failing.
    EXPECT_EQ(KSConfig::GetSystemLanguageLetter("Klingon"), "us");
    EXPECT_EQ(KSConfig::VolumeMusic(), 1.f);
    // 0.25 has an exact binary form, so comparing floats for equality is sound here.
    KSConfig::SetVolumeMusic(0.25f);
    EXPECT_EQ(KSConfig::VolumeMusic(), 0.25f);
}

TEST(ProfileRecords, StageIdIsAnOrderedValue) {
    // The group is compared first and the second number just breaks ties: {0, 5} comes before {1,
    // 0} although 5 is greater than 0. The four operators are checked against each other, so that
    // changing one alone is noticed.
    struct Case { StageID a, b; bool less, equal; };
    const Case cases[] = {{{0, 5}, {1, 0}, true, false}, {{1, 2}, {1, 2}, false, true},
                          {{1, 3}, {1, 2}, false, false}, {{-1, -1}, {0, 0}, true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a >= c.b, !c.less);
        EXPECT_EQ(c.a <= c.b, c.less || c.equal);
    }
    // Create with one argument sets both numbers to it, and Equals with one argument asks whether
    // both have that value.
    EXPECT_TRUE(StageID::Create(-1).Equals(-1));
    // The expected 5 equals 6 XOR 3, in binary 110 and 011 giving 101.
    EXPECT_EQ(StageID(6, 3).Hash(), 5);
    StageID s = StageID::Create(2, 4);
    StageID copy = StageID::Copy(s);
    s.SetBoth(9);
    EXPECT_EQ(copy, StageID(2, 4));  // a copy never aliases
    copy.CopyValues(s);
    EXPECT_EQ(copy, StageID(9, 9));
}
