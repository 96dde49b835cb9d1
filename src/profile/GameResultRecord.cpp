/*
 * Keeps a total of captures beside a tally of matches per capture count, sums ranges of that tally
 * and defines the record's JSON fields.
 */
#include "profile/GameResultRecord.h"

#include "engine/platform/Json.h"
#include "profile/Collectable.h"

void GameResultRecord::AddCapturesForLastGame(int32_t newCaptures) {
    Collectable::AddSaturating(captures, newCaptures, "captures");
    // The map must exist before it is indexed below.
    if (!capturesInGame) capturesInGame.emplace();
    Collectable::AddSaturating((*capturesInGame)[newCaptures], 1, "matches with this many captures");
}

int32_t GameResultRecord::GetCountOfGamesWithCaptures(int32_t minCap, int32_t maxCap) const {
    // A range of 5 to 3 is empty, while 5 to -1 counts 5 and up.
    if ((maxCap >= 0 && maxCap < minCap) || !capturesInGame) return 0;
    int32_t sum = 0;
    for (auto& [n, games] : *capturesInGame)
        if (n >= minCap && (maxCap < 0 || n <= maxCap)) Collectable::AddSaturating(sum, games, "matches with captures");
    return sum;
}

ENG_JSON_DEFINE(GameResultRecord, pos0, pos1, pos2, loss, captures, ultimateCaptures, capturesInGame)
