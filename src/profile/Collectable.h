#pragma once
// The vocabulary of everything a player can own or earn, and a quantity of one kind.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/JsonFwd.h"

class Collectable {
public:
    // Basic kinds 0..35; theme blocks start at fixed bases and count up from their _Default.
    enum class Type : int32_t {
        NONE = 0, FREE = 1, REALMONEY = 2, GOLD = 3, GEMS = 4, LIFE = 5, XP = 6, TROPHIES = 7,
        SEASON_POINTS = 8, ROULETTE_TICKET = 9, LOOTBOX_SMALL = 10, LOOTBOX_MEDIUM = 11, LOOTBOX_LARGE = 12,
        BRICK = 13, STAR = 14, MAP = 15, LIFE_INFINITE = 16, Wood = 17, Shovel = 18, CloverLeaf = 19,
        SharkTooth = 20, FuelCan = 21, SeaShell = 22, FoodPack = 23, ManualBook = 24, Iron = 25,
        KeyGold = 26, KeySilver = 27, Nut = 28, Bolt = 29, HealthPack = 30, HealthPotion = 31, Magnet = 32,
        DivingSuit = 33, CannonBall = 34, SpellBook = 35,
        LdBd_Default = 500, LdBd_Modern = 501, LdBd_NightHunter = 502, LdBd_Board1 = 503, LdBd_Board2 = 504,
        LdBd_Board3 = 505, LdBd_Board4 = 506,
        Tokn_Default = 3500, Tokn_1 = 3501, Tokn_2 = 3502, Tokn_3 = 3503, Tokn_4 = 3504,
        Dice_Default = 6500, Dice_Dark = 6501, Dice_2 = 6502, Dice_3 = 6503,
        BkGd_Default = 10000, BkGd_PurpleDelight = 10001, BkGd_Garden = 10002, BkGd_Temp2 = 10003,
        BkGd_Temp3 = 10004, BkGd_Temp4 = 10005,
        SnLBd_Default = 13000, SnLBd_ZigZag_1 = 13001, SnLBd_Tmp_1 = 13002, SnLBd_Tmp_2 = 13003,
        MAX = 10000000,
    };

    enum class Category : int32_t {
        PRIMARY = 0, REWARD = 1, OBJECTIVE_ITEM = 2, FREE = 3, REALMONEY = 4, EXTENDED = 5,
        LUDO_BOARD = 6, SnL_BOARD = 7, TOKEN = 8, DICE = 9, LUDO_BG = 10, MAX = 11,
    };

    // Every member except MAX, in numeric order.
    static const std::vector<Type>& AllTypes();
    // The member's name ("GOLD", "LdBd_Default"); the number as text for a value without a member.
    static std::string TypeName(Type t);
    static bool IsLootbox(Type t) { return t == Type::LOOTBOX_SMALL || t == Type::LOOTBOX_MEDIUM || t == Type::LOOTBOX_LARGE; }
    // count += value, held within int32_t: a sum past either end stops there with one warning
    // naming `what`. False when the sum was cut.
    static bool AddSaturating(int32_t& count, int64_t value, const char* what);
};

// A count of one item kind: every reward, price and inventory entry.
class CollectableQty {
public:
    int32_t count = 0;
    Collectable::Type Item = Collectable::Type::NONE;

    CollectableQty() = default;
    CollectableQty(Collectable::Type colType, int32_t colCount) : count(colCount), Item(colType) {}
    static CollectableQty Create(Collectable::Type colType, int32_t colCount) { return {colType, colCount}; }
    bool operator==(const CollectableQty&) const = default;
};

// One reward set of a lootbox.
class CollectableQtyArray {
public:
    std::vector<CollectableQty> collectables;
    bool operator==(const CollectableQtyArray&) const = default;
};

ENG_JSON_DECLARE(CollectableQty);
ENG_JSON_DECLARE(CollectableQtyArray);
