// CPU time of one complete four-bot Ludo match played headless at 1/60 s steps (target <= 100 ms)
// and of building the match scene from its board description (target <= 5 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "match/LudoBoard.h"
#include "match/LudoGameManager.h"
#include "match/MatchScene.h"
#include "match/MatchSimulation.h"

using namespace eng;

namespace {

void StartHeadless() {
    Application::Reset();
    AppOptions o;
    o.headless = true;
    o.audio = false;
    o.memoryStore = true;
    o.hasSeed = true;
    o.seed = 1;
    o.assetsDir = LUDO_BINARY_DIR "/assets";
    Application::startScene.clear();
    std::string err;
    if (!Application::Init(o, &err)) std::fprintf(stderr, "match_bench: %s\n", err.c_str());
    Log::debugEnabled = false;
    match::RegisterMatchScene();
}

std::string Cores() { return "cores=" + std::to_string(std::thread::hardware_concurrency()); }

void BM_FourBotMatch(benchmark::State& state) {
    StartHeadless();
    uint64_t seed = 1000;
    double turns = 0, gameSeconds = 0;
    int64_t played = 0, unfinished = 0;
    for (auto _ : state) {
        const match::SimulatedMatch m = match::PlaySimulatedMatch(seed++, 4, LudoColor::Red);
        turns += m.turns;
        gameSeconds += m.gameSeconds;
        unfinished += m.finished ? 0 : 1;
        ++played;
    }
    state.counters["turns_avg"] = played ? turns / static_cast<double>(played) : 0;
    state.counters["game_s_avg"] = played ? gameSeconds / static_cast<double>(played) : 0;
    state.counters["unfinished"] = static_cast<double>(unfinished);
    state.SetLabel("1/60 s steps, null renderer; target <= 100 ms per match; " + Cores());
    Application::Reset();
}
BENCHMARK(BM_FourBotMatch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BuildMatchScene(benchmark::State& state) {
    StartHeadless();
    match::PrepareSimulatedMatch(4, LudoColor::Red);
    for (auto _ : state) {
        SceneManager::LoadScene("3_PlayLudo");
        Application::Frame(1.f / 60.f);  // the scene's objects are made at the end of this frame
        Application::Frame(1.f / 60.f);  // the board builds from its description; the match initialises
        if (!LudoBoard::instance || !LudoBoard::instance->IsBuilt()) state.SkipWithError("board not built");
    }
    state.SetLabel("scene objects + 92 cells + 16 tokens + first frame; target <= 5 ms; " + Cores());
    LudoGameManager::simulateMainSeat = false;
    Application::Reset();
}
BENCHMARK(BM_BuildMatchScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
