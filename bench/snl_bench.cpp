// CPU time of one complete four-bot Snakes and Ladders match played headless at 1/60 s steps
// (target <= 50 ms) and of laying out one match's snakes and ladders on a built board (target <= 1 ms).
#include <benchmark/benchmark.h>

#include "BenchApp.h"

#include <cstdio>
#include <string>
#include <thread>

#include "content/SnLScene.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "match/LudoBoard.h"
#include "match/MatchSimulation.h"

using namespace eng;

namespace {

// Both benchmarks call this first and end with Application::Reset, on the early exit too, so each
// starts the app anew.
void StartHeadless() {
    StartHeadlessBenchApp(1, "snl_bench");
    content::RegisterSnLMatchScene();
}

void BM_SnLFourBotMatch(benchmark::State& state) {
    StartHeadless();
    // Seeds go 1000, 1001, 1002 and so on, one per match, so the averages cover different games
    // and a rerun meets the same seeds in the same order.
    uint64_t seed = 1000;
    double turns = 0, slides = 0;
    int64_t played = 0, unfinished = 0;
    for (auto _ : state) {
        const match::SimulatedMatch m =
            match::PlaySimulatedMatch(seed++, 4, LudoColor::Red, 7200, 1.f / 60.f, GameMode::SnL);
        turns += m.turns;
        slides += m.slides;
        // A match that did not finish still adds its turns and slides and counts in played, so
        // read the averages together with this counter.
        unfinished += m.finished ? 0 : 1;
        ++played;
    }
    const double n = played ? static_cast<double>(played) : 1;
    state.counters["turns_avg"] = turns / n;
    state.counters["slides_avg"] = slides / n;
    state.counters["unfinished"] = static_cast<double>(unfinished);
    state.SetLabel("1/60 s steps, null renderer; target <= 50 ms per match; " + BenchCores());
    Application::Reset();
}
// At the 50 ms target, two seconds make about 40 matches to average over.
BENCHMARK(BM_SnLFourBotMatch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SnLLayTransporters(benchmark::State& state) {
    StartHeadless();
    match::PrepareSimulatedMatch(4, LudoColor::Red, GameMode::SnL);
    SceneManager::LoadScene("4_PlaySnL");
    Application::Frame(1.f / 60.f);
    Application::Frame(1.f / 60.f);
    LudoBoard* board = LudoBoard::instance;
    if (!board || !board->IsBuilt()) {
        state.SkipWithError("board not built");
        Application::Reset();
        return;
    }
    uint64_t seed = 1;
    double made = 0;
    int64_t layouts = 0;
    for (auto _ : state) {
        // Seeding before each layout ties it to its own seed, whatever the frame in between draws;
        // the call is inside the timed part.
        Random::Seed(seed++);
        board->GenerateSnakesAndLadders();
        made += static_cast<double>(board->transporters.size());
        ++layouts;
        // The transporters of the previous layout leave at the end of a frame.
        state.PauseTiming();
        // Run untimed, so clearing the old layout stays out of the figure; without this frame the
        // old transporters would pile up.
        Application::Frame(1.f / 60.f);
        state.ResumeTiming();
    }
    state.counters["transporters_avg"] = layouts ? made / static_cast<double>(layouts) : 0;
    state.SetLabel("7 to 10 snakes and ladders placed and drawn; target <= 1 ms; " + BenchCores());
    Application::Reset();
}
// Reported in microseconds, so the 1 ms target reads as 1000.
BENCHMARK(BM_SnLLayTransporters)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
