/*
 * Applies a reported event to the daily challenges and supplies their description texts. Details
 * and progress are two parallel lists matched by index, so their order must stay the same.
 * UpdateProgress changes the progress records in place and raises the screen's attention badge
 * while a finished reward is unclaimed.
 */
#include "profile/Challenge.h"

#include "engine/platform/Json.h"

#include "profile/DataManager.h"

bool Challenge::UpdateProgress(Type challengeEvent, int32_t count, const std::vector<ChallengeDetail>& challengeList,
                               std::vector<ChallengeProgress>& challengeProgress) {
    if (challengeList.empty()) return false;
    bool rewardWaiting = false;
    for (size_t i = 0; i < challengeList.size(); ++i) {
        const ChallengeDetail& c = challengeList[i];
        if (c.type != challengeEvent) continue;
        if (i >= challengeProgress.size()) continue;  // no progress record: skipped
        ChallengeProgress& p = challengeProgress[i];
        if (p.isComplete) {
            // A challenge finished earlier but not yet claimed still counts, so a later event of
            // its type raises the badge again.
            if (!p.isClaimed) rewardWaiting = true;
            continue;
        }
        // With target 3 and progress 2, a cumulative report of 2 makes 4, which is cut to 3 and
        // completes it. A non-cumulative report replaces the progress, so that can also fall.
        p.count = c.isCumulative ? p.count + count : count;
        if (p.count >= c.target) {
            p.count = c.target;
            p.isComplete = true;
            rewardWaiting = true;
        }
    }
    // With no data service the result is still returned and only the badge is left out.
    if (rewardWaiting)
        if (DataManager::Exists())
            if (DataManager* dm = DataManager::Instance()) dm->attentionScreen.Invoke(UIManagerTypes::Screen::DAILY_CHALLENGES);
    return rewardWaiting;
}

std::string ChallengeDetail::GetDescription() const {
    using T = Challenge::Type;
    switch (type) {
        case T::GET_GOLD: return "COLLECT {0} GOLD";
        // Only the login and play counts have a wording of their own for a target of one, and it
        // carries no placeholder.
        case T::LOGIN_COUNT: return target == 1 ? "LOG IN TO THE GAME ONCE" : "LOGIN {0} TIMES";
        case T::PLAY_COUNT: return target == 1 ? "PLAY A GAME" : "PLAY LUDO GAME {0} TIMES";
        case T::PLAY_WIN_COUNT: return "WIN LUDO GAME {0} TIMES";
        case T::TIME_IN_APP: return "SPEND {0} IN GAME";
        case T::TOKEN_KILLS: return "KILL {0} TOKENS IN GAME";
        case T::PLAY_COUNT_BOT: return "PLAY AGAINST COMPUTER {0} TIMES";
        case T::PLAY_COUNT_LOCAL: return "PLAY AGAINST FRIEND(S) LOCALLY {0} TIMES";
        case T::WATCH_AD: return "WATCH A REWARDED AD {0} TIMES";
        case T::BUILDING_ACTIVITY: return "CONSTRUCT {0} BUILDINGS";
        case T::SPIN_WHEEL: return "SPIN ROULETTE {0} TIMES";
        case T::OPEN_LOOTBOX: return "OPEN LOOTBOX {0} TIMES";
        case T::GET_DICE_6: return "GET 6 on DICE {0} TIMES IN GAME";
        case T::GET_LUCKY_BONUS: return "GET LUCKY BONUS {0} TIMES IN GAME";
        default: return "";
    }
}

ENG_JSON_DEFINE(ChallengeDetail, type, isCumulative, target, reward)
ENG_JSON_DEFINE(ChallengeProgress, count, isComplete, isClaimed)
