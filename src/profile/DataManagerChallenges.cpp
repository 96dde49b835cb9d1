// The data service's daily challenges: progress reports, the daily renewal and claiming.
#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "profile/DataManager.h"
#include "profile/ProfileDate.h"

namespace {

constexpr const char* kDayFormat = "yyyy-MM-dd";

std::string TodayText() { return eng::Clock::Now().ToString(kDayFormat); }

// The local date of a stored profile instant; empty when the text is not one.
std::string DayOfInstant(const std::string& text) {
    int64_t utcMs = 0;
    if (text.empty() || !ProfileDate::Parse(text, utcMs)) return {};
    return ProfileDate::UtcMsToWall(utcMs).ToString(kDayFormat);
}

// A date in our day format, so that dates compare as text.
bool IsDayText(const std::string& day) {
    eng::DateTime parsed;
    return day.size() == 10 && eng::DateTime::TryParse(day + " 00:00:00", parsed) && parsed.ToString(kDayFormat) == day;
}

}  // namespace

bool DataManager::ChallengeDailyUpdate(Challenge::Type type, int32_t count) {
    if (!playerData) return false;
    ChallengeDailyRenewIfNewDay();
    return Challenge::UpdateProgress(type, count, globalData.challengeDaily, playerData->challengeProgressDaily);
}

void DataManager::ChallengeDailyRenew(const std::string& day) {
    playerData->challengeProgressDaily.assign(globalData.challengeDaily.size(), ChallengeProgress());
    LOG_DEBUG("DataManager: daily challenges renewed for " << day);
}

void DataManager::ChallengeDailyLoad() {
    if (!playerData) return;
    PlayerData& p = *playerData;
    const std::string today = TodayText();
    // The day the stored list belongs to: the tag when a renewal or a clock set back left one,
    // otherwise the day of the login before this one.
    std::string listDay;
    if (auto tagged = p.GetPersistentValueTag(kTagChallengeDay, true, true)) {
        if (IsDayText(*tagged)) listDay = *tagged;
        else LOG_WARN("DataManager: the stored challenge day '" << *tagged << "' is not a date; using the previous login");
    }
    const std::string previousLogin = DayOfInstant(p.dtPreviousLoginStr);
    if (previousLogin > listDay) listDay = previousLogin;
    // An empty list (a new profile, or a configuration that had none) starts afresh on any day.
    const bool renew = listDay.empty() || today > listDay || p.challengeProgressDaily.empty();
    if (renew) ChallengeDailyRenew(today);
    if (today < listDay) {
        // The clock stands before the day the list belongs to (set back): nothing renews until
        // it passes that day again, and the progress made is kept.
        LOG_WARN("DataManager: the clock reads " << today << ", before the daily challenges' day " << listDay
                                                 << "; they renew only after that day");
        challengeDay = listDay;
        p.SetPersistentTagValue(kTagChallengeDay, listDay);
    } else {
        challengeDay = today;
        // This login's date says it now: the tag is no longer needed.
        if (auto entry = p.GetPersistentValueTag(kTagChallengeDay, false, true)) {
            auto it = std::find(p.tagsPersistent.begin(), p.tagsPersistent.end(), *entry);
            if (it != p.tagsPersistent.end()) p.tagsPersistent.erase(it);
        }
    }
    // The login's report raises the badge for a login challenge waiting; any other waiting reward
    // raises it here, so a restart shows what is left to claim.
    if (!Challenge::UpdateProgress(Challenge::Type::LOGIN_COUNT, 1, globalData.challengeDaily, p.challengeProgressDaily) &&
        ChallengeDailyRewardWaiting())
        attentionScreen.Invoke(UIManagerTypes::Screen::DAILY_CHALLENGES);
}

bool DataManager::ChallengeDailyRenewIfNewDay() {
    if (!playerData || challengeDay.empty()) return false;  // the list is renewed at load completion
    const std::string today = TodayText();
    if (today <= challengeDay) return false;
    // Midnight passed while the game ran: a new day's list, and this session counts as its login.
    challengeDay = today;
    ChallengeDailyRenew(today);
    playerData->SetPersistentTagValue(kTagChallengeDay, today);
    Challenge::UpdateProgress(Challenge::Type::LOGIN_COUNT, 1, globalData.challengeDaily, playerData->challengeProgressDaily);
    StorePlayerData(true);
    return true;
}

bool DataManager::ChallengeDailyClaimReward(int32_t challengeID) {
    if (!playerData) return false;
    const auto& list = globalData.challengeDaily;
    auto& progress = playerData->challengeProgressDaily;
    if (challengeID < 0 || static_cast<size_t>(challengeID) >= list.size() ||
        static_cast<size_t>(challengeID) >= progress.size()) {
        LOG_WARN("DataManager: ChallengeDailyClaimReward(" << challengeID << "): there is no daily challenge "
                                                          << challengeID << " (" << list.size() << " configured, "
                                                          << progress.size() << " with progress)");
        return false;
    }
    const ChallengeDetail& c = list[static_cast<size_t>(challengeID)];
    ChallengeProgress& p = progress[static_cast<size_t>(challengeID)];
    if (p.isClaimed) {
        LOG_DEBUG("DataManager: daily challenge " << challengeID << " was claimed already; nothing paid");
        return false;
    }
    if (p.count < c.target) return false;
    p.isClaimed = true;
    AddRewardToPlayerData(c.reward.Item, c.reward.count, true, UIManagerTypes::RewardUIType::ToastPrefered, "YOUR REWARDS");
    return true;
}

bool DataManager::ChallengeDailyRewardWaiting() const {
    if (!playerData) return false;
    const auto& progress = playerData->challengeProgressDaily;
    const size_t n = std::min(progress.size(), globalData.challengeDaily.size());
    for (size_t i = 0; i < n; ++i)
        if (progress[i].isComplete && !progress[i].isClaimed) return true;
    return false;
}
