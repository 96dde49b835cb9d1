#pragma once
// The local key-value store: one SQLite database "prefs.db" in the data folder, WAL mode.
#include <string>

namespace eng {

class Prefs {
public:
    // Opens (creating) the store in dir; ":memory:" keeps it in memory. False and a log line on failure.
    static bool Open(const std::string& dir);
    static void Close();
    static bool IsOpen();
};

}  // namespace eng
