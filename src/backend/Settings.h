#pragma once
// The game's settings: read from "settings.json" in the data folder, each key overridable by an
// environment variable "LUDO_" + the key in upper snake case (backendUrl -> LUDO_BACKEND_URL).
// A key absent from both keeps its default. No backend address means every request fails at once
// without touching the network, and no reachability site means the check answers "no network"
// without a request.
#include <string>

class Settings {
public:
    std::string backendUrl;        // scheme and host of the backend ("https://" when no scheme is given)
    bool offlinePlay = true;       // the profile lives in the local store
    std::string reachabilityUrl;   // a public site that tells a dead backend from no network
    std::string aesKey;            // 32 bytes for AES-256
    std::string aesIv;             // 16 bytes
    std::string collectorUrl;      // where analytics batches are posted; "" keeps them local
    std::string supportAddress;
    std::string caFile;            // an extra certificate authority for a private backend
    bool offlinePlayGiven = false; // offlinePlay came from the file or the environment

    // Defaults, then the file in dataFolder (when there is one), then the environment. Unknown
    // keys and values of the wrong type are ignored with one warning line.
    static Settings Load(const std::string& dataFolder);
    // The settings in use: loaded from the local store's folder on first use (and when that folder
    // changed). KSConfig::enableOfflinePlay follows offlinePlay when the file or the environment
    // names it (and at Set); otherwise it keeps the build's value.
    static const Settings& Current();
    // Replaces the settings in use (tests, command line).
    static void Set(const Settings& settings);
    // The file name inside the data folder.
    static constexpr const char* kFileName = "settings.json";
    // "backendUrl" -> "LUDO_BACKEND_URL".
    static std::string EnvName(const std::string& key);
    // Adds "https://" to an address without a scheme; "" stays "".
    static std::string WithScheme(const std::string& address);
};
