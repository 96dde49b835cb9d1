#include "server/Store.h"

#include <chrono>

#include "server/PgStore.h"
#include "server/ServerOptions.h"
#include "server/SqliteStore.h"

std::unique_ptr<Store> Store::Open(const ServerOptions& options, std::string& error) {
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

int64_t Store::NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
