// The profile survives damage to the whole store: the last cleanly loaded profile is also kept in a
// file beside it, damaged files are moved aside under names of their own, and a copy that loaded
// with members reset never replaces a previous copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"
#include "profile/DataManager.h"
#include "tests/profile/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

// An empty optional means the file could not be opened, while an empty file gives an empty string.
// Binary mode keeps the bytes exact, which the comparisons of copies rely on.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The stream closes on return, so a launch that follows sees the new bytes and nothing of the old
// content.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

int CountAtLevel(const std::vector<eng::Log::Entry>& lines, eng::Log::Level level) {
    int n = 0;
    for (const auto& e : lines) n += e.level == level;
    return n;
}

// Used as the message of failed expectations, so that a failing damage case shows what the launch
// reported. The comparison relies on the levels being ordered by severity.
std::string Joined(const std::vector<eng::Log::Entry>& lines) {
    std::string out;
    for (const auto& e : lines)
        if (e.level >= eng::Log::Level::Warning) out += e.text + "\n";
    return out;
}

}  // namespace

class StoreDamage : public ProfileFixture {
protected:
    fs::path Db() const { return fs::path(dir.path) / "prefs.db"; }
    fs::path PreviousFile() const { return fs::path(dir.path) / DataManager::kPreviousCopyFileName; }
    // The files a damaged store was moved to (not their write-ahead logs).
    std::vector<fs::path> MovedAside() const {
        // The directory is listed in no particular order, so callers must not depend on which file
        // comes first. The live prefs.db does not match, because the name has to begin with the
        // whole "prefs.db.corrupt-" prefix.
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir.path)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("prefs.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos) out.push_back(e.path());
        }
        return out;
    }
    // A profile with gold 4321 stored and loaded cleanly by a second launch, the game closed.
    void StoreAGoodProfileAndClose() {
        p->gold = 4321;
        dm->StorePlayerData(true);
        // Storing alone changes just the current copy. The previous copies follow a clean load, so
        // this launch is what brings 4321 into them, and later cases count on finding it there.
        Launch();
        ASSERT_EQ(p->gold, 4321);
        app.reset();
    }
    // Opens the store alone, runs change on it and closes it again.
    static void WithStore(const std::string& folder, const std::function<void()>& change) {
        // The game must be closed before this runs, and the store is closed again before the next
        // Launch opens it. The function is static so that the damage lambdas can call it without
        // capturing the fixture.
        ASSERT_TRUE(eng::Prefs::Open(folder));
        change();
        eng::Prefs::Close();
    }
};

