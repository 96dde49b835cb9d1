/*
 * Builds the game's settings in layers, defaults first, then the JSON file, then environment
 * variables, and keeps one shared copy. Current loads that copy on demand and reloads it when the
 * data folder changes, unless Set has fixed it. Loading and setting can also write the offline
 * switch in KSConfig, so other code may see it change.
 */
#include "backend/Settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "backend/KSConfig.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/platform/Prefs.h"

namespace {

// The shared copy, the folder it was read from, and whether Set replaced it. While pinned is true,
// a change of folder causes no reload.
struct Loaded {
    std::optional<Settings> settings;
    std::string folder;
    bool pinned = false;
};

Loaded& State() {
    static Loaded loaded;
    return loaded;
}

struct TextKey {
    const char* name;
    std::string Settings::*field;
};

// Drives both the file and the environment reader, so a new text setting needs only a field and a
// row here.
const TextKey kTextKeys[] = {
    {"backendUrl", &Settings::backendUrl},   {"reachabilityUrl", &Settings::reachabilityUrl},
    {"aesKey", &Settings::aesKey},           {"aesIv", &Settings::aesIv},
    {"collectorUrl", &Settings::collectorUrl}, {"supportAddress", &Settings::supportAddress},
    {"caFile", &Settings::caFile},
};

// Ignores case, so "Yes" gives true. Any other text, the empty one included, gives no value, and
// the caller keeps what it had.
std::optional<bool> ParseBool(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == "1" || text == "true" || text == "yes" || text == "on") return true;
    if (text == "0" || text == "false" || text == "no" || text == "off") return false;
    return std::nullopt;
}

void ReadFile(const std::string& path, Settings& s) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::stringstream buffer;
    buffer << in.rdbuf();
    // With exceptions turned off, broken JSON yields a discarded value, which is not an object and
    // so ends in the same warning.
    nlohmann::json j = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (!j.is_object()) {
        LOG_WARN("Settings: " << path << " is not a JSON object; using the defaults");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // Set even when the value has the wrong type, so such a key gets one warning and not a
        // second one as unknown.
        bool known = false;
        for (const TextKey& k : kTextKeys) {
            if (key != k.name) continue;
            known = true;
            if (it->is_string()) s.*(k.field) = it->get<std::string>();
            else LOG_WARN("Settings: " << key << " in " << path << " is not a text; ignored");
        }
        if (key == "offlinePlay") {
            known = true;
            if (it->is_boolean()) {
                s.offlinePlay = it->get<bool>();
                s.offlinePlayGiven = true;
            }
            else LOG_WARN("Settings: offlinePlay in " << path << " is not true or false; ignored");
        }
        if (!known) LOG_WARN("Settings: unknown key " << key << " in " << path << "; ignored");
    }
}

void ReadEnvironment(Settings& s) {
    for (const TextKey& k : kTextKeys) {
        if (const char* v = std::getenv(Settings::EnvName(k.name).c_str())) s.*(k.field) = v;
    }
    if (const char* v = std::getenv(Settings::EnvName("offlinePlay").c_str())) {
        if (auto b = ParseBool(v)) {
            s.offlinePlay = *b;
            s.offlinePlayGiven = true;
        }
        else LOG_WARN("Settings: " << Settings::EnvName("offlinePlay") << "=" << v << " is not true or false; ignored");
    }
}

}  // namespace

ENG_ON_RESET(Settings) { State() = Loaded{}; }

std::string Settings::EnvName(const std::string& key) {
    std::string out = "LUDO_";
    for (size_t i = 0; i < key.size(); ++i) {
        char c = key[i];
        // An underscore goes before each capital except a leading one: caFile becomes
        // LUDO_CA_FILE.
        if (std::isupper(static_cast<unsigned char>(c)) && i > 0) out += '_';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Settings::WithScheme(const std::string& address) {
    if (address.empty() || address.find("://") != std::string::npos) return address;
    return "https://" + address;
}

Settings Settings::Load(const std::string& dataFolder) {
    Settings s;
    if (!dataFolder.empty()) ReadFile(dataFolder + "/" + kFileName, s);
    // Must run after the file is read, since the later writer wins.
    ReadEnvironment(s);
    return s;
}

// The reference points into the shared copy, so a later reload or Set changes what it shows.
const Settings& Settings::Current() {
    Loaded& st = State();
    std::string folder = eng::Prefs::Folder();
    if (!st.settings || (!st.pinned && folder != st.folder)) {
        st.settings = Load(folder);
        st.folder = folder;
        // Left alone when neither source named offlinePlay; otherwise the default in Settings
        // would overwrite the build's value.
        if (st.settings->offlinePlayGiven) KSConfig::enableOfflinePlay = st.settings->offlinePlay;
    }
    return *st.settings;
}

void Settings::Set(const Settings& settings) {
    Loaded& st = State();
    st.settings = settings;
    st.pinned = true;
    KSConfig::enableOfflinePlay = settings.offlinePlay;
}
