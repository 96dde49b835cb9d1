/*
 * Filters log lines, prints them to standard error and keeps a copy while capture is on. Write is
 * the one path into the captured list, which Contains and Captured read. The switches and the list
 * are static state shared by all callers, and Reset puts them back to their defaults.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace eng {

bool Log::debugEnabled = false;
bool Log::infoToStderr = false;

namespace {
bool gCapturing = false;
std::vector<Log::Entry> gCaptured;
const char* Prefix(Log::Level l) {
    switch (l) {
        case Log::Level::Debug: return "[debug] ";
        case Log::Level::Info: return "[info] ";
        case Log::Level::Warning: return "[warning] ";
        case Log::Level::Error: return "[error] ";
    }
    return "";
}
}  // namespace

void Log::Write(Level level, const std::string& text) {
    if (level == Level::Debug && !debugEnabled) return;
    // Printing and capture are separate: with both switches off, an Info line is still captured
    // but not printed.
    const bool print = level >= Level::Warning || debugEnabled || (level == Level::Info && infoToStderr);
    if (print) std::fprintf(stderr, "%s%s\n", Prefix(level), text.c_str());
    if (gCapturing) gCaptured.push_back({level, text});
}

void Log::StartCapture() { gCapturing = true; gCaptured.clear(); }
// The recorded entries stay readable after stopping.
void Log::StopCapture() { gCapturing = false; }
const std::vector<Log::Entry>& Log::Captured() { return gCaptured; }
void Log::ClearCapture() { gCaptured.clear(); }
bool Log::Contains(const std::string& fragment, Level minLevel) {
    for (const auto& e : gCaptured)
        if (e.level >= minLevel && e.text.find(fragment) != std::string::npos) return true;
    return false;
}
void Log::Reset() { debugEnabled = false; infoToStderr = false; gCaptured.clear(); gCapturing = false; }

std::string Log::Shown(const std::string& text, size_t maxBytes) {
    std::string out = text.substr(0, maxBytes);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    // The dots come on top of maxBytes, so a limit of 64 can give 67 bytes.
    if (text.size() > maxBytes) out += "...";
    return out;
}

}  // namespace eng
