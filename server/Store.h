#pragma once
// The server's storage: one SQLite database (WAL) in the data folder holding the players (auth,
// type, the current session and the last uploaded profile), the event log, the feedback, the
// calls of the endpoints that record only, and the analytics events. Every statement is prepared
// with bound values. One connection, used by one request at a time.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

struct PlayerRecord {
    int64_t id = 0;
    std::string auth;
    int32_t type = 0;
    std::string sessionId;
    std::string profile;  // the stored profile JSON without its session; "" before the first upload
};

class Store {
public:
    Store() = default;
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens (creating when absent) <folder>/ludo-server.sqlite; false with the reason otherwise.
    bool Open(const std::string& folder, std::string& error);
    bool IsOpen() const { return db != nullptr; }

    std::optional<PlayerRecord> FindPlayer(const std::string& auth, int32_t type);
    // Gives the player (created when unknown, created set) the new session, replacing the old one.
    bool Login(const std::string& auth, int32_t type, const std::string& sessionId, PlayerRecord& out, bool& created);
    bool SaveProfile(int64_t playerId, const std::string& profile);
    bool AddEvent(const std::string& auth, int32_t type, const std::string& eventName, const std::string& param1,
                  const std::string& param2, int64_t daysSinceInstall, int64_t step);
    bool AddFeedback(int64_t playerId, int64_t rating, const std::string& message);
    bool AddCall(int64_t playerId, const std::string& endpoint, const std::string& paramsJson);
    // One row per event of the batch, all or none.
    bool AddAnalytics(const std::vector<std::string>& eventsJson);

    // For tests and the operator: the rows of a table ("events", "feedback", "calls", "analytics").
    int64_t Count(const std::string& table);

private:
    bool Exec(const char* sql);
    sqlite3* db = nullptr;
    std::recursive_mutex mutex;
};
