#pragma once
// The server's storage: the players (auth, type, the current session and the last uploaded
// profile), the event log, the feedback, the calls of the endpoints that only record, and the
// analytics events. SqliteStore keeps them in a file of the data folder; PgStore in a PostgreSQL
// database that several server processes share. Every statement is prepared with bound values.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ServerOptions;

struct PlayerRecord {
    int64_t id = 0;
    std::string auth;
    int32_t type = 0;
    std::string sessionId;
    std::string profile;  // the stored profile JSON without its session; "" before the first upload
};

class Store {
public:
    virtual ~Store() = default;

    // The store the options name: PostgreSQL for a connection string, else SQLite in the data
    // folder. Null with the reason when it cannot be opened.
    static std::unique_ptr<Store> Open(const ServerOptions& options, std::string& error);

    virtual std::optional<PlayerRecord> FindPlayer(const std::string& auth, int32_t type) = 0;
    // Gives the player (created when unknown, created set) the new session, replacing the old one.
    virtual bool Login(const std::string& auth, int32_t type, const std::string& sessionId, PlayerRecord& out,
                       bool& created) = 0;
    virtual bool SaveProfile(int64_t playerId, const std::string& profile) = 0;
    virtual bool AddEvent(const std::string& auth, int32_t type, const std::string& eventName, const std::string& param1,
                          const std::string& param2, int64_t daysSinceInstall, int64_t step) = 0;
    virtual bool AddFeedback(int64_t playerId, int64_t rating, const std::string& message) = 0;
    virtual bool AddCall(int64_t playerId, const std::string& endpoint, const std::string& paramsJson) = 0;
    // One row per event of the batch, all or none.
    virtual bool AddAnalytics(const std::vector<std::string>& eventsJson) = 0;
    // The rows of a table ("players", "events", "feedback", "calls", "analytics"); -1 for another name.
    virtual int64_t Count(const std::string& table) = 0;

protected:
    // The fixed count statement of one of the schema's tables, never a caller's text; null otherwise.
    static const char* CountSql(const std::string& table);
    static int64_t NowSeconds();
    // The schema's tables, written once for both stores: idColumn is the type of every id
    // ("INTEGER PRIMARY KEY", "BIGSERIAL PRIMARY KEY"), integer that of the other whole numbers.
    static std::string Schema(const std::string& idColumn, const std::string& integer);
};
