#pragma once
// Result tallies of one game mode against one kind of opponent.
#include <cstdint>
#include <map>
#include <optional>

#include "engine/platform/JsonFwd.h"

class GameResultRecord {
public:
    int32_t pos0 = 0;             // first places
    int32_t pos1 = 0;             // second places
    int32_t pos2 = 0;             // third places
    int32_t loss = 0;             // last places
    int32_t captures = 0;         // tokens captured, all matches
    int32_t ultimateCaptures = 0;
    // Matches per capture count; absent (null in JSON) until the first match with captures.
    std::optional<std::map<int32_t, int32_t>> capturesInGame;

    void AddCapturesForLastGame(int32_t newCaptures);
    // Matches with minCap..maxCap captures (inclusive); maxCap < 0 means no upper bound.
    int32_t GetCountOfGamesWithCaptures(int32_t minCap, int32_t maxCap) const;
};

ENG_JSON_DECLARE(GameResultRecord);
