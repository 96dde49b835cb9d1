// Frame cost of the offscreen software renderer at 540 x 960: 300 sprites and 50 labels drawn
// whole every iteration, as after a scene change (also with 20 of the sprites turned), a frame
// where one label changes (only its pixels are drawn again; also among 3,000 sprites), a turn timer
// counting down (only the frames whose pixels change are presented), and a frame where nothing
// changed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"
#include "engine/platform/Assets.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

using namespace eng;

namespace {

constexpr int kWidth = 540, kHeight = 960;

std::unique_ptr<Renderer> StartOffscreen() {
    Application::Reset();
    Assets::SetRoot(LUDO_BINARY_DIR "/assets");
    Screen::SetSize(kWidth, kHeight);
    std::string err;
    auto r = CreateOffscreenRenderer(kWidth, kHeight, &err);
    if (!r) std::fprintf(stderr, "render_bench: %s\n", err.c_str());
    return r;
}

// A busy screen: a full-screen background, `sprites` sprites (some turned) and 50 labels.
Label* BuildScene(bool turned = false, int spriteCount = 300) {
    Node* root = World::SceneRoot();
    Node* bg = root->CreateChild("Background");
    bg->SetStretch();
    bg->AddComponent<Image>()->SetColor(Color::Hex(0x1B2340));
    const char* sprites[] = {"UI/Circle", "UI/Star", "UI/Check", "UI/Close", "UI/Arrow", "UI/RoundedRect"};
    const uint32_t colours[] = {0xE53935, 0x43A047, 0x1E88E5, 0xFDD835, 0xFFC53D, 0x3DD6F5};
    for (int i = 0; i < spriteCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "S%d", i);
        Node* n = root->CreateChild(name);
        n->SetAnchoredPosition({float(i % 15) * 70 - 490, float(i / 15 % 20) * 90 - 860});
        n->SetSizeDelta({96, 96});
        if (turned && i % 15 == 7) n->SetRotation(float(i * 7 % 360));
        auto* img = n->AddComponent<Image>(sprites[i % 6]);
        img->SetColor(Color::Hex(colours[i % 6]));
    }
    Label* last = nullptr;
    for (int i = 0; i < 50; ++i) {
        Node* n = root->CreateChild("L");
        n->SetAnchoredPosition({float(i % 5) * 210 - 420, float(i / 5) * 180 - 800});
        n->SetSizeDelta({200, 60});
        last = n->AddComponent<Label>("Player " + std::to_string(i + 1), 32);
        last->SetBold(i % 2 == 0);
    }
    return last;
}

std::string Describe(const Renderer& r, const char* target) {
    return std::string("driver=") + r.DriverName() + " cores=" + std::to_string(std::thread::hardware_concurrency()) + " " + target;
}

void BM_Render300Sprites50LabelsForced(benchmark::State& state) {
    auto r = StartOffscreen();
    if (!r) { state.SkipWithError("no offscreen renderer"); return; }
    BuildScene();
    r->RenderFrame(true);  // rasterise sprites and text once
    for (auto _ : state) {
        r->RedrawWhole();  // the whole frame, not just what changed
        r->RenderFrame(true);
    }
    state.counters["draw_calls"] = double(r->stats.lastDrawCalls);
    state.counters["target_ms"] = 2;
    state.SetLabel(Describe(*r, "target <= 2 ms per frame"));
    r.reset();
    Application::Reset();
}
BENCHMARK(BM_Render300Sprites50LabelsForced)->Unit(benchmark::kMillisecond);

// Turned sprites are textured triangles, far slower than copies in software; shown for scale.
void BM_Render300Sprites50Labels20TurnedForced(benchmark::State& state) {
    auto r = StartOffscreen();
    if (!r) { state.SkipWithError("no offscreen renderer"); return; }
    BuildScene(true);
    r->RenderFrame(true);
    for (auto _ : state) {
        r->RedrawWhole();
        r->RenderFrame(true);
    }
    state.counters["draw_calls"] = double(r->stats.lastDrawCalls);
    state.SetLabel(Describe(*r, "no target (software triangles); a window uses the GPU"));
    r.reset();
    Application::Reset();
}
BENCHMARK(BM_Render300Sprites50Labels20TurnedForced)->Unit(benchmark::kMillisecond);

