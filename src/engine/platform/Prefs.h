#pragma once
// The local key-value store: one SQLite database "prefs.db" in the data folder, WAL mode with
// synchronous=NORMAL. Every write is its own transaction, so a killed process never loses a committed
// value nor leaves a half-written one; a Batch groups several writes into one transaction.
// Values keep their type: a key holds an int, a float or a string. Reading a key as another type
// answers the default (and logs a warning). Failures (disk full, locked, corrupt) log one line and
// answer false; the store never throws.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>

namespace eng {

class Prefs {
public:
    enum class Type : int32_t { None = 0, Int = 1, Float = 2, String = 3 };
    // A value for SetMany. Ints are stored as 64-bit integers, floats as doubles.
    using Value = std::variant<int64_t, double, std::string>;

    // Opens (creating) "prefs.db" in dir; ":memory:" keeps it in memory. Something that is not a
    // healthy database (damaged, an empty file, a directory) is moved aside to a name of its own,
    // "prefs.db.corrupt-YYYYMMDD-HHMMSS" (UTC; "-2", "-3" ... when taken), with one error line, and
    // a fresh store created. False and a log line when nothing could be opened.
    static bool Open(const std::string& dir);
    static void Close();
    static bool IsOpen();
    // The folder of the open store; "" when closed or in memory.
    static std::string Folder();
    // Files kept beside the store, by name within Folder(). A write goes to a temporary name, is
    // synced and then renamed over the old file, so the file is always one whole version. Closed or
    // in memory: nothing is written or read (false). Failures log one line and answer false.
    static bool WriteFileBeside(const std::string& name, const std::string& text);
    // False when there is no such file or it cannot be read.
    static bool ReadFileBeside(const std::string& name, std::string& text);
    // The database file in use ("" when closed, ":memory:" in memory).
    static const std::string& Path();
    // How long a write waits for another process holding the lock before it fails. Milliseconds.
    static void SetBusyTimeout(int milliseconds);

    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static int GetInt(const std::string& key, int defaultValue = 0);
    static int64_t GetInt64(const std::string& key, int64_t defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static double GetDouble(const std::string& key, double defaultValue = 0);

    static bool SetString(const std::string& key, const std::string& value);
    static bool SetInt(const std::string& key, int value) { return SetInt64(key, value); }
    static bool SetInt64(const std::string& key, int64_t value);
    static bool SetFloat(const std::string& key, float value) { return SetDouble(key, value); }
    static bool SetDouble(const std::string& key, double value);
    // Writes every pair in one transaction: all of them or none.
    static bool SetMany(std::initializer_list<std::pair<std::string, Value>> values);

    static bool HasKey(const std::string& key);
    static Type GetType(const std::string& key);
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();

    // Groups the writes made while it lives into one transaction. Commit() makes them durable;
    // a Batch destroyed without Commit() (or one in which a write failed) rolls everything back.
    // Batches nest: only the outermost one commits.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // True when every write in the batch succeeded and the transaction committed.
        bool Commit();
        bool Ok() const;

    private:
        bool active = false;
        bool done = false;
        uint64_t epoch = 0;  // which opening of the store this batch belongs to
    };
};

}  // namespace eng
