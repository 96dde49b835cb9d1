#pragma once
// The players and the records in a PostgreSQL database, so that several server processes behind
// one address share them: a login is one upsert, so two processes never make the same player
// twice. One connection per server process, used by one call at a time; a broken connection is
// opened again at the next call.
#include <pqxx/connection>

#include <memory>
#include <mutex>

#include "server/Store.h"

class PgStore : public Store {
public:
    PgStore();
    ~PgStore() override;
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

    // Connects ("host=... port=... dbname=..." or a postgresql:// address) and makes the tables
    // when absent; false with the reason otherwise.
    bool Open(const std::string& connectionString, std::string& error);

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
    // The connection, opened again when it broke; null when the database cannot be reached.
    pqxx::connection* Connection();
    std::string connectionString;
    std::unique_ptr<pqxx::connection> conn;
    std::mutex mutex;
};
