/*
 * Gives the item kinds their names and adds to item counts without integer overflow. One table of
 * kinds and names feeds both AllTypes and TypeName, so the list and the names cannot drift apart.
 * AddSaturating stands on its own and works on a count owned by the caller.
 */
#include "profile/Collectable.h"

#include "engine/platform/Json.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/Log.h"

namespace {
using T = Collectable::Type;
// A new enum member needs a row here, in numeric order. Without it AllTypes leaves the kind out
// and TypeName returns its number as text. MAX has no row because it is a bound, not an item.
const std::vector<std::pair<T, const char*>>& Names() {
    static const std::vector<std::pair<T, const char*>> names = {
        {T::NONE, "NONE"}, {T::FREE, "FREE"}, {T::REALMONEY, "REALMONEY"}, {T::GOLD, "GOLD"}, {T::GEMS, "GEMS"},
        {T::LIFE, "LIFE"}, {T::XP, "XP"}, {T::TROPHIES, "TROPHIES"}, {T::SEASON_POINTS, "SEASON_POINTS"},
        {T::ROULETTE_TICKET, "ROULETTE_TICKET"}, {T::LOOTBOX_SMALL, "LOOTBOX_SMALL"},
        {T::LOOTBOX_MEDIUM, "LOOTBOX_MEDIUM"}, {T::LOOTBOX_LARGE, "LOOTBOX_LARGE"}, {T::BRICK, "BRICK"},
        {T::STAR, "STAR"}, {T::MAP, "MAP"}, {T::LIFE_INFINITE, "LIFE_INFINITE"}, {T::Wood, "Wood"},
        {T::Shovel, "Shovel"}, {T::CloverLeaf, "CloverLeaf"}, {T::SharkTooth, "SharkTooth"}, {T::FuelCan, "FuelCan"},
        {T::SeaShell, "SeaShell"}, {T::FoodPack, "FoodPack"}, {T::ManualBook, "ManualBook"}, {T::Iron, "Iron"},
        {T::KeyGold, "KeyGold"}, {T::KeySilver, "KeySilver"}, {T::Nut, "Nut"}, {T::Bolt, "Bolt"},
        {T::HealthPack, "HealthPack"}, {T::HealthPotion, "HealthPotion"}, {T::Magnet, "Magnet"},
        {T::DivingSuit, "DivingSuit"}, {T::CannonBall, "CannonBall"}, {T::SpellBook, "SpellBook"},
        {T::LdBd_Default, "LdBd_Default"}, {T::LdBd_Modern, "LdBd_Modern"}, {T::LdBd_NightHunter, "LdBd_NightHunter"},
        {T::LdBd_Board1, "LdBd_Board1"}, {T::LdBd_Board2, "LdBd_Board2"}, {T::LdBd_Board3, "LdBd_Board3"},
        {T::LdBd_Board4, "LdBd_Board4"}, {T::Tokn_Default, "Tokn_Default"}, {T::Tokn_1, "Tokn_1"},
        {T::Tokn_2, "Tokn_2"}, {T::Tokn_3, "Tokn_3"}, {T::Tokn_4, "Tokn_4"}, {T::Dice_Default, "Dice_Default"},
        {T::Dice_Dark, "Dice_Dark"}, {T::Dice_2, "Dice_2"}, {T::Dice_3, "Dice_3"}, {T::BkGd_Default, "BkGd_Default"},
        {T::BkGd_PurpleDelight, "BkGd_PurpleDelight"}, {T::BkGd_Garden, "BkGd_Garden"}, {T::BkGd_Temp2, "BkGd_Temp2"},
        {T::BkGd_Temp3, "BkGd_Temp3"}, {T::BkGd_Temp4, "BkGd_Temp4"}, {T::SnLBd_Default, "SnLBd_Default"},
        {T::SnLBd_ZigZag_1, "SnLBd_ZigZag_1"}, {T::SnLBd_Tmp_1, "SnLBd_Tmp_1"}, {T::SnLBd_Tmp_2, "SnLBd_Tmp_2"},
    };
    return names;
}
}  // namespace

const std::vector<Collectable::Type>& Collectable::AllTypes() {
    // Built from the table on the first call and kept for the program's life, so callers may hold
    // on to the reference.
    static const std::vector<Type> all = [] {
        std::vector<Type> v;
        for (auto& [t, n] : Names()) v.push_back(t);
        return v;
    }();
    return all;
}

std::string Collectable::TypeName(Type t) {
    // MAX is missing from the table and would otherwise come out as "10000000".
    if (t == Type::MAX) return "MAX";
    for (auto& [type, name] : Names())
        if (type == t) return name;
    return std::to_string(static_cast<int32_t>(t));
}

bool Collectable::AddSaturating(int32_t& count, int64_t value, const char* what) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // value may be any int64_t: clamp it first so the sum itself cannot overflow.
    const int64_t step = std::clamp(value, lo - hi, hi - lo);
    const int64_t sum = static_cast<int64_t>(count) + step;
    // For example, 2147483000 + 1000 = 2147484000 is above 2147483647, so the count stops there
    // and the call returns false.
    if (sum >= lo && sum <= hi) {
        count = static_cast<int32_t>(sum);
        return true;
    }
    const int32_t limit = static_cast<int32_t>(sum > hi ? hi : lo);
    // Logged before the count is overwritten, so the message shows the value it had. The amount
    // shown is the clamped step.
    LOG_WARN("Collectable: " << what << " " << count << (step < 0 ? " - " : " + ") << (step < 0 ? -step : step)
                             << " does not fit; holding it at " << limit);
    count = limit;
    return false;
}

ENG_JSON_DEFINE(CollectableQty, count, Item)
ENG_JSON_DEFINE(CollectableQtyArray, collectables)
