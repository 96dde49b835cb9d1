// The daily leaderboard and the daily challenges: filling the leaderboard with 49 bots and sorting
// it with the player (target <= 0.2 ms), and one match's worth of challenge progress reports
// through the data service with the shipped challenges (target <= 50 us).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <thread>

#include "engine/app/TestDriver.h"
#include "profile/DataManager.h"
#include "profile/LeaderboardData.h"

namespace {

struct App {
    eng::TestDriver driver;  // temporary data folder, the shipped configuration
    DataManager* dm;
    App() : dm(DataManager::Instance()) {}
};

App& TheApp() {
    static App app;
    return app;
}

void BM_LeaderboardFillAndSort(benchmark::State& state) {
    for (auto _ : state) {
        LeaderboardData board;
        board.AutoFill(0, 50, 49);
        board.AddLeaderboardEntry("device-id", "Benchmark Player", 12, true, false);
        board.Sort();
        benchmark::DoNotOptimize(board.GetRank("device-id"));
    }
    state.SetLabel("target <= 0.2 ms");
}
BENCHMARK(BM_LeaderboardFillAndSort)->Unit(benchmark::kMicrosecond);

// A bot match of about 60 turns: the start, ten sixes of the touch seat, six captures and the win.
void BM_MatchChallengeEvents(benchmark::State& state) {
    App& app = TheApp();
    DataManager& dm = *app.dm;
    auto& progress = dm.GetPlayerData()->challengeProgressDaily;
    const size_t n = dm.globalData.challengeDaily.size();
    using C = Challenge::Type;
    int reports = 0;
    for (auto _ : state) {
        progress.assign(n, ChallengeProgress());  // a fresh day, so every report does its work
        reports = 0;
        dm.ChallengeDailyUpdate(C::PLAY_COUNT, 1);
        dm.ChallengeDailyUpdate(C::PLAY_COUNT_BOT, 1);
        reports += 2;
        for (int i = 0; i < 10; ++i, ++reports) dm.ChallengeDailyUpdate(C::GET_DICE_6, 1);
        for (int i = 0; i < 6; ++i, ++reports) dm.ChallengeDailyUpdate(C::TOKEN_KILLS, 1);
        benchmark::DoNotOptimize(dm.ChallengeDailyUpdate(C::PLAY_WIN_COUNT, 1));
        ++reports;
    }
    state.SetLabel("target <= 50 us; " + std::to_string(reports) + " reports, " + std::to_string(n) + " challenges");
}
BENCHMARK(BM_MatchChallengeEvents)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::printf("economy_challenges_bench: render driver none (headless), %u cores\n", std::thread::hardware_concurrency());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
