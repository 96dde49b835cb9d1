// The splash's own work between its fixed waits (the 1.5 s before the status request, the loading
// animation, the 0.5 s before home), on the headless game with the null renderer:
//   (a) opening the splash: the scene built, the data service and the transport asked for, the
//       logo posed and its animation started (the splash's first frame), target at most 5 ms;
//   (b) one frame of the logo and loading-bar animation, target at most 0.2 ms.
// The launch from process start to the splash's first presented frame is window_bench's (c).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "BenchApp.h"
#include "backend/KSConfig.h"
#include "content/Content.h"
#include "engine/app/Application.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"

using namespace eng;

namespace {

void StartGame() {
    content::RegisterAll();
    StartHeadlessBenchApp();
    if (Application::onInit) Application::onInit();
    if (!SceneManager::Has("BenchEmpty")) SceneManager::Register("BenchEmpty", [](Node&) {});
}

void BM_SplashOpen(benchmark::State& state) {
    StartGame();
    for (auto _ : state) {
        SceneManager::LoadScene(KSConfig::scene_splash);
        Application::Frame(1.f / 60.f);
        state.PauseTiming();
        SceneManager::LoadScene("BenchEmpty");
        Application::Frame(1.f / 60.f);
        state.ResumeTiming();
    }
    state.counters["target_ms"] = 5;
    state.SetLabel("scene built + first frame; target <= 5 ms; cores=" + std::to_string(std::thread::hardware_concurrency()));
    Application::Reset();
}
BENCHMARK(BM_SplashOpen)->Unit(benchmark::kMillisecond);

void BM_SplashAnimationFrame(benchmark::State& state) {
    StartGame();
    SceneManager::LoadScene(KSConfig::scene_splash);
    Application::Frame(1.f / 60.f);
    int frames = 0;
    for (auto _ : state) {
        // Stay inside the first second, while the logo grows and the bar fills.
        if (++frames == 50) {
            state.PauseTiming();
            SceneManager::LoadScene(KSConfig::scene_splash);
            Application::Frame(1.f / 60.f);
            frames = 0;
            state.ResumeTiming();
        }
        Application::Frame(1.f / 60.f);
    }
    state.counters["target_us"] = 200;
    state.SetLabel("logo and bar tweens; target <= 0.2 ms per frame");
    Application::Reset();
}
BENCHMARK(BM_SplashAnimationFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
