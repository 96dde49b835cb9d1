#pragma once
// Daily challenges: the configured tasks, the player's progress on them and the progress rule.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/JsonFwd.h"
#include "profile/Collectable.h"

class ChallengeDetail;
class ChallengeProgress;

class Challenge {
public:
    enum class Type : int32_t {
        NONE = 0, GET_GOLD = 1, LOGIN_COUNT = 2, PLAY_COUNT = 3, PLAY_WIN_COUNT = 4, TIME_IN_APP = 5,
        TOKEN_KILLS = 6, PLAY_COUNT_BOT = 7, PLAY_COUNT_LOCAL = 8, WATCH_AD = 9, BUILDING_ACTIVITY = 10,
        SPIN_WHEEL = 11, OPEN_LOOTBOX = 12, GET_DICE_6 = 13, GET_LUCKY_BONUS = 14, MAX = 15,
    };

    // Advances every challenge of this type; true when some reward is waiting to be claimed
    // (and then the daily challenges screen gets its attention badge).
    static bool UpdateProgress(Type challengeEvent, int32_t count, const std::vector<ChallengeDetail>& challengeList,
                               std::vector<ChallengeProgress>& challengeProgress);
};

class ChallengeDetail {
public:
    Challenge::Type type = Challenge::Type::NONE;
    bool isCumulative = true;  // false: the last reported count replaces the progress
    int32_t target = 0;
    CollectableQty reward;

    // Description with "{0}" where the caller puts the target.
    std::string GetDescription() const;
};

class ChallengeProgress {
public:
    int32_t count = 0;
    bool isComplete = false;
    bool isClaimed = false;
};

ENG_JSON_DECLARE(ChallengeDetail);
ENG_JSON_DECLARE(ChallengeProgress);
