/*
 * Implements the player's profile: name, tags, dates, results, friends, themes, quantities, lives
 * and stars. BringIntoRange mends stored values and empties unreadable dates; OnDataLoadComplete
 * then fills in the dates, friends and default items that the other methods count on. Lives follow
 * a stored timestamp rather than a running clock, so time spent away counts as well. Storage,
 * pictures, configuration and events are reached through DataManager::Instance(), and where that
 * is null the methods fall back to a default or do nothing.
 */
#include "profile/PlayerData.h"

#include "engine/platform/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "backend/KSConfig.h"
#include "engine/core/Log.h"
#include "profile/DataManager.h"
#include "profile/HomeOptions.h"
#include "profile/MatchOptions.h"
#include "profile/UIData.h"
#include "profile/ProfileDate.h"

namespace {

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Reads three bytes as one 24-bit number and writes it as four 6-bit digits: "Mom" is 0x4D6F6D,
// digits 19, 22, 61 and 45, giving "TW9t".
std::string Base64Encode(const std::string& in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        // The casts to uint8_t matter where char is signed: a byte above 127, common in UTF-8
        // names, would otherwise extend its sign over the neighbouring bits.
        const uint32_t n = (uint32_t(uint8_t(in[i])) << 16) | (uint32_t(uint8_t(in[i + 1])) << 8) | uint8_t(in[i + 2]);
        out += kB64[(n >> 18) & 63];
        out += kB64[(n >> 12) & 63];
        out += kB64[(n >> 6) & 63];
        out += kB64[n & 63];
    }
    // One byte left over gives two digits and "==", two bytes give three digits and "=". "M" alone
    // becomes "TQ==".
    if (i < in.size()) {
        uint32_t n = uint32_t(uint8_t(in[i])) << 16;
        if (i + 1 < in.size()) n |= uint32_t(uint8_t(in[i + 1])) << 8;
        out += kB64[(n >> 18) & 63];
        out += kB64[(n >> 12) & 63];
        out += i + 1 < in.size() ? kB64[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// False for text that is not Base64.
bool Base64Decode(const std::string& in, std::string& out) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    size_t pad = 0;
    for (char c : in) {
        if (c == '=') { ++pad; continue; }
        if (pad) return false;  // data after padding
        // strchr also finds the terminating zero of the alphabet, so a zero character has to be
        // refused before the search.
        const char* p = c ? std::strchr(kB64, c) : nullptr;
        if (!p) return false;
        // Old bits run out at the top of the unsigned accumulator, which is harmless because only
        // the lowest bits are still read.
        acc = (acc << 6) | static_cast<uint32_t>(p - kB64);
        bits += 6;
        // A byte is written as soon as eight bits are there. "TQ" brings 12 bits: one byte, with
        // the last 4 bits dropped.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    // Missing padding is accepted, more than two signs are not. After a false result out may
    // already hold the bytes decoded so far.
    return pad <= 2;
}

const char* const kDefaultFriendNames[] = {"Mom", "Dad", "Sister", "Brother", "Friend"};

}  // namespace

// ---------------------------------------------------------------- identity

std::string PlayerData::PlayerNameGet() const {
    if (playerName.empty()) return "";
    std::string name;
    if (!Base64Decode(playerName, name)) {
        LOG_WARN("PlayerData: the stored player name is not Base64; showing it as it is");
        return playerName;
    }
    return name;
}

// The field holds Base64, so the name has to be written here and read through PlayerNameGet.
void PlayerData::PlayerNameSet(const std::string& newName) { playerName = Base64Encode(newName); }

void PlayerData::SetID(const std::string& playerID, IDType playerIDType) {
    idString = playerID;
    idType = playerIDType;
}

// ---------------------------------------------------------------- tags

std::vector<std::string>& PlayerData::tagsVolatile() {
    static std::vector<std::string> none;  // only while the data service is gone (app quitting)
    DataManager* dm = DataManager::Instance();
    return dm ? dm->tagsVolatile : none;
}

// A value tag is one string: key, separator, value. The first entry with the key wins, and
// getValueOnly chooses between its value and the whole entry. With missingKeyRetNull false a
// missing key gives an empty string, which the caller cannot tell from an empty value.
std::optional<std::string> PlayerData::GetValueTag(const std::string& keyTag, bool getValueOnly,
                                                   bool missingKeyRetNull, bool usePersistent) {
    const std::vector<std::string>& list = usePersistent ? tagsPersistent : tagsVolatile();
    // The separator belongs to the prefix so that a key does not match a longer key that starts
    // with the same letters.
    const std::string prefix = keyTag + valueTagSeparator;
    for (const std::string& entry : list) {
        if (entry.compare(0, prefix.size(), prefix) != 0) continue;
        if (!getValueOnly) return entry;
        // The value ends at the next separator, so a value that contains one is returned only up
        // to it.
        const size_t end = entry.find(valueTagSeparator, prefix.size());
        return entry.substr(prefix.size(), end == std::string::npos ? std::string::npos : end - prefix.size());
    }
    if (missingKeyRetNull) return std::nullopt;
    return std::string();
}

void PlayerData::SetTagValue(const std::string& tag, const std::string& value, bool usePersistent) {
    std::vector<std::string>& list = usePersistent ? tagsPersistent : tagsVolatile();
    // Asks for the whole entry, not just the value, because the erase needs the exact string.
    // Removing it first keeps one entry for the key, and the new one goes to the end of the list.
    if (auto existing = GetValueTag(tag, false, true, usePersistent)) {
        auto it = std::find(list.begin(), list.end(), *existing);
        if (it != list.end()) list.erase(it);
    }
    list.push_back(tag + valueTagSeparator + value);
}

// Compares whole entries, so a value tag is not found by its key alone.
bool PlayerData::HasPersistentTag(const std::string& tag) const {
    return std::find(tagsPersistent.begin(), tagsPersistent.end(), tag) != tagsPersistent.end();
}

// ---------------------------------------------------------------- dates

int64_t PlayerData::ReadInstant(const std::string& text, const char* field) const {
    int64_t t = 0;
    if (ProfileDate::Parse(text, t)) return t;
    // Counting a bad date as now makes the time measured from it start near zero instead of at
    // some huge span.
    LOG_WARN("PlayerData: " << field << " '" << text << "' is not a date-time; using now");
    return ProfileDate::NowUtcMs();
}

// Meant to run once for a load: it moves the last login to the previous one, so a second run would
// make this session's own login the previous login.
void PlayerData::LoadDateParams() {
    const std::string now = ProfileDate::NowText();
    int64_t parsed = 0;
    // Restarting at now means that an empty or unreadable stamp does not hand out refills for an
    // unknown absence.
    if (lifeLastEventDateTimeStr.empty() || !ProfileDate::Parse(lifeLastEventDateTimeStr, parsed)) {
        if (!lifeLastEventDateTimeStr.empty())
            LOG_WARN("PlayerData: lifeLastEventDateTimeStr '" << lifeLastEventDateTimeStr << "' is not a date-time; restarting the life timer now");
        lifeLastEventDateTimeStr = now;
    }
    if (dtRegistrationStr.empty() || !ProfileDate::Parse(dtRegistrationStr, parsed)) dtRegistrationStr = now;
    // An empty last login (none yet, or an unreadable one dropped) leaves no previous login either.
    dtPreviousLoginStr = dtLastLoginStr.empty() || ProfileDate::Parse(dtLastLoginStr, parsed) ? dtLastLoginStr : "";
    // Has to follow the line above, which still needs the old login.
    dtLastLoginStr = now;
    // Yesterday leaves today's reward open, since GetDailyRewardClaimID wants more than zero days
    // since the claim.
    if (dtLoginBonusClaimedStr.empty() || !ProfileDate::Parse(dtLoginBonusClaimedStr, parsed))
        dtLoginBonusClaimedStr = ProfileDate::ToText(ProfileDate::TodayMidnightPlusDays(-1));
    // Fifty days back makes SecondsSinceLastCombat start out very large, as if the last combat
    // were long past.
    if (dtLastCombatStr.empty() || !ProfileDate::Parse(dtLastCombatStr, parsed))
        dtLastCombatStr = ProfileDate::ToText(ProfileDate::TodayMidnightPlusDays(-50));
    // Comes last because it reads the life stamp mended above and may store the profile, which
    // should then hold the settled dates.
    lifeTimerCount = UpdateLifeStatusAndGetTimerValue();
}

void PlayerData::ProcessDateParams() {
    gameInstallDays = ProfileDate::DaysFromDateToToday(ReadInstant(dtRegistrationStr, "dtRegistrationStr"));
}

// Looks at the previous login, because dtLastLoginStr already holds this session's. No readable
// previous login counts as the first of the day.
bool PlayerData::IsFirstLoginOfDay() const {
    int64_t previous = 0;
    if (dtPreviousLoginStr.empty() || !ProfileDate::Parse(dtPreviousLoginStr, previous)) return true;
    return ProfileDate::DaysFromDateToToday(previous) > 0;
}

// Gives the claim number while today's reward is open and -1 once it has been claimed. It changes
// nothing itself.
int32_t PlayerData::GetDailyRewardClaimID() const {
    int64_t claimed = 0;
    if (dtLoginBonusClaimedStr.empty()) return loginBonusClaimID;  // never claimed: nothing to warn of
    if (!ProfileDate::Parse(dtLoginBonusClaimedStr, claimed)) {
        LOG_WARN("PlayerData: dtLoginBonusClaimedStr '" << eng::Log::Shown(dtLoginBonusClaimedStr)
                                                        << "' is not a date-time; the daily reward counts as not claimed today");
        return loginBonusClaimID;
    }
    return ProfileDate::DaysFromDateToToday(claimed) > 0 ? loginBonusClaimID : -1;
}

float PlayerData::SecondsSinceLastCombat() const {
    // The instants are subtracted as 64-bit milliseconds first; a float has only 24 significant
    // bits and would lose the difference between two large instants.
    return static_cast<float>(ProfileDate::NowUtcMs() - ReadInstant(dtLastCombatStr, "dtLastCombatStr")) / 1000.f;
}

// ---------------------------------------------------------------- load completion

void PlayerData::OnDataLoadComplete() {
    // LoadDateParams goes first, since ProcessDateParams reads the registration date it may just
    // have set.
    LoadDateParams();
    ProcessDateParams();
    DataManager* dm = DataManager::Instance();
    // A missing tag marks the first launch. Adding it here keeps later loads of the stored profile
    // from counting as first again.
    if (!HasPersistentTag(KSConfig::TAG_FIRST_LAUNCH)) {
        tagsPersistent.push_back(KSConfig::TAG_FIRST_LAUNCH);
        if (dm) dm->isFirstLaunch = true;
    }
    // Tops the list up to five, with id, icon and name taken from the position: a list of three
    // gains 3 "Brother" and 4 "Friend". The bound must not exceed the number of default names.
    while (friends.size() < 5) {
        const int32_t id = static_cast<int32_t>(friends.size());
        friends.push_back(FriendData::Create(id, id, kDefaultFriendNames[id]));
    }
    using T = Collectable::Type;
    // SetGameTheme refuses items the player does not own, so one of each default item is granted
    // when missing.
    for (T item : {T::LdBd_Default, T::SnLBd_Default, T::Dice_Default, T::Tokn_Default, T::BkGd_Default})
        if (GetCurrencyQty(item) <= 0) CurrencyAdd(item, 1);
    const auto rating = GetPersistentValueTag(KSConfig::TAG_GAME_RATING(), true, true);
    // A missing tag leaves the flag false. Text that is no number reads as 0 and does so too; a
    // stored 4 sets it.
    if (dm) dm->didShowRatingPrompt = rating && std::atoi(rating->c_str()) > 3;
}

// Returns how many values were changed, 0 when the profile was in range already. Each correction
// is logged with the old value.
int32_t PlayerData::BringIntoRange() {
    int32_t changed = 0;
    auto atLeastZero = [&changed](int32_t& value, const std::string& name) {
        if (value >= 0) return;
        LOG_WARN("PlayerData: the stored " << name << " " << value << " is negative; using 0");
        value = 0;
        ++changed;
    };
    atLeastZero(gold, "gold");
    atLeastZero(gem, "gem");
    atLeastZero(xp, "xp");
    atLeastZero(trophies, "trophies");
    for (CollectableQty& e : resourcesCollected) atLeastZero(e.count, "count of " + Collectable::TypeName(e.Item));

    const int32_t lifeMax = LifeMax();
    // With a maximum of 5, a stored 9 becomes 5, -4 becomes 0 and -1 stays, because it stands for
    // unlimited lives.
    if (life > lifeMax) {
        LOG_WARN("PlayerData: the stored life " << life << " is above the maximum " << lifeMax << "; using " << lifeMax);
        life = lifeMax;
        ++changed;
    } else if (life < -1) {  // -1 is unlimited lives; nothing below it means anything
        LOG_WARN("PlayerData: the stored life " << life << " is below -1 (unlimited); using 0");
        life = 0;
        ++changed;
    }

    // Unreadable dates take the fresh profile's value (empty); load completion fills them in.
    int64_t parsed = 0;
    for (auto [field, name] : {std::pair{&dtRegistrationStr, "dtRegistrationStr"}, {&dtLastLoginStr, "dtLastLoginStr"},
                               {&dtPreviousLoginStr, "dtPreviousLoginStr"}, {&dtLoginBonusClaimedStr, "dtLoginBonusClaimedStr"},
                               {&dtLastCombatStr, "dtLastCombatStr"}, {&lifeLastEventDateTimeStr, "lifeLastEventDateTimeStr"}}) {
        // Empty is a valid state, meaning not set yet, and is not counted as a correction.
        if (field->empty() || ProfileDate::Parse(*field, parsed)) continue;
        LOG_WARN("PlayerData: the stored " << name << " '" << *field << "' is not a date-time; using its default");
        field->clear();
        ++changed;
    }

    // Infinity and NaN are caught here, before the limit below is compared; a NaN would pass that
    // comparison unnoticed.
    if (!std::isfinite(lifeRespawnTimeMultiplier) || lifeRespawnTimeMultiplier < 0.f) {
        LOG_WARN("PlayerData: the stored lifeRespawnTimeMultiplier " << lifeRespawnTimeMultiplier << " is not a growth; using "
                                                                       << kDefaultLifeRespawnTimeMultiplier);
        lifeRespawnTimeMultiplier = kDefaultLifeRespawnTimeMultiplier;
        ++changed;
    } else {
        // The longest wait follows the last refill before the lives are full.
        const double longest = static_cast<double>(std::max(LifeSpawnBaseTime(), 1)) * std::max(lifeMax, 1);
        // RefillWait multiplies growth, base time and lives refilled. With 300 seconds and 5 lives
        // the product without growth is 1500, so the growth may reach 2147483647 / 1500, about
        // 1431655, before the wait outgrows int32_t.
        const float most = static_cast<float>(std::numeric_limits<int32_t>::max() / longest);
        if (lifeRespawnTimeMultiplier > most) {
            LOG_WARN("PlayerData: the stored lifeRespawnTimeMultiplier " << lifeRespawnTimeMultiplier
                                                                           << " makes refill waits too long; using " << most);
            lifeRespawnTimeMultiplier = most;
            ++changed;
        }
    }
    return changed;
}

// ---------------------------------------------------------------- results

GameResultRecord& PlayerData::GetCurRecordKeeper() {
    // Modes other than SnL count as Ludo. The choice depends on HomeOptions at the time of the
    // call, so results must be recorded before those values change for the next match.
    if (HomeOptions::gameMode == GameMode::SnL)
        return HomeOptions::isBotGame ? snlResultsVsBot : snlResultsVsFriend;
    return HomeOptions::isBotGame ? ludoResultsVsBot : ludoResultsVsFriend;
}

// pos is the place counted from 0, with -1 for last; other values count nowhere. A friendID of -1
// means the profile's owner, whose captures go through OnGameOver instead. An unknown friend is
// ignored.
void PlayerData::UpdateResultStat(int32_t pos, int32_t friendID, int32_t captures) {
    if (friendID != -1) {
        FriendData* f = FriendGet(friendID);
        if (!f) return;
        switch (pos) {
            case 0: Collectable::AddSaturating(f->pos0, 1, "friend's first places"); break;
            case 1: Collectable::AddSaturating(f->pos1, 1, "friend's second places"); break;
            case 2: Collectable::AddSaturating(f->pos2, 1, "friend's third places"); break;
            case -1: Collectable::AddSaturating(f->loss, 1, "friend's last places"); break;
            default: break;
        }
        f->OnGameOver(captures);
        return;
    }
    const bool bot = HomeOptions::isBotGame;
    GameResultRecord& keeper = GetCurRecordKeeper();
    auto count = [](int32_t& tally, const char* what) { Collectable::AddSaturating(tally, 1, what); };
    // The result goes to an overall tally and to the record of the current mode. Against bots the
    // overall tallies are winBot and lossBot, and second and third places go to the mode's record
    // only.
    switch (pos) {
        case 0: count(bot ? winBot : pos0, "first places"); count(keeper.pos0, "first places"); break;
        case 1: if (!bot) count(pos1, "second places"); count(keeper.pos1, "second places"); break;
        case 2: if (!bot) count(pos2, "third places"); count(keeper.pos2, "third places"); break;
        case -1: count(bot ? lossBot : loss, "last places"); count(keeper.loss, "last places"); break;
        default: break;
    }
}

void PlayerData::OnGameOver(int32_t curGameCaptures) {
    if (curGameCaptures == 0) return;
    GetCurRecordKeeper().AddCapturesForLastGame(curGameCaptures);
    // Counts matches by their number of captures: a match with 3 captures adds 1 to entry 3.
    // Matches without captures have already returned.
    Collectable::AddSaturating(capturesInGame[curGameCaptures], 1, "matches with this many captures");
}

void PlayerData::AddUltimateCaptures(int32_t ucCount) {
    Collectable::AddSaturating(GetCurRecordKeeper().ultimateCaptures, ucCount, "ultimate captures");
    Collectable::AddSaturating(ultimateCaptureCount, ucCount, "ultimate captures");
}

// ---------------------------------------------------------------- friends and pictures

int32_t PlayerData::FriendAdd(const std::string& name, int32_t icon) {
    if (friends.size() >= static_cast<size_t>(kMaxFriends)) return 0;
    // The new id is the current list size, which is free as long as ids follow the positions.
    friends.push_back(FriendData::Create(static_cast<int32_t>(friends.size()), icon, name));
    return 0;
}

void PlayerData::FriendEdit(int32_t id, const std::string& name, int32_t icon) {
    for (FriendData& f : friends)
        if (f.id == id) {
            f.name = name;
            f.icon = icon;
        }
}

// The pointer leads into the friends vector, so it must not be kept across FriendAdd, which can
// reallocate it.
FriendData* PlayerData::FriendGet(int32_t id) {
    for (FriendData& f : friends)
        if (f.id == id) return &f;
    return nullptr;
}

eng::SpritePtr PlayerData::FriendIconGet(int32_t friendID) { return FriendIconGet(FriendGet(friendID)); }

eng::SpritePtr PlayerData::FriendIconGet(const FriendData* friendData) const {
    if (!friendData) return nullptr;
    DataManager* dm = DataManager::Instance();
    return dm ? dm->gameAssetData.Avatar(friendData->icon) : nullptr;
}

eng::SpritePtr PlayerData::IconGet() const {
    DataManager* dm = DataManager::Instance();
    return dm ? dm->gameAssetData.Avatar(iconID) : nullptr;
}

// The item's row in the collectable table decides which selection it changes. False when there is
// no row, the player owns none, or the category is not a theme. The choice is not stored here.
bool PlayerData::SetGameTheme(Collectable::Type themeItem) {
    DataManager* dm = DataManager::Instance();
    const CollectableData* row = dm ? dm->uiData.GetCollectableData(themeItem) : nullptr;
    if (!row || GetCurrencyQty(themeItem) <= 0) return false;
    using C = Collectable::Category;
    switch (row->category) {
        case C::LUDO_BOARD: selectedLudoBoard = themeItem; return true;
        case C::SnL_BOARD: selectedSnLBoard = themeItem; return true;
        case C::TOKEN: selectedLudoToken = themeItem; return true;
        case C::DICE: selectedLudoDice = themeItem; return true;
        // One background item serves both games.
        case C::LUDO_BG: selectedLudoBG = themeItem; selectedSnLBG = themeItem; return true;
        default: return false;
    }
}

// Only raises the request to show the lootbox screen; the boxes stay in the profile.
void PlayerData::SetRedeemableItemsAction() {
    using T = Collectable::Type;
    if (GetCurrencyQty(T::LOOTBOX_SMALL) > 0 || GetCurrencyQty(T::LOOTBOX_MEDIUM) > 0 ||
        GetCurrencyQty(T::LOOTBOX_LARGE) > 0)
        if (DataManager* dm = DataManager::Instance()) dm->attentionScreen.Invoke(UIManagerTypes::Screen::REWARDS_LOOTBOX);
}

// ---------------------------------------------------------------- quantities

int32_t PlayerData::GetCurrencyQty(Collectable::Type coll) const {
    using T = Collectable::Type;
    // Five quantities have fields of their own, the others sit in resourcesCollected. LIFE can
    // return -1 for unlimited, so a negative answer is no shortage.
    switch (coll) {
        case T::GOLD: return gold;
        case T::GEMS: return gem;
        case T::LIFE: return life;
        case T::XP: return xp;
        case T::TROPHIES: return trophies;
        default: break;
    }
    for (const CollectableQty& e : resourcesCollected)
        if (e.Item == coll) return e.count;
    return 0;
}

// value may be negative to take away. It is 64 bits wide and clamped by AddSaturating, so a large
// amount cannot wrap the stored count. The result is the new amount, or life for both life types.
int32_t PlayerData::CurrencyAddBy(Collectable::Type coll, int64_t value) {
    using T = Collectable::Type;
    auto add = [value](int32_t& count, const char* what) {
        Collectable::AddSaturating(count, value, what);
        return count;
    };
    switch (coll) {
        case T::GOLD: return add(gold, "gold");
        case T::GEMS: return add(gem, "gem");
        case T::XP: return add(xp, "xp");
        case T::TROPHIES: return add(trophies, "trophies");
        case T::LIFE:
            if (life >= 0) add(life, "life");  // unlimited lives ignore additions
            return life;
        // The amount is a duration in seconds, clamped to int32_t first: 3600 sets life to -1 and
        // the end stamp one hour from now, replacing the stamp held before.
        case T::LIFE_INFINITE: {
            int32_t seconds = 0;
            setInfiniteLife(add(seconds, "unlimited life seconds"));
            return life;
        }
        default: break;
    }
    const std::string name = "count of " + Collectable::TypeName(coll);
    for (CollectableQty& e : resourcesCollected)
        if (e.Item == coll) return add(e.count, name.c_str());
    // A new item starts at 0 and then takes the same clamped addition as an existing one.
    resourcesCollected.emplace_back(coll, 0);
    return add(resourcesCollected.back().count, name.c_str());
}

void PlayerData::CurrencyAdd(const std::map<Collectable::Type, int32_t>& itemsList) {
    for (auto& [type, count] : itemsList) CurrencyAdd(type, count);
}
void PlayerData::CurrencyAdd(const std::vector<CollectableQty>& itemsList) {
    for (const CollectableQty& e : itemsList) CurrencyAdd(e);
}
void PlayerData::CurrencyDeduct(const std::map<Collectable::Type, int32_t>& itemsList) {
    for (auto& [type, count] : itemsList) CurrencyDeduct(type, count);
}
void PlayerData::CurrencyDeduct(const std::vector<CollectableQty>& itemsList) {
    for (const CollectableQty& e : itemsList) CurrencyDeduct(e);
}

// ---------------------------------------------------------------- lives

int32_t PlayerData::LifeMax() const {
    DataManager* dm = DataManager::Instance();
    // The fallbacks here and in LifeSpawnBaseTime match the defaults in GlobalData.
    return dm ? dm->globalData.lifeMax : 5;
}

int32_t PlayerData::LifeSpawnBaseTime() const {
    DataManager* dm = DataManager::Instance();
    return dm ? dm->globalData.lifeSpawnBaseTime : 300;
}

void PlayerData::Store() {
    if (DataManager* dm = DataManager::Instance()) dm->StorePlayerData(true);
}

void PlayerData::RefreshHud() {
    if (DataManager* dm = DataManager::Instance()) dm->currencyChanged.Invoke();
}

// Unlimited lives (-1) are below the maximum too, so the timer stays active and notices when they
// end.
bool PlayerData::IsLifeTimerActive() const { return life < LifeMax(); }

// Brings life up to date with the clock and returns the seconds to wait, or -1 when the lives are
// full. lifeLastEventDateTimeStr has two meanings: the start of the current wait for counted
// lives, the end instant for unlimited ones.
int32_t PlayerData::UpdateLifeStatusAndGetTimerValue() {
    if (!IsLifeTimerActive()) return -1;
    const int32_t lifeMax = LifeMax();
    const int64_t now = ProfileDate::NowUtcMs();
    int64_t last = ReadInstant(lifeLastEventDateTimeStr, "lifeLastEventDateTimeStr");

    if (life < 0) {
        // Unlimited lives. setInfiniteLife stores the instant they end (start + the bought
        // duration) in lifeLastEventDateTimeStr, and they last exactly that long: no refill
        // interval is added after that instant. Until then the countdown is the seconds left,
        // rounded up so it reads 1 in the last second; from that instant on the lives are full
        // and the refill clock restarts from it.
        if (now < last) {
            const int64_t leftMs = last - now;
            return static_cast<int32_t>((leftMs + 999) / 1000);
        }
        life = lifeMax;
        lifeLastEventDateTimeStr = ProfileDate::ToText(last);
        livesSpawned = 0;
        lifeNextEventDurationInSecs = LifeSpawnBaseTime();
        Store();
        return -1;
    }

    double elapsed = static_cast<double>(now - last) / 1000.0;
    // Not due yet: nothing changes and nothing is stored.
    if (elapsed < lifeNextEventDurationInSecs) return static_cast<int32_t>(lifeNextEventDurationInSecs - elapsed);

    // One long absence can cover several waits, so a pass grants one life and works out the next
    // wait. Even with waits of 0 the loop ends, because life rises with each pass until it reaches
    // the maximum.
    while (elapsed >= lifeNextEventDurationInSecs) {
        if (life >= lifeMax) {
            livesSpawned = 0;
            break;
        }
        ++life;
        ++livesSpawned;
        lifeNextEventDurationInSecs = RefillWait(livesSpawned);
        last += static_cast<int64_t>(lifeNextEventDurationInSecs) * 1000;
        elapsed = static_cast<double>(now - last) / 1000.0;
        if (now < last) break;
    }
    lifeLastEventDateTimeStr = ProfileDate::ToText(last);
    Store();
    if (life >= lifeMax) return -1;
    return static_cast<int32_t>(lifeNextEventDurationInSecs - elapsed);
}

// The wait grows with the lives refilled in a row: with growth 1.5 and a base of 300, the second
// gives 1.5 * 300 * 2 = 900 seconds. The product is a double so that it cannot overflow on the
// way.
int32_t PlayerData::RefillWait(int32_t spawned) const {
    const double wait = static_cast<double>(lifeRespawnTimeMultiplier) * LifeSpawnBaseTime() * spawned;
    // NaN and negative growth wait nothing; too long a wait is the longest that fits.
    if (!(wait > 0.0)) return 0;
    // Checked before the cast, since converting a double that does not fit into int32_t is
    // undefined.
    if (wait >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(wait);
}

bool PlayerData::HasLifeToPlay(int32_t qty) {
    // With lives in hand the clock is not consulted. At 0 or unlimited the update below runs
    // first, so that a refill already due, or an unlimited time that has ended, counts in the
    // answer.
    if (life > 0) return life >= qty;
    UpdateLifeStatusAndGetTimerValue();
    return life < 0 || life >= qty;
}

bool PlayerData::ConsumeLifeToPlay(int32_t qty) {
    if (life > 0 && life < qty) return false;
    // The update can turn ended unlimited lives into a full set, so life is tested again; while it
    // stays below 0 the match is free to start.
    if (life <= 0) {
        UpdateLifeStatusAndGetTimerValue();
        if (life >= 0 && life < qty) return false;
    }
    // No wait runs while the lives are full, so the first life spent starts one now; the old stamp
    // could make a refill due at once. The test has to come before the deduction.
    if (life == LifeMax()) {
        lifeLastEventDateTimeStr = ProfileDate::NowText();
        livesSpawned = 0;
        lifeNextEventDurationInSecs = LifeSpawnBaseTime();
        Store();
    }
    // Unlimited lives are not reduced. The cast comes before the minus sign so that the negation
    // is done in 64 bits.
    if (life > 0) Collectable::AddSaturating(life, -static_cast<int64_t>(qty), "life");
    RefreshHud();
    Store();
    return true;
}

void PlayerData::setInfiniteLife(int32_t durationSeconds) { setInfiniteLife(durationSeconds, ProfileDate::NowUtcMs()); }

// Marks the lives as unlimited and stores when they end. The cast keeps the product in 64 bits: 30
// days are 2592000 seconds, and times 1000 that is beyond int32_t. Storing is left to the caller.
void PlayerData::setInfiniteLife(int32_t durationSeconds, int64_t startUtcMs) {
    life = -1;
    lifeLastEventDateTimeStr = ProfileDate::ToText(startUtcMs + static_cast<int64_t>(durationSeconds) * 1000);
}

void PlayerData::UpdateEverySecond() {
    if (!IsLifeTimerActive()) return;
    // Counts down locally and works out the real time only at zero. A count left at -1 while the
    // lives were full falls to -2 on the next call, so a newly started wait is picked up at once.
    if (--lifeTimerCount <= 0) {
        lifeTimerCount = UpdateLifeStatusAndGetTimerValue();
        RefreshHud();
    }
}

// ---------------------------------------------------------------- stars

void PlayerData::AddStars(int32_t starGained) {
    int32_t a = 0;
    if (starGained > 0) {
        // One call adds three stars at most: 5 counts as 3, while 0 or less adds none.
        a = std::min(starGained, 3);
        Collectable::AddSaturating(stars, a, "stars");
        Collectable::AddSaturating(starsLifetime, a, "lifetime stars");
    }
    // The running match's mode; with no match running, the mode the home picked for the next one.
    const GameMode mode = MatchOptions::IsRunning() ? MatchOptions::CurrentMode() : HomeOptions::gameMode;
    if (mode == GameMode::Ludo) {
        // Drops the oldest result and puts the newest at the back, keeping the length, so the
        // sequence must not be empty. Only Ludo matches are entered, and a match without stars
        // counts as not won.
        std::rotate(winSequence.begin(), winSequence.begin() + 1, winSequence.end());
        winSequence.back() = a > 0;
    }
}

// Fields that make up the stored profile. lifeTimerCount is left out because LoadDateParams works
// it out again after a load.
ENG_JSON_DEFINE_FRESH(PlayerData, playerName, iconID, level, xp, xpDisplay, gold, gem, life, trophies, matchesToBonusGame, levelUpRewardClaimed, stars, ludoResultsVsBot, ludoResultsVsFriend, snlResultsVsBot, snlResultsVsFriend, pos1, pos2, pos0, loss, lossBot, winBot, sessionId, pid, gameInstallDays, gameLaunchCount, playCountLudo, playCountSnL, resourcesCollected, BestScore, BestTurn, CountPlay, CountBreakBricks, CountAllClear, CountLuckyBonus, starsLifetime, dtRegistrationStr, dtLastLoginStr, dtPreviousLoginStr, dtLoginBonusClaimedStr, dtLastCombatStr, loginBonusClaimID, lifeLastEventDateTimeStr, livesSpawned, lifeNextEventDurationInSecs, lifeRespawnTimeMultiplier, stageBuildingsCreated, rouletteRewardIndexID, selectedSnLBG, selectedSnLBoard, selectedLudoBoard, selectedLudoBG, selectedLudoToken, selectedLudoDice, idString, idType, winSequence, capturesInGame, ultimateCaptureCount, friends, participants, lastUnlockedStageID, lastEnemyClearedStageID, lastUnlockedStageLevel, playLevelDisplay, autoMoveSingleToken, tagsPersistent, challengeProgressDaily, diceFaceTotals, diceHelpedTotal, diceReplacedTotal)
