// Update cost of the tween manager: a scene of 2,000 nodes with 500 running tweens (positions,
// scales, rotations, fades and a few sequences), all looping so every frame moves all of them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "BenchApp.h"
#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetTweens.h"

using namespace eng;

namespace {

constexpr double kTargetUs = 300;  // per frame, 500 running tweens

// 2,000 nodes in rows under one root; every fourth of the first 2,000 gets a tween (500 in all).
void BuildScene(int nodes, int tweens) {
    Node* root = World::SceneRoot()->CreateChild("Bench");
    Node* parent = root;
    int made = 0;
    for (int i = 0; i < nodes; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "N%d", i);
        Node* n = (i % 10 == 0 ? root : parent)->CreateChild(name);
        n->SetSizeDelta({40, 40});
        const Vec2 at{float(i % 27) * 40 - 540, float(i / 27) * 25 - 900};
        n->SetAnchoredPosition(at);
        if (i % 10 == 0) parent = n;
        auto* img = n->AddComponent<Image>();
        if (i % 4 != 0 || made >= tweens) continue;
        const float d = 0.5f + float(i % 7) * 0.1f;
        switch (made % 5) {
            case 0: Tw::AnchorPos(n, at + Vec2{0, 30}, d).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine); break;
            case 1: Tw::Scale(n, 1.2f, d).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutBack); break;
            case 2: Tw::Rotate(n, 360, d).SetLoops(-1, LoopType::Incremental).SetEase(Ease::Linear); break;
            case 3: Tw::Fade(img, 0.2f, d).SetLoops(-1, LoopType::Yoyo); break;
            case 4: {
                Sequence s = Tw::NewSequence();
                s.Append(Tw::Move(n, n->WorldPosition() + Vec2{20, 0}, d))
                    .Join(Tw::Color(img, Color::Hex(0xFFC53D), d))
                    .AppendInterval(0.1f)
                    .Append(Tw::Move(n, n->WorldPosition(), d))
                    .AppendCallback([] {})
                    .SetLoops(-1);
                break;
            }
        }
        ++made;
    }
}

void BM_TweenUpdate500Of2000Nodes(benchmark::State& state) {
    StartHeadlessBenchApp();
    BuildScene(2000, 500);
    for (int i = 0; i < 3; ++i) Application::Frame(1.f / 60.f);
    const size_t running = TweenManager::ActiveCount();
    for (auto _ : state) TweenManager::Update(1.f / 60.f, 1.f / 60.f);
    state.counters["tweens"] = static_cast<double>(running);
    state.counters["target_us"] = kTargetUs;
    state.SetLabel("500 tweens, 2000 nodes; target <= 300 us per frame; cores=" +
                   std::to_string(std::thread::hardware_concurrency()));
    Application::Reset();
}
BENCHMARK(BM_TweenUpdate500Of2000Nodes)->Unit(benchmark::kMicrosecond);

// The whole frame (null renderer) with the same scene, for scale.
void BM_Frame500TweensOf2000Nodes(benchmark::State& state) {
    StartHeadlessBenchApp();
    BuildScene(2000, 500);
    for (int i = 0; i < 3; ++i) Application::Frame(1.f / 60.f);
    for (auto _ : state) Application::Frame(1.f / 60.f);
    state.SetLabel("null renderer; whole frame including the tweens");
    Application::Reset();
}
BENCHMARK(BM_Frame500TweensOf2000Nodes)->Unit(benchmark::kMicrosecond);

// Short tweens made and finished every frame (delayed calls, punches): the pool reuses its slots.
void BM_TweenChurn(benchmark::State& state) {
    StartHeadlessBenchApp();
    BuildScene(200, 0);
    Node* n = World::SceneRoot()->Find("Bench/N0");
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) Tw::DelayedCall(0, [] {});
        Tw::Kill(n);
        Tw::PunchScale(n, {0.1f, 0.1f}, 0.2f);
        TweenManager::Update(1.f / 60.f, 1.f / 60.f);
    }
    state.SetLabel("20 delayed calls and one punch made per frame");
    Application::Reset();
}
BENCHMARK(BM_TweenChurn)->Unit(benchmark::kMicrosecond);

// Prints the figure beside its target once the run is over.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    TargetReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.benchmark_name().find("TweenUpdate500") != std::string::npos) {
                const double us = r.GetAdjustedRealTime();  // in the benchmark's unit (us)
                std::printf("tween update, 500 running tweens in 2,000 nodes: %.1f us per frame (target <= %.0f us) %s\n",
                            us, kTargetUs, us <= kTargetUs ? "OK" : "OVER TARGET");
            }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
