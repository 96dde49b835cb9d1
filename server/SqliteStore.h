#pragma once
// The players and the records in one SQLite database (WAL) in the data folder; one connection,
// used by one call at a time.
#include <mutex>

#include "server/Store.h"

struct sqlite3;

class SqliteStore : public Store {
public:
    SqliteStore() = default;
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Opens (creating when absent) <folder>/ludo-server.sqlite; false with the reason otherwise.
    bool Open(const std::string& folder, std::string& error);

    std::optional<PlayerRecord> FindPlayer(const std::string& auth, int32_t type) override;
    bool Login(const std::string& auth, int32_t type, const std::string& sessionId, PlayerRecord& out,
               bool& created) override;
    bool SaveProfile(int64_t playerId, const std::string& profile) override;
    bool AddEvent(const std::string& auth, int32_t type, const std::string& eventName, const std::string& param1,
                  const std::string& param2, int64_t daysSinceInstall, int64_t step) override;
    bool AddFeedback(int64_t playerId, int64_t rating, const std::string& message) override;
    bool AddCall(int64_t playerId, const std::string& endpoint, const std::string& paramsJson) override;
    bool AddAnalytics(const std::vector<std::string>& eventsJson) override;
    int64_t Count(const std::string& table) override;

private:
    bool Exec(const char* sql);
    sqlite3* db = nullptr;
    std::recursive_mutex mutex;
};
