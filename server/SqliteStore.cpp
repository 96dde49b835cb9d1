/*
 * Stores players and logged records through a single SQLite connection. Open has to succeed before
 * the other calls: it makes the folder and the tables and sets the connection up. Each call of the
 * Store interface takes the mutex, prepares a Statement, binds its values in the order of the
 * question marks and steps it; the statement is finalized when it leaves its scope. Login and
 * AddAnalytics run several statements, so they wrap them in a transaction and roll back when one
 * fails.
 */
#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/core/Log.h"

namespace {

// A prepared statement with its values bound in order; finalized when it goes.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db(db) {
        // After a failed prepare stmt is null: Bind then does nothing and Step returns
        // SQLITE_ERROR, so callers can chain the calls and test the last result alone.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            LOG_ERROR("Store: cannot prepare a statement: " << sqlite3_errmsg(db));
            stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return stmt != nullptr; }
    Statement& Bind(const std::string& text) {
        // SQLite numbers parameters from 1, hence the increment before use, while the columns read
        // by Int and Text count from 0. SQLITE_TRANSIENT makes SQLite copy the bytes, so the
        // string may go before the step.
        if (stmt) sqlite3_bind_text(stmt, ++index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int64_t value) {
        if (stmt) sqlite3_bind_int64(stmt, ++index, value);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code (logged).
    int Step() {
        if (!stmt) return SQLITE_ERROR;
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) LOG_ERROR("Store: a statement failed: " << sqlite3_errmsg(db));
        return rc;
    }
    bool Run() { return Step() == SQLITE_DONE; }
    int64_t Int(int col) const { return sqlite3_column_int64(stmt, col); }
    std::string Text(int col) const {
        const unsigned char* t = sqlite3_column_text(stmt, col);
        // The length is asked for after the text, because fetching the text may convert the value
        // and change its size. NULL reads as an empty string.
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt, col)))
                 : std::string();
    }

private:
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
    int index = 0;
};


}  // namespace

SqliteStore::~SqliteStore() {
    if (db) sqlite3_close(db);
}

bool SqliteStore::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    LOG_ERROR("Store: " << (message ? message : "statement failed"));
    sqlite3_free(message);
    return false;
}

bool SqliteStore::Open(const std::string& folder, std::string& error) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the data folder " + folder + ": " + ec.message();
        return false;
    }
    const std::string path = folder + "/ludo-server.sqlite";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed; closing null does nothing.
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    // Waits up to 5000 ms for another connection's lock instead of failing at once; set first so
    // that the setup below waits too.
    sqlite3_busy_timeout(db, 5000);
    // SQLite sets foreign keys per connection, normally off. With them on, feedback or a call for
    // an unknown player id is refused.
    if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=NORMAL;") || !Exec("PRAGMA foreign_keys=ON;") ||
        !Exec(Schema("INTEGER PRIMARY KEY", "INTEGER").c_str())) {
        error = "cannot set up the database in " + path;
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    return true;
}

std::optional<PlayerRecord> SqliteStore::FindPlayer(const std::string& auth, int32_t type) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Statement s(db, "SELECT id, session, profile FROM players WHERE auth = ? AND type = ?");
    s.Bind(auth).Bind(static_cast<int64_t>(type));
    if (s.Step() != SQLITE_ROW) return std::nullopt;
    PlayerRecord r;
    r.id = s.Int(0);
    r.auth = auth;
    r.type = type;
    r.sessionId = s.Text(1);
    r.profile = s.Text(2);
    return r;
}

bool SqliteStore::Login(const std::string& auth, int32_t type, const std::string& sessionId, PlayerRecord& out,
                  bool& created) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Takes the write lock before the lookup, so no other process can add the same player between
    // the search and the insert. FindPlayer locks the mutex again on this thread, which is why it
    // is recursive.
    if (!Exec("BEGIN IMMEDIATE")) return false;
    std::optional<PlayerRecord> found = FindPlayer(auth, type);
    bool ok;
    if (found) {
        Statement s(db, "UPDATE players SET session = ?, updated = ? WHERE id = ?");
        ok = s.Bind(sessionId).Bind(NowSeconds()).Bind(found->id).Run();
        out = *found;
        created = false;
    } else {
        Statement s(db, "INSERT INTO players (auth, type, session, created, updated) VALUES (?, ?, ?, ?, ?)");
        const int64_t now = NowSeconds();
        ok = s.Bind(auth).Bind(static_cast<int64_t>(type)).Bind(sessionId).Bind(now).Bind(now).Run();
        // The row id is the player's id, as id is the INTEGER PRIMARY KEY; it must be read before
        // another insert on this connection.
        out = PlayerRecord{sqlite3_last_insert_rowid(db), auth, type, "", ""};
        created = true;
    }
    out.sessionId = sessionId;
    if (!ok) {
        Exec("ROLLBACK");
        return false;
    }
    return Exec("COMMIT");
}

bool SqliteStore::SaveProfile(int64_t playerId, const std::string& profile) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Statement s(db, "UPDATE players SET profile = ?, updated = ? WHERE id = ?");
    // An UPDATE that matches no row still finishes with SQLITE_DONE, so the change count is what
    // turns an unknown player id into false.
    return s.Bind(profile).Bind(NowSeconds()).Bind(playerId).Run() && sqlite3_changes(db) == 1;
}

bool SqliteStore::AddEvent(const std::string& auth, int32_t type, const std::string& eventName, const std::string& param1,
                     const std::string& param2, int64_t daysSinceInstall, int64_t step) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Statement s(db, "INSERT INTO events (auth, type, name, param1, param2, days, step, at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    return s.Bind(auth).Bind(static_cast<int64_t>(type)).Bind(eventName).Bind(param1).Bind(param2)
        .Bind(daysSinceInstall).Bind(step).Bind(NowSeconds()).Run();
}

bool SqliteStore::AddFeedback(int64_t playerId, int64_t rating, const std::string& message) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Statement s(db, "INSERT INTO feedback (player, rating, message, at) VALUES (?, ?, ?, ?)");
    return s.Bind(playerId).Bind(rating).Bind(message).Bind(NowSeconds()).Run();
}

bool SqliteStore::AddCall(int64_t playerId, const std::string& endpoint, const std::string& paramsJson) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    Statement s(db, "INSERT INTO calls (player, endpoint, params, at) VALUES (?, ?, ?, ?)");
    return s.Bind(playerId).Bind(endpoint).Bind(paramsJson).Bind(NowSeconds()).Run();
}

bool SqliteStore::AddAnalytics(const std::vector<std::string>& eventsJson) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (!Exec("BEGIN IMMEDIATE")) return false;
    // Read once, so the rows of a batch share one timestamp. An empty batch just commits an empty
    // transaction.
    const int64_t now = NowSeconds();
    for (const std::string& e : eventsJson) {
        Statement s(db, "INSERT INTO analytics (event, at) VALUES (?, ?)");
        if (!s.Bind(e).Bind(now).Run()) {
            Exec("ROLLBACK");
            return false;
        }
    }
    return Exec("COMMIT");
}

int64_t SqliteStore::Count(const std::string& table) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const char* sql = CountSql(table);
    // A table name cannot be bound as a parameter, so the statement comes from a fixed list and an
    // unlisted name ends here.
    if (!sql) return -1;
    Statement s(db, sql);
    return s.Step() == SQLITE_ROW ? s.Int(0) : -1;
}
