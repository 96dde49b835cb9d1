#pragma once
// Facts about the machine the game runs on.
#include <string>

namespace eng {

class Device {
public:
    // A random identifier made on first use and kept in the key-value store ("DeviceUID"): 32
    // lowercase hex digits. Without an open store, one identifier for the run (and a warning).
    static std::string UniqueIdentifier();
    // The user's language by its English name ("English", "German", ...), from LC_ALL, LC_MESSAGES
    // or LANG; "English" when unset, "C"/"POSIX" or not one we know.
    static std::string SystemLanguage();
    // The two-letter code behind SystemLanguage() ("en", "de", ...).
    static std::string LanguageCode();
    static std::string AppVersion();
    static std::string Platform();
};

}  // namespace eng
