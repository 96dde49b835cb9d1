// Profile values at the edges of their range: sums that would overflow int32_t, stored values out
// of range, and what the load says about members it could not read.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"
#include "profile/DataManager.h"
#include "profile/HomeOptions.h"
#include "profile/ProfileDate.h"
#include "tests/profile/ProfileFixture.h"

using T = Collectable::Type;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

using ProfileValues = ProfileFixture;

// Warnings captured since the last ClearCapture whose text holds `fragment`.
int WarningsWith(const std::string& fragment) {
    int n = 0;
    // Levels at or above Warning count, so a more severe entry holding the fragment adds to the
    // total too. The match is a plain substring search: "life" is also found in a message naming
    // lifeRespawnTimeMultiplier, so a test that expects exactly one hit needs the related members
    // to stay quiet.
    for (const eng::Log::Entry& e : eng::Log::Captured())
        if (e.level >= eng::Log::Level::Warning && e.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace

// ---------------------------------------------------------------- sums at the maximum

TEST_F(ProfileValues, AdditionsStopAtTheMaximumWithOneWarning) {
    // The pointer to member lets one loop cover the plain counters and the inventory. With a null
    // field the starting amount is set up through CurrencyAdd instead.
    const struct Case {
        const char* name;
        T item;
        int32_t PlayerData::*field;  // null: an inventory entry
    } cases[] = {
        {"gold", T::GOLD, &PlayerData::gold},
        {"gem", T::GEMS, &PlayerData::gem},
        {"xp", T::XP, &PlayerData::xp},
        {"trophies", T::TROPHIES, &PlayerData::trophies},
        {"life", T::LIFE, &PlayerData::life},
        {"inventory", T::LOOTBOX_SMALL, nullptr},
        {"inventory", T::Wood, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Collectable::TypeName(c.item));
        // An inventory entry is topped up by the difference, so the start is right even if some
        // are already owned. Owning 1, the call adds 2147483644 and arrives at 2147483645.
        if (c.field) p->*c.field = kMax - 2;
        else p->CurrencyAdd(c.item, kMax - 2 - p->GetCurrencyQty(c.item));
        ASSERT_EQ(p->GetCurrencyQty(c.item), kMax - 2);
        // Cleared after the set-up, so the count below belongs to the one addition that goes too
        // far.
        eng::Log::ClearCapture();
        // 2147483645 + 10 would be 2147483655, past the largest int32_t. The quantity stops at
        // 2147483647, and the call returns the quantity reached rather than the amount asked for.
        EXPECT_EQ(p->CurrencyAdd(c.item, 10), kMax);
        EXPECT_EQ(p->GetCurrencyQty(c.item), kMax);
        // Read before the list addition below, which runs past the maximum a second time
        // (2147483646 + 2147483647).
        EXPECT_EQ(WarningsWith("does not fit"), 1);
        // A deduction afterwards counts down from the maximum.
        EXPECT_EQ(p->CurrencyDeduct(c.item, 1), kMax - 1);
        // A list of rewards takes the same path.
        p->CurrencyAdd(std::vector<CollectableQty>{CollectableQty::Create(c.item, kMax)});
        EXPECT_EQ(p->GetCurrencyQty(c.item), kMax);
    }
}

// The smallest int32_t has no positive counterpart, so a deduction done by negating the amount and
// adding it would itself overflow. In exact arithmetic 5 - (-2147483648) is 2147483653, which
// again has to stop at the maximum and be reported once.
TEST_F(ProfileValues, DeductingTheSmallestIntDoesNotOverflow) {
    p->gold = 5;
    eng::Log::ClearCapture();
    EXPECT_EQ(p->CurrencyDeduct(T::GOLD, std::numeric_limits<int32_t>::min()), kMax);
    EXPECT_EQ(WarningsWith("does not fit"), 1);
}

TEST_F(ProfileValues, TalliesStopAtTheMaximum) {
    // These settings are static and outlive the test, so they are put back at the end. The checks
    // in between are EXPECTs, which carry on after a failure; an ASSERT there would return early
    // and leave the changed settings to later tests.
    const bool wasBotGame = HomeOptions::isBotGame;
    const GameMode wasMode = HomeOptions::gameMode;
    HomeOptions::isBotGame = true;
    HomeOptions::gameMode = GameMode::Ludo;
    // The tally function returns a reference, so the same entry is used to set the counter and to
    // read it back, while the add function goes through the profile's own method. FriendGet(1) is
    // dereferenced directly, so the launched profile has to contain that friend.
    const struct Case {
        const char* name;
        std::function<int32_t&(PlayerData&)> tally;
        std::function<void(PlayerData&)> add;
    } cases[] = {
        {"wins against bots", [](PlayerData& d) -> int32_t& { return d.winBot; }, [](PlayerData& d) { d.UpdateResultStat(0, -1, 0); }},
        {"record's first places", [](PlayerData& d) -> int32_t& { return d.ludoResultsVsBot.pos0; }, [](PlayerData& d) { d.UpdateResultStat(0, -1, 0); }},
        {"losses against bots", [](PlayerData& d) -> int32_t& { return d.lossBot; }, [](PlayerData& d) { d.UpdateResultStat(-1, -1, 0); }},
        {"friend's first places", [](PlayerData& d) -> int32_t& { return d.FriendGet(1)->pos0; }, [](PlayerData& d) { d.UpdateResultStat(0, 1, 0); }},
        {"captures", [](PlayerData& d) -> int32_t& { return d.ludoResultsVsBot.captures; }, [](PlayerData& d) { d.OnGameOver(4); }},
        {"ultimate captures", [](PlayerData& d) -> int32_t& { return d.ultimateCaptureCount; }, [](PlayerData& d) { d.AddUltimateCaptures(2); }},
        {"stars", [](PlayerData& d) -> int32_t& { return d.stars; }, [](PlayerData& d) { d.AddStars(3); }},
        {"lifetime stars", [](PlayerData& d) -> int32_t& { return d.starsLifetime; }, [](PlayerData& d) { d.AddStars(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counters from earlier cases are left at the maximum. The second case therefore calls
        // UpdateResultStat with winBot already full, and that must do no harm either.
        c.tally(*p) = kMax;
        c.add(*p);
        EXPECT_EQ(c.tally(*p), kMax);
    }
    HomeOptions::isBotGame = wasBotGame;
    HomeOptions::gameMode = wasMode;
}

// ---------------------------------------------------------------- the refill wait's growth

TEST_F(ProfileValues, StoredRespawnMultiplierIsBroughtIntoRange) {
    const int32_t base = dm->globalData.lifeSpawnBaseTime;
    const int32_t lifeMax = dm->globalData.lifeMax;
    // The cap is chosen so that the multiplier times the base time times the number of lives still
    // fits an int32_t. With a base of 300 s and 5 lives, for example, it would be 2147483647 /
    // 1500, about 1431655.8. Working in double keeps the product from overflowing and the division
    // from dropping its fraction.
    const float largest = static_cast<float>(static_cast<double>(kMax) / (static_cast<double>(base) * lifeMax));
    // Negative numbers come back as 2, numbers above the cap come back as the cap, and the rest
    // stay without a warning. 1e30 and 3.4e38 are both still finite as floats, so it is the range
    // check that has to catch them.
    const struct Case {
        const char* stored;  // JSON text of the number
        float expected;
        bool warns;
    } cases[] = {
        {"2.5", 2.5f, false},
        {"1.5", 1.5f, false},
        {"-1", 2.f, true},
        {"-0.001", 2.f, true},
        {"1e30", largest, true},
        {"3.4e38", largest, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The value goes into the stored JSON and not into the live profile, because the
        // correction has to happen while the launch loads it.
        eng::Json::Value j = StoredProfile();
        j["lifeRespawnTimeMultiplier"] = eng::Json::Value::parse(c.stored);
        // One life short, its refill due 400 s ago: the launch refills it and starts the next wait.
        j["life"] = lifeMax - 2;
        j["livesSpawned"] = 0;
        j["lifeNextEventDurationInSecs"] = base;
        j["lifeLastEventDateTimeStr"] = ProfileDate::ToText(ProfileDate::NowUtcMs() - 400 * 1000);
        eng::Prefs::SetString(DataManager::kPrefKeyPlayerData, eng::Json::DumpValue(j));
        eng::Log::ClearCapture();
        Launch();
        EXPECT_FLOAT_EQ(p->lifeRespawnTimeMultiplier, c.expected);
        EXPECT_EQ(WarningsWith("lifeRespawnTimeMultiplier"), c.warns ? 1 : 0);
        // Two below the maximum plus one refill leaves lifeMax - 1. A life is still missing, so a
        // further wait is running and its length can be checked below.
        EXPECT_EQ(p->life, lifeMax - 1);
        // The product is formed in double and cut to whole seconds, so a base of 300 s at 2.5
        // gives 750. For the capped cases it is about kMax / lifeMax, which the cast can hold.
        const double wait = static_cast<double>(c.expected) * base;
        EXPECT_EQ(p->lifeNextEventDurationInSecs, static_cast<int32_t>(wait));
        EXPECT_GE(p->lifeNextEventDurationInSecs, 0);
    }
}

TEST_F(ProfileValues, RespawnMultiplierThatIsNotFiniteTakesTheDefault) {
    // JSON has no text for these; they can only come from arithmetic on the profile.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        // Comparisons with NaN are false, so checks for "below zero" and "above the cap" would
        // both let it pass. Infinity is treated differently from a large finite number: it takes
        // the default, whereas 1e30 above takes the cap.
        SCOPED_TRACE(bad);
        p->lifeRespawnTimeMultiplier = bad;
        eng::Log::ClearCapture();
        EXPECT_EQ(p->BringIntoRange(), 1);
        EXPECT_EQ(p->lifeRespawnTimeMultiplier, PlayerData::kDefaultLifeRespawnTimeMultiplier);
        EXPECT_EQ(WarningsWith("lifeRespawnTimeMultiplier"), 1);
    }
}

// ---------------------------------------------------------------- stored values out of range

TEST_F(ProfileValues, StoredValuesOutOfRangeAreBroughtIntoRangeWithOneWarningEach) {
    const int32_t lifeMax = dm->globalData.lifeMax;
    // The repaired dates are compared with this value exactly, so the clock has to read the same
    // here and during the launches below.
    const int64_t now = ProfileDate::NowUtcMs();
    // Text that does not parse gives -1, so a check for at least 0 means "is a readable date".
    const auto instant = [](const std::string& text) {
        int64_t t = -1;
        return ProfileDate::Parse(text, t) ? t : int64_t(-1);
    };
    // The stored column is JSON text, which is why the date strings carry their own quotes inside
    // the raw literals. For the inventory the warning names the item kind and not the member. The
    // 99 lives are out of range as long as lifeMax is lower.
    const struct Case {
        const char* key;       // member set in the stored profile
        const char* stored;    // its JSON text
        const char* warning;   // what the one warning names
        std::function<void(const PlayerData&)> check;
    } cases[] = {
        {"gold", "-5", "gold", [](const PlayerData& d) { EXPECT_EQ(d.gold, 0); }},
        {"gem", "-1", "gem", [](const PlayerData& d) { EXPECT_EQ(d.gem, 0); }},
        {"trophies", "-2147483648", "trophies", [](const PlayerData& d) { EXPECT_EQ(d.trophies, 0); }},
        {"xp", "-30", "xp", [](const PlayerData& d) { EXPECT_EQ(d.xp, 0); }},
        {"resourcesCollected", R"([{"count": -4, "Item": 10}])", "LOOTBOX_SMALL",
         [](const PlayerData& d) { EXPECT_EQ(d.GetCurrencyQty(T::LOOTBOX_SMALL), 0); }},
        {"life", "99", "life", [lifeMax](const PlayerData& d) { EXPECT_EQ(d.life, lifeMax); }},
        {"life", "-7", "life", [](const PlayerData& d) { EXPECT_GE(d.life, 0); }},
        {"dtRegistrationStr", R"("not a date")", "dtRegistrationStr",
         [&](const PlayerData& d) {
             // The unreadable registration date is replaced by the present moment, which makes the
             // install age 0 days.
             EXPECT_EQ(instant(d.dtRegistrationStr), now);
             EXPECT_EQ(d.gameInstallDays, 0);
         }},
        {"dtLastLoginStr", R"("not a date")", "dtLastLoginStr",
         [&](const PlayerData& d) {
             EXPECT_EQ(d.dtPreviousLoginStr, "");  // not copied on
             EXPECT_EQ(instant(d.dtLastLoginStr), now);
             EXPECT_TRUE(d.IsFirstLoginOfDay());
         }},
        {"dtPreviousLoginStr", R"("2026-13-45")", "dtPreviousLoginStr", [](const PlayerData&) {}},
        {"dtLoginBonusClaimedStr", R"("yesterday")", "dtLoginBonusClaimedStr",
         [&](const PlayerData& d) { EXPECT_GE(instant(d.dtLoginBonusClaimedStr), 0); }},
    };
    // The inventory case stores the kind as the bare number 10. If the enumeration were
    // renumbered, that case would quietly test another item, so the test stops here first.
    ASSERT_EQ(T::LOOTBOX_SMALL, static_cast<T>(10));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        eng::Json::Value j = StoredProfile();
        j[c.key] = eng::Json::Value::parse(c.stored);
        eng::Prefs::SetString(DataManager::kPrefKeyPlayerData, eng::Json::DumpValue(j));
        eng::Log::ClearCapture();
        Launch();
        c.check(*p);
        EXPECT_EQ(WarningsWith(c.warning), 1);
        EXPECT_EQ(WarningsWith("Json:"), 0);  // in range for the reader, out of range for the game
    }
}

TEST_F(ProfileValues, BringIntoRangeCountsWhatItChanged) {
    EXPECT_EQ(p->BringIntoRange(), 0);  // a fresh profile is in range
    // Five members are spoilt, and the call reports five changes. The second call reports none,
    // which shows that the repaired values are themselves in range, including the date that was
    // emptied.
    p->gold = -1;
    p->gem = -2;
    p->life = dm->globalData.lifeMax + 1;
    p->dtLastCombatStr = "later";
    p->lifeRespawnTimeMultiplier = -3.f;
    EXPECT_EQ(p->BringIntoRange(), 5);
    EXPECT_EQ(p->BringIntoRange(), 0);
    EXPECT_EQ(p->dtLastCombatStr, "");
}

// ---------------------------------------------------------------- members of the wrong type

TEST_F(ProfileValues, MemberOfTheWrongTypeIsResetToItsDefaultAndTheWarningSaysSo) {
    eng::Json::Value j = StoredProfile();
    j["gold"] = "lots";
    // A nested member is reported by its full path, "ludoResultsVsBot.pos0".
    j["ludoResultsVsBot"]["pos0"] = "many";
    // A valid neighbour shows that two unreadable members do not keep the rest of the profile from
    // loading.
    j["gem"] = 42;
    eng::Prefs::SetString(DataManager::kPrefKeyPlayerData, eng::Json::DumpValue(j));
    eng::Log::ClearCapture();
    Launch();
    EXPECT_EQ(p->gold, 0);
    EXPECT_EQ(p->ludoResultsVsBot.pos0, 0);
    EXPECT_EQ(p->gem, 42);
    EXPECT_EQ(WarningsWith("member 'gold' expected int, got string; resetting it to its default"), 1);
    EXPECT_EQ(WarningsWith("member 'ludoResultsVsBot.pos0' expected int, got string; resetting it to its default"), 1);
    // The old value is gone after the reset, so the log must not say that it was kept.
    EXPECT_EQ(WarningsWith("keeping its value"), 0);
}
