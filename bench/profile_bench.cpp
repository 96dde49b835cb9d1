// Storing the profile (serialize + write to the local store) and restoring it (read + parse +
// fill a fresh profile), with a well-used profile: 21 friends, a full inventory, capture histograms.
// Targets: store <= 1 ms, restore <= 2 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <thread>

#include "engine/app/TestDriver.h"
#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"
#include "profile/DataManager.h"

namespace {

// Measures saving and loading a player profile against a real database in a temporary folder. The
// benchmarks share one App, built on first use, which fills the profile and stores it once. The
// store case writes that profile, the serialize case produces only its text, and the restore case
// reads the stored text back into a new object.
void FillProfile(PlayerData& p) {
    // The list's size ends the loop, not i, so friends already present count towards the limit.
    for (int i = 0; p.friends.size() < PlayerData::kMaxFriends; ++i) p.FriendAdd("Friend " + std::to_string(i), i % 8);
    for (Collectable::Type t : Collectable::AllTypes())
        if (t != Collectable::Type::NONE) p.CurrencyAdd(t, 3);
    for (int n = 1; n <= 30; ++n) {
        p.ludoResultsVsBot.AddCapturesForLastGame(n);
        p.snlResultsVsFriend.AddCapturesForLastGame(n);
        p.capturesInGame[n] = n * 2;
        // The friends must have been added above, or their histograms would stay empty.
        for (auto& f : p.friends) f.capturesInGame[n] = n;
    }
    for (int i = 0; i < 10; ++i) p.tagsPersistent.push_back("TAG_" + std::to_string(i));
    p.PlayerNameSet("Benchmark Player");
}

struct App {
    eng::TestDriver driver;  // temporary data folder with a real database file
    DataManager* dm;
    // driver is declared first, so its data folder is in place before dm is fetched. Storing here
    // gives the restore benchmark something to read even when a filter runs it alone.
    App() : dm(DataManager::Instance()) { FillProfile(*dm->GetPlayerData()); dm->StorePlayerData(true); }
};

// The library may call a benchmark function several times while it settles the iteration count;
// the static keeps the setup to a single run.
App& TheApp() {
    static App app;
    return app;
}

void BM_StoreProfile(benchmark::State& state) {
    App& app = TheApp();
    PlayerData& p = *app.dm->GetPlayerData();
    for (auto _ : state) {
        ++p.gold;  // a real change, so every iteration writes
        app.dm->StorePlayerData(true);
    }
    state.SetLabel("target <= 1 ms; bytes " + std::to_string(eng::Prefs::GetString(DataManager::kPrefKeyPlayerData).size()));
}
BENCHMARK(BM_StoreProfile)->Unit(benchmark::kMicrosecond);

void BM_SerializeProfile(benchmark::State& state) {
    App& app = TheApp();
    for (auto _ : state) benchmark::DoNotOptimize(eng::Json::Dump(*app.dm->GetPlayerData()));
    state.SetLabel("part of store");
}
BENCHMARK(BM_SerializeProfile)->Unit(benchmark::kMicrosecond);

void BM_RestoreProfile(benchmark::State& state) {
    // Called only to make sure the stored profile exists.
    TheApp();
    for (auto _ : state) {
        const std::string text = eng::Prefs::GetString(DataManager::kPrefKeyPlayerData);
        // Declared inside the loop so that each parse fills a default profile, not one populated
        // by the iteration before; building and destroying it is timed too.
        PlayerData fresh;
        const bool ok = eng::Json::PopulateFromText(text, fresh);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(fresh.gold);
    }
    state.SetLabel("target <= 2 ms");
}
BENCHMARK(BM_RestoreProfile)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::printf("profile_bench: render driver none (headless), %u cores\n", std::thread::hardware_concurrency());
    // Initialize removes the flags it knows from argv, so whatever remains is reported as
    // unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
