#pragma once
// Logging. Errors and warnings always reach standard error and any capture; debug lines only when
// Log::debugEnabled is on (the game ties it to its showLog switch).
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace eng {

class Log {
public:
    enum class Level : int { Debug = 0, Info = 1, Warning = 2, Error = 3 };
    struct Entry { Level level; std::string text; };

    static void Write(Level level, const std::string& text);
    static void Debug(const std::string& text) { Write(Level::Debug, text); }
    static void Info(const std::string& text) { Write(Level::Info, text); }
    static void Warning(const std::string& text) { Write(Level::Warning, text); }
    static void Error(const std::string& text) { Write(Level::Error, text); }

    static bool debugEnabled;   // gates Debug lines
    static bool infoToStderr;   // Info lines printed when debugEnabled or this is set
    // Capture for tests: every line that passes the gate is recorded here too.
    static void StartCapture();
    static void StopCapture();
    static const std::vector<Entry>& Captured();
    static bool Contains(const std::string& fragment, Level minLevel = Level::Debug);
    static void ClearCapture();
    static void Reset();
    // Text from outside (a stored or received value) as one log line shows it: control characters
    // as '?', cut to maxBytes with "..." after, so it can neither forge lines nor flood them.
    static std::string Shown(const std::string& text, size_t maxBytes = 64);
};

// Build a log line from pieces: LOGS("Token " << i << " : Priority: " << p)
#define ENG_STR(expr) (static_cast<std::ostringstream&&>(std::ostringstream() << expr).str())
#define LOG_DEBUG(expr) do { if (::eng::Log::debugEnabled) ::eng::Log::Debug(ENG_STR(expr)); } while (0)
#define LOG_INFO(expr) ::eng::Log::Info(ENG_STR(expr))
#define LOG_WARN(expr) ::eng::Log::Warning(ENG_STR(expr))
#define LOG_ERROR(expr) ::eng::Log::Error(ENG_STR(expr))
// Caller name for messages that name where they came from.
#define ENG_WHERE (std::string(__func__))

}  // namespace eng
