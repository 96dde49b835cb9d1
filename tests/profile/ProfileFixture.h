#pragma once
// The profile tests' fixture: a data folder, a launch at a chosen time and the stored profile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/TestDriver.h"
#include "engine/core/Clock.h"
#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"
#include "profile/DataManager.h"

using eng::DateTime;

// A data folder that outlives one driver, so a second "launch" finds the first one's store.
struct DataDir {
    std::string path;
    DataDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ludo-profile-XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~DataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

inline eng::TestDriverOptions At(const std::string& dir, DateTime now = DateTime::FromParts(2026, 1, 5, 10, 0, 0)) {
    eng::TestDriverOptions o;
    o.dataDir = dir;
    o.now = now;
    return o;
}

inline eng::Json::Value StoredProfile() {
    eng::Json::Value j;
    EXPECT_TRUE(eng::Json::Parse(eng::Prefs::GetString(DataManager::kPrefKeyPlayerData), j));
    return j;
}

// A launched game with its profile in a data folder of its own; Launch() again is the next start.
class ProfileFixture : public ::testing::Test {
protected:
    DataDir dir;
    std::unique_ptr<eng::TestDriver> app;
    DataManager* dm = nullptr;
    PlayerData* p = nullptr;

    void SetUp() override { Launch(); }
    // Runs on each launch before the data service starts (the screens' fixture creates the screen
    // manager here, as the game's start does).
    virtual void BeforeDataService() {}
    void Launch(DateTime now = DateTime::FromParts(2026, 1, 5, 10, 0, 0)) {
        app.reset();
        app = std::make_unique<eng::TestDriver>(At(dir.path, now));
        BeforeDataService();
        dm = DataManager::Instance();
        ASSERT_NE(dm, nullptr);
        p = dm->GetPlayerData();
        ASSERT_NE(p, nullptr);
    }
    void Wait(double seconds) { eng::Clock::Advance(seconds); }
};

