#include "profile/LeaderboardData.h"

#include <algorithm>

#include "engine/core/Log.h"

void LeaderboardData::AutoFill(int32_t starMin, int32_t starMax, int32_t count) {
    LOG_DEBUG("LeaderboardData: AutoFill(" << starMin << ", " << starMax << ", " << count
                                           << ") adds no bots yet: no bot name list");
    Sort();
}

LeaderboardEntry& LeaderboardData::AddLeaderboardEntry(const std::string& playerID, const std::string& playerName,
                                                       int32_t stars, bool checkUniquePID, bool sortAfterAddition) {
    if (checkUniquePID)
        if (LeaderboardEntry* e = GetPlayerEntry(playerID)) return *e;
    playerEntries.push_back(LeaderboardEntry::Create(playerID, playerName, stars));
    if (!sortAfterAddition) return playerEntries.back();
    Sort();
    return *GetPlayerEntry(playerID);
}

void LeaderboardData::AddStars(const std::string& playerID, int32_t starCount) {
    if (LeaderboardEntry* e = GetPlayerEntry(playerID)) {
        e->stars += starCount;
        Sort();
    }
}

LeaderboardEntry* LeaderboardData::GetPlayerEntry(const std::string& playerID) {
    for (auto& e : playerEntries)
        if (e.playerID == playerID) return &e;
    return nullptr;
}

int32_t LeaderboardData::GetStars(const std::string& playerID) {
    const LeaderboardEntry* e = GetPlayerEntry(playerID);
    return e ? e->stars : -1;
}

int32_t LeaderboardData::GetRank(const std::string& playerID) const {
    for (size_t i = 0; i < playerEntries.size(); ++i)
        if (playerEntries[i].playerID == playerID) return static_cast<int32_t>(i) + 1;
    return static_cast<int32_t>(playerEntries.size()) + 1;
}

const std::vector<LeaderboardEntry>& LeaderboardData::GetSorted() {
    Sort();
    return playerEntries;
}

void LeaderboardData::Sort() {
    std::sort(playerEntries.begin(), playerEntries.end(),
              [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.CompareTo(b) < 0; });
}
