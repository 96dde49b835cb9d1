#pragma once
// The match's shared enumerations. Their numbers are part of the board description and the
// profile's participant records, so they never change.
#include <cstdint>
#include <string>

enum class LudoColor : int32_t { None = 0, Red = 1, Green = 2, Blue = 3, Yellow = 4, White = 5 };

enum class LudoCellType : int32_t {
    Prison = 0, Start = 1, Normal = 2, Safezone = 3, End = 4, Snake = 5, Ladder = 6
};

enum class GameState : int32_t {
    NOT_STARTED = 0, PRE_MATCH = 1, AWAITING_DICE_ROLL = 2, DICE_ROLLING = 3,
    AWAITING_TURN_START = 4, TOKEN_MOVING = 5, GAME_OVER = 6
};

enum class GameMode : int32_t { None = 0, Ludo = 1, SnL = 2 };

enum class PlayerState : int32_t {
    Inactive = 0, Quit = 1, Kicked = 2, Playing = 3, WinRank1 = 4, WinRank2 = 5, WinRank3 = 6, Lost = 7
};

enum class PlayerControl : int32_t { None = 0, AI = 1, Touch = 2, Server = 3 };

// Member names as written ("Red", "Safezone"); the number as text for a value without a member.
std::string ToString(LudoColor c);
std::string ToString(LudoCellType t);
std::string ToString(GameState s);
std::string ToString(GameMode m);
std::string ToString(PlayerState s);
std::string ToString(PlayerControl c);

// Name to value; false when the text names no member.
bool ParseLudoColor(const std::string& name, LudoColor& out);
bool ParseLudoCellType(const std::string& name, LudoCellType& out);

// The four seat colours in the order the grouped cell layout and the board use.
inline constexpr LudoColor kSeatColors[4] = {LudoColor::Red, LudoColor::Green, LudoColor::Blue, LudoColor::Yellow};
inline bool IsSeatColor(LudoColor c) { return c >= LudoColor::Red && c <= LudoColor::Yellow; }
