// The settings file in the data folder, its environment overrides and its defaults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "backend/KSConfig.h"
#include "backend/Settings.h"
#include "engine/app/TestDriver.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"

namespace {

// The destructor unsets the variable, so an override reaches just the Settings::Load calls made
// while the object is in scope. The name is copied because the destructor still needs it.
struct ScopedEnv {
    std::string name;
    ScopedEnv(const std::string& n, const std::string& value) : name(n) { setenv(n.c_str(), value.c_str(), 1); }
    ~ScopedEnv() { unsetenv(name.c_str()); }
};

// The stream is a temporary, so the file is flushed and closed when the statement ends and a Load
// on the next line reads the complete text. Opening it truncates whatever an earlier call wrote.
void WriteSettings(const std::string& folder, const std::string& text) {
    std::ofstream(folder + "/" + Settings::kFileName) << text;
}

}  // namespace

TEST(Settings, EnvironmentNamesAndSchemes) {
    const std::pair<const char*, const char*> names[] = {{"backendUrl", "LUDO_BACKEND_URL"},
                                                         {"offlinePlay", "LUDO_OFFLINE_PLAY"},
                                                         {"aesIv", "LUDO_AES_IV"},
                                                         {"caFile", "LUDO_CA_FILE"}};
    // A capital letter starts a new word in the variable's name: backendUrl gives LUDO_ plus
    // BACKEND_URL.
    for (const auto& [key, env] : names) EXPECT_EQ(Settings::EnvName(key), env);
    EXPECT_EQ(Settings::WithScheme("api.example.org"), "https://api.example.org");
    EXPECT_EQ(Settings::WithScheme("http://127.0.0.1:8080"), "http://127.0.0.1:8080");
    EXPECT_EQ(Settings::WithScheme(""), "");
}

TEST(Settings, DefaultsThenFileThenEnvironment) {
    eng::TestDriver app;
    std::string folder = eng::Prefs::Folder();
    ASSERT_FALSE(folder.empty());

    Settings defaults = Settings::Load(folder);
    EXPECT_TRUE(defaults.backendUrl.empty());
    EXPECT_TRUE(defaults.offlinePlay);
    EXPECT_TRUE(defaults.reachabilityUrl.empty());
    EXPECT_TRUE(defaults.collectorUrl.empty());

    WriteSettings(folder, R"({"backendUrl":"https://file.example","offlinePlay":false,"aesKey":"K",
                              "reachabilityUrl":"https://site.example","caFile":"/etc/ca.pem","mystery":1})");
    // Capturing starts after the load of the defaults, so the warning about "mystery" can only
    // come from loading the file. The unknown key does not stop the known ones from taking effect.
    eng::Log::StartCapture();
    Settings fromFile = Settings::Load(folder);
    EXPECT_EQ(fromFile.backendUrl, "https://file.example");
    EXPECT_FALSE(fromFile.offlinePlay);
    EXPECT_EQ(fromFile.aesKey, "K");
    EXPECT_EQ(fromFile.reachabilityUrl, "https://site.example");
    EXPECT_EQ(fromFile.caFile, "/etc/ca.pem");
    EXPECT_TRUE(eng::Log::Contains("unknown key mystery", eng::Log::Level::Warning));
    eng::Log::StopCapture();

    {
        // The file still says file.example and offlinePlay false, so the first two overrides must
        // beat a value, while the collector URL is in no file and comes from the environment
        // alone.
        ScopedEnv url("LUDO_BACKEND_URL", "http://127.0.0.1:9");
        ScopedEnv offline("LUDO_OFFLINE_PLAY", "true");
        ScopedEnv collector("LUDO_COLLECTOR_URL", "http://127.0.0.1:9/collect");
        Settings overridden = Settings::Load(folder);
        EXPECT_EQ(overridden.backendUrl, "http://127.0.0.1:9");
        EXPECT_TRUE(overridden.offlinePlay);
        EXPECT_EQ(overridden.collectorUrl, "http://127.0.0.1:9/collect");
        EXPECT_EQ(overridden.aesKey, "K");  // not overridden: the file's
    }

}

TEST(Settings, DamagedFileKeepsTheDefaults) {
    eng::TestDriver app;
    std::string folder = eng::Prefs::Folder();
    // Three depths of damage: text that does not parse, valid JSON that is not an object, and an
    // object whose members have the wrong types. In the last, each bad member falls back to its
    // own default.
    for (const char* text : {"{not json", "[1,2]", R"({"offlinePlay":"no","backendUrl":7})"}) {
        WriteSettings(folder, text);
        Settings s = Settings::Load(folder);
        EXPECT_TRUE(s.offlinePlay) << text;
        EXPECT_TRUE(s.backendUrl.empty()) << text;
    }
}

TEST(Settings, SettingsInUseComeFromTheDataFolder) {
    {
        eng::TestDriver app;
        // Set before Current() is called under this driver, to show that loading without a
        // settings file leaves the flag alone.
        KSConfig::enableOfflinePlay = false;  // an online build
        EXPECT_TRUE(Settings::Current().backendUrl.empty());
        EXPECT_FALSE(KSConfig::enableOfflinePlay) << "settings that do not name offlinePlay keep the build's value";
    }
    eng::TestDriver app;
    WriteSettings(eng::Prefs::Folder(), R"({"backendUrl":"https://file.example","offlinePlay":false})");
    EXPECT_EQ(Settings::Current().backendUrl, "https://file.example");
    EXPECT_FALSE(KSConfig::enableOfflinePlay);
    // Set replaces the settings as a whole. A default Settings has offlinePlay true, so the flag
    // goes from the file's false to true here, unlike settings read from a folder that do not name
    // the key.
    Settings::Set(Settings{});
    EXPECT_TRUE(Settings::Current().backendUrl.empty());
    EXPECT_TRUE(KSConfig::enableOfflinePlay);
}
