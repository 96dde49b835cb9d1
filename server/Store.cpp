/*
 * Picks the storage backend and supplies helpers for the stores. Open builds one store and returns
 * it only once it has opened. SqliteStore in turn takes its table definitions from Schema, its
 * count statements from CountSql and its timestamps from NowSeconds.
 */
#include "server/Store.h"

#include <chrono>
#include <utility>

#include "server/PgStore.h"
#include "server/ServerOptions.h"
#include "server/SqliteStore.h"

std::unique_ptr<Store> Store::Open(const ServerOptions& options, std::string& error) {
    // A connection string wins over the data folder, which Parse fills by default. If PostgreSQL
    // cannot be opened there is no fallback to SQLite.
    if (!options.database.empty()) {
        auto pg = std::make_unique<PgStore>();
        if (!pg->Open(options.database, error)) return nullptr;
        return pg;
    }
    auto sqlite = std::make_unique<SqliteStore>();
    if (!sqlite->Open(options.dataDir, error)) return nullptr;
    return sqlite;
}

const char* Store::CountSql(const std::string& table) {
    if (table == "players") return "SELECT COUNT(*) FROM players";
    if (table == "events") return "SELECT COUNT(*) FROM events";
    if (table == "feedback") return "SELECT COUNT(*) FROM feedback";
    if (table == "calls") return "SELECT COUNT(*) FROM calls";
    if (table == "analytics") return "SELECT COUNT(*) FROM analytics";
    return nullptr;
}

// The type columns carry no mark and stay INTEGER in both databases: 32 bits in PostgreSQL, which
// fits the int32_t they hold.
std::string Store::Schema(const std::string& idColumn, const std::string& integer) {
    std::string sql = R"sql(
CREATE TABLE IF NOT EXISTS players (
  id $ID,
  auth TEXT NOT NULL,
  type INTEGER NOT NULL,
  session TEXT NOT NULL DEFAULT '',
  profile TEXT NOT NULL DEFAULT '',
  created $INT NOT NULL,
  updated $INT NOT NULL,
  UNIQUE (auth, type)
);
CREATE TABLE IF NOT EXISTS events (
  id $ID, auth TEXT NOT NULL, type INTEGER NOT NULL, name TEXT NOT NULL,
  param1 TEXT NOT NULL, param2 TEXT NOT NULL, days $INT NOT NULL, step $INT NOT NULL, at $INT NOT NULL
);
CREATE TABLE IF NOT EXISTS feedback (
  id $ID, player $INT NOT NULL REFERENCES players(id), rating $INT NOT NULL,
  message TEXT NOT NULL, at $INT NOT NULL
);
CREATE TABLE IF NOT EXISTS calls (
  id $ID, player $INT NOT NULL REFERENCES players(id), endpoint TEXT NOT NULL,
  params TEXT NOT NULL, at $INT NOT NULL
);
CREATE TABLE IF NOT EXISTS analytics (
  id $ID, event TEXT NOT NULL, at $INT NOT NULL
);
)sql";
    // Replaces both marks throughout: "id $ID" becomes "id INTEGER PRIMARY KEY" for SQLite. The
    // search resumes behind the inserted text, so that text is not scanned again for the same
    // mark.
    for (const auto& [mark, with] : {std::pair<std::string, std::string>{"$ID", idColumn}, {"$INT", integer}})
        for (size_t at = sql.find(mark); at != std::string::npos; at = sql.find(mark, at + with.size()))
            sql.replace(at, mark.size(), with);
    return sql;
}

// Wall clock time in whole seconds since the Unix epoch, independent of the time zone.
int64_t Store::NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