TEST_F(StoreDamage, EachDamageEndsWithTheLastGoodProfileAndOneErrorLine) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> damage;  // on the closed game's data folder
    };
    const Case cases[] = {
        {"store cut short",
         [](const fs::path& folder) { fs::resize_file((folder / "prefs.db"), fs::file_size((folder / "prefs.db")) / 3); }},
        {"store of 0 bytes", [](const fs::path& folder) { fs::resize_file((folder / "prefs.db"), 0); }},
        {"store of random bytes",
         [](const fs::path& folder) {
             // The fixed seed gives the same bytes on every run, and the file keeps its size, so
             // its content is the only thing wrong with it.
             std::mt19937 rng(7);
             std::string bytes(fs::file_size((folder / "prefs.db")), '\0');
             for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
             WriteFile((folder / "prefs.db"), bytes);
         }},
        {"a directory in the store's place",
         [](const fs::path& folder) {
             fs::remove((folder / "prefs.db"));
             // The inner directory makes the outer one non-empty, so a plain remove could not
             // clear it out of the way.
             fs::create_directories((folder / "prefs.db") / "inside");
         }},
        {"main copy not a JSON object",
         [](const fs::path& folder) {
             // The database itself stays sound here. The value parses, but as an array, so the
             // fault shows up only when the profile is read from it.
             WithStore(folder.string(), [] { eng::Prefs::SetString(DataManager::kPrefKeyPlayerData, "[1, 2, 3]"); });
         }},
        {"both copies in the store bad",
         [](const fs::path& folder) {
             // The current copy is a JSON string and the previous one is cut off inside an object,
             // which leaves the file beside the store as the one source of gold 4321.
             WithStore(folder.string(), [] {
                 eng::Prefs::SetString(DataManager::kPrefKeyPlayerData, "\"text\"");
                 eng::Prefs::SetString(DataManager::kPrefKeyPlayerDataPrevious, "{\"gold\": 3");
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so each round first stores a good profile over whatever the
        // previous round's recovery left behind.
        StoreAGoodProfileAndClose();
        c.damage(dir.path);
        Launch();
        EXPECT_EQ(p->gold, 4321);
        const auto& lines = app->LogLines();
        // The damage gives one Error line and the recovery a Warning, so more than one error means
        // that a single damage was reported twice.
        EXPECT_EQ(CountAtLevel(lines, eng::Log::Level::Error), 1) << Joined(lines);
        EXPECT_TRUE(app->LogContains("restored the previous copy", eng::Log::Level::Warning)) << Joined(lines);
        // The restored profile is in the store again.
        EXPECT_EQ(StoredProfile()["gold"], 4321);
    }
}

TEST_F(StoreDamage, AStoreWithNoProfileIsNotAFirstLaunchWhenAPreviousCopyIsKept) {
    StoreAGoodProfileAndClose();
    // The emptied store opens without trouble and holds neither copy, just as on a first launch.
    // The file beside it is what tells the two apart.
    WithStore(dir.path, [] { eng::Prefs::DeleteAll(); });
    Launch();
    EXPECT_EQ(p->gold, 4321);
    EXPECT_TRUE(app->LogContains(DataManager::kPreviousCopyFileName, eng::Log::Level::Warning));
}

TEST_F(StoreDamage, APreviousCopyFileThatCannotBeReadIsReported) {
    StoreAGoodProfileAndClose();
    // With the file cut off inside its object and the store at 0 bytes, nothing is left to
    // restore, so gold is the fresh profile's 0.
    WriteFile(PreviousFile(), "{\"gold\": ");
    fs::resize_file(Db(), 0);
    Launch();
    EXPECT_EQ(p->gold, 0);
    EXPECT_TRUE(app->LogContains("starting a fresh profile", eng::Log::Level::Error));
    EXPECT_TRUE(app->LogContains("empty file", eng::Log::Level::Error));
}

TEST_F(StoreDamage, AMemberOfTheWrongTypeLoadsAndTheCopiesBeforeItStayUntouched) {
    StoreAGoodProfileAndClose();
    std::string previousKey;
    // The previous copy is read before the current one is changed, to compare with after the
    // launch. Gold becomes a text and has to load as 0, while gem 42 shows that the other members
    // still load.
    WithStore(dir.path, [&] {
        previousKey = eng::Prefs::GetString(DataManager::kPrefKeyPlayerDataPrevious);
        eng::Json::Value j;
        ASSERT_TRUE(eng::Json::Parse(eng::Prefs::GetString(DataManager::kPrefKeyPlayerData), j));
        j["gold"] = "lots";
        j["gem"] = 42;
        eng::Prefs::SetString(DataManager::kPrefKeyPlayerData, eng::Json::DumpValue(j));
    });
    // Without these two checks, the comparisons at the end could pass by matching nothing with
    // nothing.
    ASSERT_FALSE(previousKey.empty());
    const std::optional<std::string> previousFile = ReadFile(PreviousFile());
    ASSERT_TRUE(previousFile);

    Launch();
    EXPECT_EQ(p->gold, 0);
    EXPECT_EQ(p->gem, 42);
    EXPECT_TRUE(app->LogContains("gold", eng::Log::Level::Warning));
    // Later writes of this run (a finished match among them) replace the current copy only.
    p->gem = 43;
    // This run's profile has lost its gold, so letting any of these writes reach a previous copy
    // would destroy the last good value. The gem reaching 44 proves that the writes did happen.
    dm->StorePlayerData(true);
    p->UpdateResultStat(0, -1, 0);
    p->gem = 44;
    dm->StorePlayerData(true);
    dm->OnGameLose();
    EXPECT_EQ(StoredProfile()["gem"], 44);
    EXPECT_EQ(eng::Prefs::GetString(DataManager::kPrefKeyPlayerDataPrevious), previousKey);
    EXPECT_EQ(ReadFile(PreviousFile()), previousFile);
}

TEST_F(StoreDamage, TwoDamagesInARowKeepBothFilesAside) {
    StoreAGoodProfileAndClose();
    WriteFile(Db(), std::string(8192, 'x'));
    Launch();
    // No clean launch follows this store, so 5000 gets into no previous copy and the second
    // recovery goes back to 4321.
    p->gold = 5000;
    dm->StorePlayerData(true);
    app.reset();
    WriteFile(Db(), std::string(8192, 'y'));
    Launch();
    EXPECT_EQ(p->gold, 4321);
    const std::vector<fs::path> aside = MovedAside();
    // Two files show that the second damaged store did not overwrite the first one moved aside.
    // Their first letters tell which damage each came from, and sorting removes the directory's
    // order.
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents;
    for (const fs::path& f : aside) contents.push_back(ReadFile(f).value_or("").substr(0, 1));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"x", "y"}));
}

TEST_F(StoreDamage, TheFileFollowsACleanLaunchAndAFinishedMatch) {
    // A first launch keeps the fresh profile beside the store.
    std::optional<std::string> text = ReadFile(PreviousFile());
    ASSERT_TRUE(text);
    eng::Json::Value j;
    ASSERT_TRUE(eng::Json::Parse(*text, j));
    EXPECT_EQ(j["gold"], 0);
    // A finished match within the minute waits; the next launch writes it.
    p->gold = 77;
    p->UpdateResultStat(0, -1, 0);
    dm->StorePlayerData(true);
    // The file still holds gold 0 although the store already has 77. The launch below loads 77
    // cleanly, and that is what updates the file.
    EXPECT_EQ(ReadFile(PreviousFile()), text);
    Launch();
    ASSERT_TRUE(eng::Json::Parse(ReadFile(PreviousFile()).value_or(""), j));
    EXPECT_EQ(j["gold"], 77);
    // Only the file itself: the temporary name is gone.
    EXPECT_FALSE(fs::exists(PreviousFile().string() + ".tmp"));
}

TEST(StoreDamageMemory, AMemoryStoreKeepsNoFile) {
    eng::TestDriverOptions o;
    o.memoryStore = true;
    eng::TestDriver app(o);
    ASSERT_NE(DataManager::Instance(), nullptr);
    // The empty folder name means that there is no place beside the store, so reading a file there
    // has to fail.
    EXPECT_EQ(eng::Prefs::Folder(), "");
    std::string text;
    EXPECT_FALSE(eng::Prefs::ReadFileBeside(DataManager::kPreviousCopyFileName, text));
}
