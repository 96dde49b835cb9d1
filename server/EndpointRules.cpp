/*
 * Builds the reply to one recorded call. Answer compares the endpoint name with each branch in
 * turn, reads the parameters that branch needs through Number and Flag, and fills a JSON object
 * from the parameters and the const profile. A required parameter that is absent, malformed or out
 * of range ends the call with INVALID_DATA, and a name that matches no branch falls through to
 * UNKNOWN_ENDPOINT.
 */
#include "server/EndpointRules.h"

#include <optional>

#include "engine/platform/Json.h"
#include "profile/Collectable.h"
#include "profile/PlayerData.h"

namespace EndpointRules {
namespace {

// A whole number from lo to hi, nothing else.
std::optional<int32_t> Number(const Params& params, const std::string& name, int32_t lo, int32_t hi) {
    const std::string* text = api::FindParam(params, name);
    // The text is parsed as 64 bits and the range tested before the cast, so 5000000000 is refused
    // instead of wrapping into a valid-looking int32_t.
    const auto v = text ? api::Integer(*text) : std::nullopt;
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return static_cast<int32_t>(*v);
}

// The game writes a bool as "True" or "False".
std::optional<bool> Flag(const Params& params, const std::string& name) {
    // The match is exact: "true", "1" and an empty text all give nullopt, which callers must
    // refuse rather than read as false.
    const std::string* text = api::FindParam(params, name);
    if (text && *text == "True") return true;
    if (text && *text == "False") return false;
    return std::nullopt;
}

Result Ok(const eng::Json::Value& j) { return Result{true, eng::Json::DumpValue(j)}; }
Result Invalid() { return Result{false, "INVALID_DATA"}; }

}  // namespace

Result Answer(const std::string& endpoint, const Params& params, const PlayerData& profile) {
    eng::Json::Value j = eng::Json::Value::object();
    if (endpoint == "DailyRewardClaim") {
        const auto isDouble = Flag(params, "d");
        if (!isDouble) return Invalid();
        // The position of today's reward in the schedule, -1 when today's was claimed.
        j["claimId"] = profile.GetDailyRewardClaimID();
        j["isDouble"] = *isDouble;
        return Ok(j);
    }
    if (endpoint == "LootboxOpen") {
        const auto id = Number(params, "id", 1, 3);
        if (!id) return Invalid();
        static const Collectable::Type kinds[] = {Collectable::Type::LOOTBOX_SMALL, Collectable::Type::LOOTBOX_MEDIUM,
                                                  Collectable::Type::LOOTBOX_LARGE};
        j["id"] = *id;
        // The 1 to 3 range checked above keeps this index inside kinds: id 1 reads kinds[0], id 3
        // reads kinds[2]. Widening the range needs a matching entry in the array.
        j["count"] = profile.GetCurrencyQty(kinds[*id - 1]);  // the boxes of that kind the player holds
        return Ok(j);
    }
    if (endpoint == "MiniGameDataGet" || endpoint == "MiniGameRewardClaim") {
        j["matchesToBonusGame"] = profile.matchesToBonusGame;
        j["rouletteRewardIndexID"] = profile.rouletteRewardIndexID;
        j["rouletteTickets"] = profile.GetCurrencyQty(Collectable::Type::ROULETTE_TICKET);
        return Ok(j);
    }
    if (endpoint == "PurchaseBuilding") {
        const auto building = Number(params, "bid", 0, 1 << 30);
        const auto location = Number(params, "lid", 0, 1 << 30);
        if (!building || !location) return Invalid();
        j["bid"] = *building;
        j["lid"] = *location;
        j["stageBuildingsCreated"] = profile.stageBuildingsCreated;
        return Ok(j);
    }
    if (endpoint == "GameStart") {
        const auto level = Number(params, "l", 0, 1 << 30);
        if (!level) return Invalid();
        j["level"] = *level;
        j["life"] = profile.life;  // -1: unlimited lives
        return Ok(j);
    }
    if (endpoint == "GameEnd") {
        const std::string* stats = api::FindParam(params, "stats");
        eng::Json::Value s;
        const auto stars = Number(params, "s", 0, 3);
        const auto won = Flag(params, "w");
        // The order matters: stats is tested for null before it is dereferenced, and s is filled
        // by Parse before its type is looked at.
        if (!stats || !eng::Json::Parse(*stats, s) || !s.is_object() || !stars || !won) return Invalid();
        // These fields may be missing, but one that is present must be an integer: {"score":1200}
        // passes, {"score":"1200"} is refused.
        for (const char* field : {"score", "turn", "countPlay", "countTokenKills", "countAllClear", "countLuckyBonus",
                                  "countHighestCombo"})
            if (s.contains(field) && !s[field].is_number_integer()) return Invalid();
        j["stars"] = *stars;
        j["won"] = *won;
        return Ok(j);
    }
    if (endpoint == "ChallengeRewardClaim") {
        const auto index = Number(params, "cid", 0, 1 << 30);
        if (!index) return Invalid();
        // Number has already ruled out negatives, so the cast keeps the value. With three daily
        // challenges cid 2 is the last one accepted, and an empty list refuses every cid.
        if (static_cast<size_t>(*index) >= profile.challengeProgressDaily.size()) return Invalid();
        const ChallengeProgress& c = profile.challengeProgressDaily[static_cast<size_t>(*index)];
        j["cid"] = *index;
        j["claimable"] = c.isComplete && !c.isClaimed;  // a claimed reward is never paid twice
        return Ok(j);
    }
    if (endpoint == "ChallengeUpdate") {
        j["challenges"] = eng::Json::Write(profile.challengeProgressDaily);
        return Ok(j);
    }
    return Result{false, "UNKNOWN_ENDPOINT"};
}

}  // namespace EndpointRules
