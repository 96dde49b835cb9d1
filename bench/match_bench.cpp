// CPU time of one complete four-bot Ludo match played headless at 1/60 s steps (target <= 100 ms),
// of building the match scene from its board description (target <= 5 ms), and of drawing a busy
// match frame offscreen (the board, 16 tokens hopping, four seat panels, ~50 labels; only what
// changed: target <= 0.15 ms), and of the same frame drawn whole (as right after a scene change;
// target <= 0.6 ms).
#include <benchmark/benchmark.h>

#include "BenchApp.h"

#include <cmath>
#include <cstdio>
#include <vector>
#include <string>
#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/gfx/Renderer.h"
#include "engine/platform/Assets.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/LudoPlayer.h"
#include "match/LudoToken.h"
#include "match/PlayerUICtr.h"
#include "match/UICtr.h"
#include "match/LudoBoard.h"
#include "match/LudoGameManager.h"
#include "content/MatchScene.h"
#include "match/MatchSimulation.h"

using namespace eng;

namespace {

void StartHeadless() {
    StartHeadlessBenchApp(1, "match_bench");
    content::RegisterMatchScene();
}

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
    state.SetLabel("1/60 s steps, null renderer; target <= 100 ms per match; " + BenchCores());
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
    state.SetLabel("scene objects + 92 cells + 16 tokens + first frame; target <= 5 ms; " + BenchCores());
    LudoGameManager::simulateMainSeat = false;
    Application::Reset();
}
BENCHMARK(BM_BuildMatchScene)->Unit(benchmark::kMillisecond);

int CountLabels(const Node* n) {
    int c = n->ActiveInHierarchy() && n->GetComponent<Label>() ? 1 : 0;
    for (size_t i = 0; i < n->ChildCount(); ++i) c += CountLabels(n->Child(i));
    return c;
}

// A match in full swing: bots have played a minute, every seat panel is lit, all 16 tokens hop and
// the four turn timers run down.
void BM_RenderBusyMatchFrame(benchmark::State& state) {
    // 0: cells drawn, 1: cells cached, 2: cells drawn with the board unturned (main colour Blue),
    // 3: as 0 but the whole frame drawn every time (what the first frame of a scene costs).
    const bool cacheCells = state.range(0) == 1;
    const bool whole = state.range(0) == 3;
    const LudoColor main = state.range(0) == 2 ? LudoColor::Blue : LudoColor::Red;
    StartHeadless();
    constexpr int kW = 540, kH = 960;
    Screen::SetSize(kW, kH);
    std::string err;
    auto r = CreateOffscreenRenderer(kW, kH, &err);
    if (!r) { state.SkipWithError(("no offscreen renderer: " + err).c_str()); Application::Reset(); return; }
    match::PrepareSimulatedMatch(4, main);
    SceneManager::LoadScene("3_PlayLudo");
    for (int i = 0; i < 60 * 60; ++i) Application::Frame(1.f / 60.f);
    LudoGameManager* gm = LudoGameManager::instance;
    if (!gm || !LudoBoard::instance) { state.SkipWithError("no match"); Application::Reset(); return; }
    LudoBoard::instance->cellParent->cacheSubtree = cacheCells;
    std::vector<Node*> jumpers;
    for (LudoColor col : {LudoColor::Red, LudoColor::Green, LudoColor::Blue, LudoColor::Yellow})
        for (LudoToken* t : gm->GetPlayer(col)->tokens) {
            t->SetNumberText(std::to_string(jumpers.size() % 4 + 1));
            jumpers.push_back(t->jumperTrans);
        }
    UICtr* ui = UICtr::instance;
    for (PlayerUICtr* p : {ui->playerUIBL, ui->playerUIBR, ui->playerUITR, ui->playerUITL}) {
        p->AddCapture(3);
        p->OnTurnStart();
        p->StopDiceAt(5);
        if (p->diceIcon) p->diceIcon->GetNode()->SetActive(true);
        if (p->diceNumber) p->diceNumber->SetText("5");
    }
    std::vector<Image*> timers;
    for (PlayerUICtr* p : {ui->playerUIBL, ui->playerUIBR, ui->playerUITR, ui->playerUITL})
        if (p->timerBar) timers.push_back(p->timerBar);
    const int labels = CountLabels(World::SceneRoot());
    r->RenderFrame(true);  // rasterise sprites and text once
    const long redrawsBefore = r->stats.cacheRedraws;
    float phase = 0;
    for (auto _ : state) {
        phase += 0.16f;
        for (size_t i = 0; i < jumpers.size(); ++i)
            jumpers[i]->SetAnchoredPosition({0, 26.f * std::fabs(std::sin(phase + 0.4f * float(i)))});
        for (Image* t : timers) t->SetFillAmount(0.5f + 0.5f * std::sin(phase * 0.1f));  // the turn timers run
        if (whole) r->RedrawWhole();
        r->RenderFrame(true);
    }
    state.counters["draw_calls"] = double(r->stats.lastDrawCalls);
    state.counters["issued"] = double(r->stats.lastIssued);
    state.counters["damaged_px"] = double(r->stats.lastDamagedPixels);
    state.counters["labels"] = labels;
    state.counters["cache_redraws"] = double(r->stats.cacheRedraws - redrawsBefore);
    state.counters["target_ms"] = whole ? 0.6 : 0.15;
    state.SetLabel(std::string("driver=") + r->DriverName() + (cacheCells ? " cells cached" : " cells drawn") +
                   (main == LudoColor::Blue ? ", board unturned" : ", board turned 90") +
                   (whole ? ", whole frame each time; target <= 0.6 ms" : "; target <= 0.15 ms") + "; " + BenchCores());
    r.reset();
    LudoGameManager::simulateMainSeat = false;
    Application::Reset();
}
BENCHMARK(BM_RenderBusyMatchFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
