#pragma once
// The daily leaderboard: lives in memory only, ranks players by stars, highest first.
#include <cstdint>
#include <string>
#include <vector>

class LeaderboardEntry {
public:
    std::string playerID;
    std::string playerName;
    int32_t stars = 0;

    static LeaderboardEntry Create(const std::string& playerID, const std::string& playerName, int32_t stars) {
        return {playerID, playerName, stars};
    }
    // Negative when this entry ranks before the other (more stars), 0 for equal stars.
    int CompareTo(const LeaderboardEntry& other) const { return (other.stars > stars) - (other.stars < stars); }
};

class LeaderboardData {
public:
    int32_t stageMin = 0;  // not read
    int32_t stageMax = 2;  // not read
    std::vector<LeaderboardEntry> playerEntries;

    // The bot players' display names (fixed order, each a first and a family name).
    static const std::vector<std::string>& BotNameList();

    // Adds `count` bot players with ids "0", "1", ... and stars drawn from starMin to starMax - 1,
    // taking increasing, randomly spaced names from the bot name list (each name at most once
    // while count leaves room), then sorts the board.
    void AutoFill(int32_t starMin, int32_t starMax, int32_t count);
    // With checkUniquePID an existing entry of that id is returned unchanged.
    LeaderboardEntry& AddLeaderboardEntry(const std::string& playerID, const std::string& playerName, int32_t stars,
                                          bool checkUniquePID, bool sortAfterAddition);
    void AddStars(const std::string& playerID, int32_t starCount);
    LeaderboardEntry* GetPlayerEntry(const std::string& playerID);
    int32_t GetStars(const std::string& playerID);
    // 1-based position in the current order; entry count + 1 when absent.
    int32_t GetRank(const std::string& playerID) const;
    const std::vector<LeaderboardEntry>& GetSorted();
    const std::vector<LeaderboardEntry>& Get() const { return playerEntries; }
    void Sort();
};
