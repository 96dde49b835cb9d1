/*
 * Turns the match enumerations into text, and two of them back, through one name table for each.
 * An enumerator's number is the index into its table, so the tables must keep the order of the
 * enumerations in the header.
 */
#include "profile/MatchEnums.h"

#include <array>
#include <utility>

namespace {

template <class E, size_t N>
std::string NameOf(E v, const std::array<const char*, N>& names) {
    const auto i = static_cast<int32_t>(v);
    // The sign is tested before the cast, since -1 as size_t would be a huge index.
    if (i >= 0 && static_cast<size_t>(i) < N) return names[static_cast<size_t>(i)];
    return std::to_string(i);
}

// Matches the exact spelling, case included. On failure out keeps its old value, and a number
// written by NameOf is not read back.
template <class E, size_t N>
bool ValueOf(const std::string& name, const std::array<const char*, N>& names, E& out) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) { out = static_cast<E>(static_cast<int32_t>(i)); return true; }
    return false;
}

// A table's size must equal its number of names; a slot left over would hold a null pointer, which
// cannot become a std::string.
constexpr std::array<const char*, 6> kColorNames{"None", "Red", "Green", "Blue", "Yellow", "White"};
constexpr std::array<const char*, 7> kCellTypeNames{"Prison", "Start", "Normal", "Safezone", "End", "Snake", "Ladder"};
constexpr std::array<const char*, 7> kGameStateNames{"NOT_STARTED", "PRE_MATCH", "AWAITING_DICE_ROLL", "DICE_ROLLING",
                                                      "AWAITING_TURN_START", "TOKEN_MOVING", "GAME_OVER"};
constexpr std::array<const char*, 3> kGameModeNames{"None", "Ludo", "SnL"};
constexpr std::array<const char*, 8> kPlayerStateNames{"Inactive", "Quit", "Kicked", "Playing",
                                                        "WinRank1", "WinRank2", "WinRank3", "Lost"};
constexpr std::array<const char*, 4> kControlNames{"None", "AI", "Touch", "Server"};

}  // namespace

std::string ToString(LudoColor c) { return NameOf(c, kColorNames); }
std::string ToString(LudoCellType t) { return NameOf(t, kCellTypeNames); }
std::string ToString(GameState s) { return NameOf(s, kGameStateNames); }
std::string ToString(GameMode m) { return NameOf(m, kGameModeNames); }
std::string ToString(PlayerState s) { return NameOf(s, kPlayerStateNames); }
std::string ToString(PlayerControl c) { return NameOf(c, kControlNames); }

bool ParseLudoColor(const std::string& name, LudoColor& out) { return ValueOf(name, kColorNames, out); }
bool ParseLudoCellType(const std::string& name, LudoCellType& out) { return ValueOf(name, kCellTypeNames, out); }
