/*
 * Keeps players, events, feedback, calls and analytics in PostgreSQL through one libpqxx
 * connection guarded by a mutex. Open comes first: it records the connection string and creates
 * the tables. After that an operation takes the mutex, gets a live connection from Connection, and
 * passes its SQL as a lambda to Run, which commits it or logs the failure and returns false.
 * Database exceptions therefore stop in this class and reach callers as false, an empty optional
 * or -1.
 */
#include "server/PgStore.h"

#include <pqxx/pqxx>

#include "engine/core/Log.h"

namespace {


// Runs body in a transaction on the store's connection; false (logged) when the database failed.
template <class Body>
bool Run(pqxx::connection* c, const char* what, Body&& body) {
    // Connection has already logged why there is no connection, so nothing is added here.
    if (!c) return false;
    try {
        pqxx::work w(*c);
        // If body or commit throws, w is destroyed uncommitted and the transaction rolls back.
        // Variables the lambda has already assigned keep their values, so callers must go by the
        // returned bool.
        body(w);
        w.commit();
        return true;
    } catch (const std::exception& e) {
        LOG_ERROR("PgStore: " << what << " failed: " << e.what());
        return false;
    }
}

}  // namespace

PgStore::PgStore() = default;
// Destroying conn needs the complete pqxx::connection type, which is included here.
PgStore::~PgStore() = default;

// Call with the mutex held. The pointer stays owned by conn and is null when reconnecting fails. A
// dropped link may show only when a statement fails: that operation is not retried, and the next
// one reconnects here.
pqxx::connection* PgStore::Connection() {
    if (conn && conn->is_open()) return conn.get();
    try {
        conn = std::make_unique<pqxx::connection>(connectionString);
    } catch (const std::exception& e) {
        LOG_ERROR("PgStore: cannot connect to the database: " << e.what());
        conn.reset();
    }
    return conn.get();
}

bool PgStore::Open(const std::string& connection, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex);
    connectionString = connection;
    try {
        conn = std::make_unique<pqxx::connection>(connectionString);
        pqxx::work w(*conn);
        // Two processes starting together make the tables once.
        w.exec("SELECT pg_advisory_xact_lock(7262)");
        // The advisory lock lasts until the transaction ends, so the schema has to run in this
        // same transaction, before the commit.
        w.exec(Schema("BIGSERIAL PRIMARY KEY", "BIGINT"));
        w.commit();
    } catch (const std::exception& e) {
        error = std::string("cannot open the database: ") + e.what();
        conn.reset();
        return false;
    }
    return true;
}

std::optional<PlayerRecord> PgStore::FindPlayer(const std::string& auth, int32_t type) {
    std::lock_guard<std::mutex> lock(mutex);
    std::optional<PlayerRecord> found;
    // The result of Run is not passed on: nullopt means either no such player or a database
    // failure, and only the log tells them apart.
    Run(Connection(), "finding a player", [&](pqxx::work& w) {
        const pqxx::result r = w.exec_params("SELECT id, session, profile FROM players WHERE auth = $1 AND type = $2",
                                             auth, type);
        if (r.empty()) return;
        found = PlayerRecord{r[0][0].as<int64_t>(), auth, type, r[0][1].as<std::string>(), r[0][2].as<std::string>()};
    });
    return found;
}

bool PgStore::Login(const std::string& auth, int32_t type, const std::string& sessionId, PlayerRecord& out,
                    bool& created) {
    std::lock_guard<std::mutex> lock(mutex);
    const int64_t now = NowSeconds();
    // A single statement inserts or updates, so two processes logging in the same new player
    // cannot both create a row. On conflict only session and updated change; id, profile and the
    // creation time stay, and RETURNING hands back the stored profile. The conflict clause relies
    // on a unique constraint over (auth, type).
    return Run(Connection(), "a login", [&](pqxx::work& w) {
        // xmax is 0 on a row this statement inserted.
        const pqxx::result r = w.exec_params(
            "INSERT INTO players (auth, type, session, created, updated) VALUES ($1, $2, $3, $4, $4) "
            "ON CONFLICT (auth, type) DO UPDATE SET session = EXCLUDED.session, updated = EXCLUDED.updated "
            "RETURNING id, profile, (xmax = 0)",
            auth, type, sessionId, now);
        out = PlayerRecord{r[0][0].as<int64_t>(), auth, type, sessionId, r[0][1].as<std::string>()};
        created = r[0][2].as<bool>();
    });
}

bool PgStore::SaveProfile(int64_t playerId, const std::string& profile) {
    std::lock_guard<std::mutex> lock(mutex);
    bool changed = false;
    const bool ok = Run(Connection(), "storing a profile", [&](pqxx::work& w) {
        // PostgreSQL counts matched rows, so saving an identical profile still gives 1. An unknown
        // id gives 0, and the method returns false although the transaction committed.
        changed = w.exec_params("UPDATE players SET profile = $1, updated = $2 WHERE id = $3", profile, NowSeconds(),
                                playerId)
                      .affected_rows() == 1;
    });
    return ok && changed;
}

bool PgStore::AddEvent(const std::string& auth, int32_t type, const std::string& eventName, const std::string& param1,
                       const std::string& param2, int64_t daysSinceInstall, int64_t step) {
    std::lock_guard<std::mutex> lock(mutex);
    return Run(Connection(), "storing an event", [&](pqxx::work& w) {
        w.exec_params("INSERT INTO events (auth, type, name, param1, param2, days, step, at) "
                      "VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
                      auth, type, eventName, param1, param2, daysSinceInstall, step, NowSeconds());
    });
}

bool PgStore::AddFeedback(int64_t playerId, int64_t rating, const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex);
    return Run(Connection(), "storing feedback", [&](pqxx::work& w) {
        w.exec_params("INSERT INTO feedback (player, rating, message, at) VALUES ($1, $2, $3, $4)", playerId, rating,
                      message, NowSeconds());
    });
}

bool PgStore::AddCall(int64_t playerId, const std::string& endpoint, const std::string& paramsJson) {
    std::lock_guard<std::mutex> lock(mutex);
    return Run(Connection(), "recording a call", [&](pqxx::work& w) {
        w.exec_params("INSERT INTO calls (player, endpoint, params, at) VALUES ($1, $2, $3, $4)", playerId, endpoint,
                      paramsJson, NowSeconds());
    });
}

bool PgStore::AddAnalytics(const std::vector<std::string>& eventsJson) {
    std::lock_guard<std::mutex> lock(mutex);
    const int64_t now = NowSeconds();
    // The whole batch shares one transaction and one timestamp: if the third of five inserts
    // fails, none is kept. An empty batch succeeds without inserting.
    return Run(Connection(), "storing analytics events", [&](pqxx::work& w) {
        for (const std::string& e : eventsJson) w.exec_params("INSERT INTO analytics (event, at) VALUES ($1, $2)", e, now);
    });
}

int64_t PgStore::Count(const std::string& table) {
    // A table name cannot be sent as a $1 parameter, so the full statement comes from CountSql. A
    // null one returns -1 before the database is touched; a failed query also leaves -1, while an
    // empty table gives 0.
    const char* sql = CountSql(table);
    if (!sql) return -1;
    std::lock_guard<std::mutex> lock(mutex);
    int64_t n = -1;
    Run(Connection(), "counting rows", [&](pqxx::work& w) { n = w.exec(sql)[0][0].as<int64_t>(); });
    return n;
}
