/*
 * Stores settings as typed key and value rows in one SQLite file and writes small text files
 * beside it. Open checks the file, sets up the connection and prepares the statements; a damaged
 * file is moved aside and replaced by a fresh store. Setters go through Write and getters through
 * Read, both working on the single State object. A Batch opens one transaction for the writes made
 * during its life, nests by counting depth and rolls back unless committed. With the store closed,
 * getters give the default and setters return false.
 */
#include "engine/platform/Prefs.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

const char* const kFileName = "prefs.db";

// Prepared once in Setup and reused for the life of the connection. They belong to it, so they are
// finalized before it closes; each is null while the store is closed.
struct Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
};

struct State {
    sqlite3* db = nullptr;
    std::string path;
    Statements st;
    int busyTimeoutMs = 2000;
    // Number of Batch objects on this connection that are neither committed nor destroyed. Only
    // the step from 0 to 1 begins a transaction, and only the step back to 0 ends it.
    int batchDepth = 0;
    bool batchFailed = false;   // a write or the BEGIN of the open batch failed
    bool warnedClosed = false;  // "not open" is reported once per closed period
    uint64_t epoch = 0;         // counts opens, so a batch outliving its connection does nothing
};

State& S() {
    static State s;
    return s;
}

bool IsCorruption(int rc) {
    // Extended codes carry the primary code in their low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string ErrorText(int rc) {
    auto& s = S();
    // The connection's message is more detailed, but it describes the latest failed call, so it
    // has to be read before another call or CloseDb.
    const char* msg = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc);
    return msg ? msg : sqlite3_errstr(rc);
}

void FinalizeAll() {
    auto& st = S().st;
    for (sqlite3_stmt** p : {&st.get, &st.set, &st.del, &st.delAll, &st.begin, &st.commit, &st.rollback}) {
        sqlite3_finalize(*p);
        *p = nullptr;
    }
}

void CloseDb() {
    auto& s = S();
    FinalizeAll();
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
}

// Runs a statement with no result rows. Returns the sqlite result code (SQLITE_DONE on success).
int StepOnce(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

// Runs one setup pragma and returns its first text column (empty when none). rc gets the result.
std::string PragmaText(const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(S().db, sql, -1, &stmt, nullptr);
    std::string out;
    if (rc != SQLITE_OK) return out;
    rc = sqlite3_step(stmt);
    // Both a row and no row count as success, so callers compare with SQLITE_OK alone. Only the
    // first row is read, which is enough for quick_check, as a healthy database yields the single
    // row "ok".
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(stmt, 0);
        if (t) out = reinterpret_cast<const char*>(t);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return out;
}

enum class SetupResult { Ok, Corrupt, Failed };

SetupResult Setup(const std::string& path, std::string* why) {
    auto& s = S();
    int rc = sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        *why = ErrorText(rc);
        CloseDb();
        return SetupResult::Failed;
    }
    sqlite3_extended_result_codes(s.db, 1);
    // Set before the first statement, as switching the journal mode may already have to wait for
    // another process.
    sqlite3_busy_timeout(s.db, s.busyTimeoutMs);

    auto fail = [&](int code) {
        *why = ErrorText(code);
        CloseDb();
        return IsCorruption(code) ? SetupResult::Corrupt : SetupResult::Failed;
    };

    const std::string mode = PragmaText("PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_OK) return fail(rc);
    // An in-memory database cannot use WAL and reports "memory", so it is exempt.
    if (path != ":memory:" && mode != "wal") {
        *why = "journal mode is '" + mode + "', not WAL";
        CloseDb();
        return SetupResult::Failed;
    }
    // With WAL, NORMAL skips the sync at each commit: a power cut can lose the latest commits but
    // does not damage the database.
    PragmaText("PRAGMA synchronous=NORMAL", rc);
    if (rc != SQLITE_OK) return fail(rc);
    const std::string check = PragmaText("PRAGMA quick_check", rc);
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        *why = "integrity check failed: " + check;
        CloseDb();
        return SetupResult::Corrupt;
    }
    // No declared type on value: SQLite keeps each value's own type (integer, real or text).
    PragmaText("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID", rc);
    if (rc != SQLITE_OK) return fail(rc);

    struct Def { sqlite3_stmt** slot; const char* sql; };
    const Def defs[] = {
        {&s.st.get, "SELECT value FROM prefs WHERE key = ?1"},
        {&s.st.set, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&s.st.del, "DELETE FROM prefs WHERE key = ?1"},
        {&s.st.delAll, "DELETE FROM prefs"},
        {&s.st.begin, "BEGIN IMMEDIATE"},
        {&s.st.commit, "COMMIT"},
        {&s.st.rollback, "ROLLBACK"},
    };
    for (const auto& d : defs) {
        rc = sqlite3_prepare_v3(s.db, d.sql, -1, SQLITE_PREPARE_PERSISTENT, d.slot, nullptr);
        // CREATE TABLE IF NOT EXISTS accepts an existing table whatever its columns, so a
        // mismatch, such as a missing value column, first shows up here as SQLITE_ERROR.
        if (rc != SQLITE_OK) {
            // A table of another shape is not ours to use: treat the file like a damaged one.
            const bool foreign = (rc & 0xff) == SQLITE_ERROR;
            SetupResult r = fail(rc);
            return foreign ? SetupResult::Corrupt : r;
        }
    }
    return SetupResult::Ok;
}