// One label changing per frame among `sprites` sprites: a changed frame should cost what changed,
// not what is on screen (3,000 sprites are stacked ten deep).
void RenderOneLabelChanges(benchmark::State& state, int sprites, double targetMs) {
    auto r = StartOffscreen();
    if (!r) { state.SkipWithError("no offscreen renderer"); return; }
    Label* timer = BuildScene(false, sprites);
    r->RenderFrame(true);
    int tick = 0;
    for (auto _ : state) {
        timer->SetText("00:" + std::to_string(10 + tick++ % 50));
        r->RenderFrame(false);
    }
    state.counters["draw_calls"] = double(r->stats.lastDrawCalls);
    state.counters["issued"] = double(r->stats.lastIssued);
    state.counters["damaged_px"] = double(r->stats.lastDamagedPixels);
    state.counters["target_ms"] = targetMs;
    char target[64];
    std::snprintf(target, sizeof target, "target <= %g ms per frame", targetMs);
    state.SetLabel(Describe(*r, target));
    r.reset();
    Application::Reset();
}

void BM_RenderOneLabelChanges(benchmark::State& state) { RenderOneLabelChanges(state, 300, 2); }
BENCHMARK(BM_RenderOneLabelChanges)->Unit(benchmark::kMillisecond);

void BM_RenderOneLabelChanges3000Sprites(benchmark::State& state) { RenderOneLabelChanges(state, 3000, 0.1); }
BENCHMARK(BM_RenderOneLabelChanges3000Sprites)->Unit(benchmark::kMillisecond);

// A turn timer: a bar 200 pixels wide filled by a minute's countdown at 60 frames a second, over the
// busy screen. Most frames change the fill by less than a pixel and present nothing.
void BM_RenderTimerBarCountsDown(benchmark::State& state) {
    auto r = StartOffscreen();
    if (!r) { state.SkipWithError("no offscreen renderer"); return; }
    BuildScene();
    Node* bar = World::SceneRoot()->CreateChild("Timer");
    bar->SetSizeDelta({400, 24});
    auto* fill = bar->AddComponent<Image>("UI/RoundedRect");
    fill->SetType(Image::Type::Filled);
    r->RenderFrame(true);
    const long drawnBefore = r->stats.framesDrawn;
    long frames = 0;
    for (auto _ : state) {
        fill->SetFillAmount(1.f - float(frames++ % 3600) / 3600.f);
        benchmark::DoNotOptimize(r->RenderFrame(false));
    }
    const double presented = frames ? double(r->stats.framesDrawn - drawnBefore) / double(frames) : 0;
    state.counters["presented_share"] = presented;
    state.counters["target_share"] = 2.0 / 18;  // the bar loses a pixel every 18 frames; its end and its picture may round apart
    state.SetLabel(Describe(*r, "target: presents only frames whose pixels change (<= 2 in 18)"));
    r.reset();
    Application::Reset();
}
BENCHMARK(BM_RenderTimerBarCountsDown)->Unit(benchmark::kMicrosecond);

void BM_RenderNothingChanged(benchmark::State& state) {
    auto r = StartOffscreen();
    if (!r) { state.SkipWithError("no offscreen renderer"); return; }
    BuildScene();
    r->RenderFrame(true);
    const long drawnBefore = r->stats.framesDrawn;
    for (auto _ : state) benchmark::DoNotOptimize(r->RenderFrame(false));
    const long drawn = r->stats.framesDrawn - drawnBefore;
    state.counters["frames_drawn"] = double(drawn);
    state.counters["draw_calls"] = drawn == 0 ? 0 : double(r->stats.lastDrawCalls);
    state.SetLabel(Describe(*r, "target: draws nothing (0 draw calls), well under 1 us"));
    if (drawn != 0) state.SkipWithError("an unchanged frame drew");
    r.reset();
    Application::Reset();
}
BENCHMARK(BM_RenderNothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