// A name beside path that no earlier damage used: "<path>.corrupt-YYYYMMDD-HHMMSS" (UTC), with
// "-2", "-3" ... added when that is taken.
std::string UnusedAsideName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    std::error_code ec;
    // The name is taken too when only its "-wal" exists, so an earlier log is not overwritten.
    // symlink_status also sees a link whose target is gone.
    for (int n = 2; fs::symlink_status(name, ec).type() != fs::file_type::not_found || fs::exists(name + "-wal", ec); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Moves a damaged database (and its write-ahead log) aside so a fresh one can be made, and logs
// one line saying why and where it went.
bool MoveAside(const std::string& path, const std::string& why) {
    std::error_code ec;
    const std::string aside = UnusedAsideName(path);
    fs::rename(path, aside, ec);
    if (ec) {
        LOG_ERROR("Prefs: " << path << " is damaged (" << why << ") and cannot be moved aside: " << ec.message());
        return false;
    }
    // Renamed so that the moved file still finds its log ("<name>-wal") when someone inspects it.
    if (fs::exists(path + "-wal", ec)) fs::rename(path + "-wal", aside + "-wal", ec);
    // The shared-memory file is only an index of the log that SQLite rebuilds, so it is removed
    // rather than kept.
    fs::remove(path + "-shm", ec);
    LOG_ERROR("Prefs: " << path << " is damaged (" << why << "); moved it to " << aside << " and started a fresh store");
    return true;
}

// What is at path before SQLite sees it: nothing (a new store), a file with content, or something
// that is no store at all (an empty file, a directory). An empty file would silently open as a
// new, empty store.
std::string DamageBeforeOpen(const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    if (st.type() == fs::file_type::not_found) return "";
    if (st.type() == fs::file_type::directory) return "a directory, not a file";
    if (st.type() == fs::file_type::regular) {
        const auto size = fs::file_size(path, ec);
        if (!ec && size == 0) return "an empty file (0 bytes)";
        return "";
    }
    if (st.type() == fs::file_type::symlink) return "";
    return "not a regular file";
}

// Reads of a closed store fail silently, since the default covers them; writes warn once until
// Close or a successful Open clears the flag.
bool Ready(const std::string& key, bool forWrite) {
    auto& s = S();
    if (!s.db) {
        if (forWrite && !s.warnedClosed) {
            s.warnedClosed = true;
            LOG_WARN("Prefs: the store is not open; '" << key << "' (and later writes) not saved");
        }
        return false;
    }
    return true;
}

void LogWriteFailure(const char* what, const std::string& key, int rc) {
    LOG_ERROR("Prefs: cannot " << what << " '" << key << "' in " << S().path << ": " << ErrorText(rc));
}

// One write: its own transaction outside a batch (an autocommit statement), part of the batch inside one.
bool Write(const char* what, const std::string& key, sqlite3_stmt* stmt, const std::function<void(sqlite3_stmt*)>& bind) {
    auto& s = S();
    // The statement argument is null while the store is closed, so this check has to come before
    // it is used.
    if (!Ready(key, true)) return false;
    if (s.batchDepth > 0 && s.batchFailed) return false;  // the batch will roll back; do not write alone
    sqlite3_reset(stmt);
    if (bind) bind(stmt);
    const int rc = StepOnce(stmt);
    if (rc != SQLITE_DONE) {
        LogWriteFailure(what, key, rc);
        // One database failure spoils the whole batch, nested ones included; later writes are
        // refused and Commit rolls back.
        if (s.batchDepth > 0) s.batchFailed = true;
        return false;
    }
    return true;
}

// Runs before Write, so a refused key does not mark an open batch as failed; besides the log line,
// the setter's false result is the only sign.
bool ValidKey(const std::string& key) {
    if (!key.empty()) return true;
    LOG_WARN("Prefs: an empty key is not allowed");
    return false;
}

const char* TypeName(int sqliteType) {
    switch (sqliteType) {
        case SQLITE_INTEGER: return "an int";
        case SQLITE_FLOAT: return "a float";
        case SQLITE_TEXT: return "a string";
        case SQLITE_NULL: return "nothing";
        default: return "binary data";
    }
}

// Looks the key up; calls use(stmt) when it holds a value of wantType. False otherwise.
bool Read(const std::string& key, int wantType, const char* wantName, const std::function<void(sqlite3_stmt*)>& use) {
    auto& s = S();
    if (!Ready(key, false) || key.empty()) return false;
    sqlite3_stmt* stmt = s.st.get;
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    bool found = false;
    if (rc == SQLITE_ROW) {
        const int t = sqlite3_column_type(stmt, 0);
        // Types must match exactly: a value stored as an int is not converted for a float getter,
        // which gets its default.
        if (t == wantType) {
            // Column pointers end with the reset below, so use has to copy what it wants.
            use(stmt);
            found = true;
        } else if (wantType != SQLITE_NULL) {
            LOG_WARN("Prefs: '" << key << "' holds " << TypeName(t) << ", not " << wantName << "; using the default");
        }
    } else if (rc != SQLITE_DONE) {
        LOG_ERROR("Prefs: cannot read '" << key << "' from " << s.path << ": " << ErrorText(rc));
    }
    // Left on a row, the statement would keep its read transaction open and hold back the log's
    // checkpoint.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return found;
}

// Uses the same statement as Read but reports whatever type is stored; -1 stands for a missing
// key, an empty one, a closed store or a read error.
int ColumnTypeOf(const std::string& key) {
    auto& s = S();
    if (!Ready(key, false) || key.empty()) return -1;
    sqlite3_stmt* stmt = s.st.get;
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    int t = -1;  // absent
    if (rc == SQLITE_ROW) t = sqlite3_column_type(stmt, 0);
    else if (rc != SQLITE_DONE) LOG_ERROR("Prefs: cannot read '" << key << "' from " << s.path << ": " << ErrorText(rc));
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return t;
}

void BindKey(sqlite3_stmt* stmt, const std::string& key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

bool Prefs::Open(const std::string& dir) {
    auto& s = S();
    if (s.db) Close();
    std::string path = ":memory:";
    if (dir != ":memory:") {
        std::error_code ec;
        if (!dir.empty()) fs::create_directories(dir, ec);
        // An empty dir becomes ".", giving "./prefs.db", so Folder returns "." and not the empty
        // text that means closed.
        path = (fs::path(dir.empty() ? "." : dir) / kFileName).string();
    }
    std::string why;
    if (path != ":memory:") {
        const std::string damage = DamageBeforeOpen(path);
        if (!damage.empty() && !MoveAside(path, damage)) {
            LOG_ERROR("Prefs: cannot open " << path << ": it is " << damage);
            return false;
        }
    }
    SetupResult r = Setup(path, &why);
    if (r == SetupResult::Corrupt && path != ":memory:") {
        // Tried once more only: if the fresh file fails as well, Open gives up with the new
        // reason.
        if (MoveAside(path, "not a usable database: " + why)) r = Setup(path, &why);
    }
    if (r != SetupResult::Ok) {
        LOG_ERROR("Prefs: cannot open " << path << ": " << why);
        return false;
    }
    s.path = path;
    // A Batch left over from an earlier connection now holds an older number, so its Commit and
    // destructor leave the new counters alone.
    ++s.epoch;
    s.batchDepth = 0;
    s.batchFailed = false;
    s.warnedClosed = false;
    return true;
}

void Prefs::Close() {
    auto& s = S();
    // The autocommit flag is off only inside a transaction, and the transaction may have ended by
    // itself after an error.
    if (s.db && s.batchDepth > 0 && !sqlite3_get_autocommit(s.db)) StepOnce(s.st.rollback);
    CloseDb();
    s.path.clear();
    s.batchDepth = 0;
    s.batchFailed = false;
    s.warnedClosed = false;
}

bool Prefs::IsOpen() { return S().db != nullptr; }

std::string Prefs::Folder() {
    const std::string& p = S().path;
    if (p.empty() || p == ":memory:") return "";
    return fs::path(p).parent_path().string();
}

// Writes a temporary file in the same folder, syncs it and renames it over the target, so a reader
// sees the old content or the new, not a mixture.
bool Prefs::WriteFileBeside(const std::string& name, const std::string& text) {
    const std::string folder = Folder();
    if (folder.empty()) return false;  // closed or in memory: nothing is written
    const std::string path = (fs::path(folder) / name).string();
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        LOG_ERROR("Prefs: cannot write " << temp << ": " << std::strerror(errno));
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        // write may take fewer bytes than offered: of 10 bytes with 4 written, done is 4 and the
        // next round offers the last 6.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    // On disk before the rename, so the name never points at a file cut short.
    if (ok && ::fsync(fd) != 0) ok = false;
    const int err = errno;
    ::close(fd);
    std::error_code ec;
    if (ok) {
        fs::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        LOG_ERROR("Prefs: cannot write " << path << ": " << (ec ? ec.message() : std::string(std::strerror(err))));
        fs::remove(temp, ec);
        return false;
    }
    // The rename itself is durable once the folder is synced.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// text is changed only on success. A missing file returns false without a log line, an unreadable
// one is logged.
bool Prefs::ReadFileBeside(const std::string& name, std::string& text) {
    const std::string folder = Folder();
    if (folder.empty()) return false;
    const std::string path = (fs::path(folder) / name).string();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LOG_ERROR("Prefs: cannot read " << path);
        return false;
    }
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file sets the fail bit of out, not the bad bit of in, so it reads as empty text and
    // success.
    if (in.bad()) {
        LOG_ERROR("Prefs: cannot read " << path);
        return false;
    }
    text = out.str();
    return true;
}
const std::string& Prefs::Path() { return S().path; }

void Prefs::SetBusyTimeout(int milliseconds) {
    auto& s = S();
    s.busyTimeoutMs = milliseconds < 0 ? 0 : milliseconds;
    if (s.db) sqlite3_busy_timeout(s.db, s.busyTimeoutMs);
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::string out = defaultValue;
    Read(key, SQLITE_TEXT, "a string", [&](sqlite3_stmt* st) {
        const void* p = sqlite3_column_blob(st, 0);
        const int n = sqlite3_column_bytes(st, 0);
        // The byte count is used instead of a terminator, so zero bytes inside the text survive; p
        // can be null when the length is 0.
        out.assign(p ? static_cast<const char*>(p) : "", static_cast<size_t>(n));
    });
    return out;
}

int64_t Prefs::GetInt64(const std::string& key, int64_t defaultValue) {
    int64_t out = defaultValue;
    Read(key, SQLITE_INTEGER, "an int", [&](sqlite3_stmt* st) { out = sqlite3_column_int64(st, 0); });
    return out;
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    // 3000000000 fits GetInt64 but not an int, so the default comes back instead of a truncated
    // number.
    const int64_t v = GetInt64(key, defaultValue);
    if (v < INT32_MIN || v > INT32_MAX) {
        LOG_WARN("Prefs: '" << key << "' holds " << v << ", too large for an int; using the default");
        return defaultValue;
    }
    return static_cast<int>(v);
}

double Prefs::GetDouble(const std::string& key, double defaultValue) {
    double out = defaultValue;
    Read(key, SQLITE_FLOAT, "a float", [&](sqlite3_stmt* st) { out = sqlite3_column_double(st, 0); });
    return out;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    return static_cast<float>(GetDouble(key, defaultValue));
}

bool Prefs::SetString(const std::string& key, const std::string& value) {
    if (!ValidKey(key)) return false;
    return Write("write", key, S().st.set, [&](sqlite3_stmt* st) {
        BindKey(st, key);
        sqlite3_bind_text(st, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool Prefs::SetInt64(const std::string& key, int64_t value) {
    if (!ValidKey(key)) return false;
    return Write("write", key, S().st.set, [&](sqlite3_stmt* st) {
        BindKey(st, key);
        sqlite3_bind_int64(st, 2, value);
    });
}

bool Prefs::SetDouble(const std::string& key, double value) {
    if (!ValidKey(key)) return false;
    if (std::isnan(value)) {  // SQLite would store NaN as NULL, which reads back as "absent"
        LOG_WARN("Prefs: '" << key << "' not written: the value is not a number");
        return false;
    }
    return Write("write", key, S().st.set, [&](sqlite3_stmt* st) {
        BindKey(st, key);
        sqlite3_bind_double(st, 2, value);
    });
}

bool Prefs::SetMany(std::initializer_list<std::pair<std::string, Value>> values) {
    // Inside an outer Batch this one is nested, so a failing value, even a refused key or NaN,
    // makes the outer batch roll back too.
    Batch batch;
    for (const auto& [key, value] : values) {
        bool ok = false;
        if (const auto* i = std::get_if<int64_t>(&value)) ok = SetInt64(key, *i);
        else if (const auto* d = std::get_if<double>(&value)) ok = SetDouble(key, *d);
        else ok = SetString(key, std::get<std::string>(value));
        if (!ok) return false;  // the batch rolls back
    }
    return batch.Commit();
}

bool Prefs::HasKey(const std::string& key) { return ColumnTypeOf(key) >= 0; }

Prefs::Type Prefs::GetType(const std::string& key) {
    switch (ColumnTypeOf(key)) {
        case SQLITE_INTEGER: return Type::Int;
        case SQLITE_FLOAT: return Type::Float;
        case SQLITE_TEXT: return Type::String;
        default: return Type::None;
    }
}

bool Prefs::DeleteKey(const std::string& key) {
    if (!ValidKey(key)) return false;
    return Write("delete", key, S().st.del, [&](sqlite3_stmt* st) { BindKey(st, key); });
}

bool Prefs::DeleteAll() { return Write("delete", "every key", S().st.delAll, nullptr); }

Prefs::Batch::Batch() {
    auto& s = S();
    if (!s.db) return;  // its writes report the closed store
    active = true;
    epoch = s.epoch;
    // A nested batch keeps batchFailed as it is, so it cannot hide an earlier failure of the outer
    // one.
    if (s.batchDepth++ > 0) return;  // nested: part of the outer transaction
    s.batchFailed = false;
    const int rc = StepOnce(s.st.begin);
    if (rc != SQLITE_DONE) {
        LOG_ERROR("Prefs: cannot start a transaction in " << s.path << ": " << ErrorText(rc));
        // BEGIN IMMEDIATE asks for the write lock up front, so a busy database shows here. Without
        // the flag the writes would each commit alone.
        s.batchFailed = true;
    }
}

bool Prefs::Batch::Ok() const { return active && epoch == S().epoch && !S().batchFailed; }

bool Prefs::Batch::Commit() {
    auto& s = S();
    if (!active || done) return false;
    done = true;
    // After Close, db is null; after another Open, the epoch differs. Either way the depth no
    // longer counts this batch.
    if (!s.db || epoch != s.epoch) return false;
    // Two nested batches take the depth to 2; the inner Commit brings it to 1 and commits nothing
    // yet, the outer one to 0, where COMMIT runs.
    if (--s.batchDepth > 0) return !s.batchFailed;
    bool ok = !s.batchFailed;
    if (ok) {
        const int rc = StepOnce(s.st.commit);
        if (rc != SQLITE_DONE) {
            LOG_ERROR("Prefs: cannot commit to " << s.path << ": " << ErrorText(rc));
            ok = false;
        }
    }
    // Some failures end the transaction by themselves; roll back only what is still open.
    if (!ok && !sqlite3_get_autocommit(s.db)) StepOnce(s.st.rollback);
    s.batchFailed = false;
    return ok;
}

Prefs::Batch::~Batch() {
    auto& s = S();
    if (!active || done || !s.db || epoch != s.epoch) return;
    s.batchFailed = true;  // not committed: nothing of it is kept
    // A nested batch leaves the rollback to the outermost, whose Commit will see batchFailed and
    // return false.
    if (--s.batchDepth > 0) return;
    if (!sqlite3_get_autocommit(s.db)) StepOnce(s.st.rollback);
    s.batchFailed = false;
}

}  // namespace eng
