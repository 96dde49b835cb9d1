#include "engine/app/Application.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <vector>

#include "engine/app/FramePacing.h"
#include "engine/app/Input.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"
#include "engine/platform/Assets.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Os.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/tween/TweenManager.h"

namespace eng {

std::string Application::startScene;
std::function<void()> Application::onInit;

namespace {
struct AppEvent { enum Kind { Pause, Focus } kind; bool value; };
struct State {
    AppOptions options;
    std::unique_ptr<Renderer> renderer;
    DataFolderLock dataFolderLock;  // held from Init to Shutdown by runs with a data folder
    bool dataFolderBusy = false;    // the last Init found another process on the data folder
    bool initialised = false;
    bool quit = false;
    int exitCode = 0;
    std::vector<AppEvent> events;
    long framesRun = 0;        // windowed loop
    long framesPresented = 0;
    bool lastFramePresented = false;
};
State& S() { static State s; return s; }

// Process start, as near as the program can take it: static initialisation, before main.
const std::chrono::steady_clock::time_point gProcessStart = std::chrono::steady_clock::now();

// Counts a presented frame; the first one is reported (a debug line) and opens the sound device.
void NotePresented() {
    auto& s = S();
    if (s.framesPresented++ > 0) return;
    using ms = std::chrono::duration<double, std::milli>;
    LOG_DEBUG("First frame presented after " << ms(std::chrono::steady_clock::now() - gProcessStart).count() << " ms");
    Audio::OpenPendingDevice();
    LOG_DEBUG("Window: " << Screen::width << "x" << Screen::height << ", renderer " << s.renderer->DriverName()
              << ", video driver " << Platform::VideoDriver() << ", audio driver " << Platform::AudioDriver());
}

// The platform's events become input, app events and renderer calls.
void Deliver(const std::vector<PlatformEvent>& events) {
    using K = PlatformEvent::Kind;
    for (const PlatformEvent& e : events) {
        switch (e.kind) {
            case K::Quit: App::RequestQuit(0); break;
            case K::PointerDown: Input::PointerDown(e.position); break;
            case K::PointerMove: Input::PointerMove(e.position); break;
            case K::PointerUp: Input::PointerUp(e.position); break;
            case K::Back: Input::PressBack(); break;
            case K::Backspace: Input::KeyBackspace(); break;
            case K::Return: Input::KeyReturn(); break;
            case K::Text: Input::TextInput(e.text.c_str()); break;
            case K::Pause: App::PostPause(e.on); break;
            case K::Focus: App::PostFocus(e.on); break;
            case K::SizeChanged: Screen::SetSize(e.width, e.height); break;
            // The platform threw away what the renderer drew (or every texture it held).
            case K::TargetsReset: if (S().renderer) S().renderer->Invalidate(false); break;
            case K::DeviceReset: if (S().renderer) S().renderer->Invalidate(true); break;
            case K::Exposed:
                if (S().renderer && S().renderer->RenderFrame(true)) NotePresented();
                break;
        }
    }
}
}  // namespace

std::string Application::DefaultCacheDir() {
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::string(x) + "/ludo";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.cache/ludo";
    return "ludo-cache";
}

std::string Application::DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/ludo";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/ludo";
    return "ludo-data";
}

bool Application::Init(const AppOptions& options, std::string* error) {
    auto& s = S();
    if (s.initialised) Shutdown();
    s.options = options;
    s.quit = false;
    s.exitCode = 0;
    AppState::quitting = false;
    Time::speed = options.speed > 0 ? options.speed : 1;
    if (options.hasSeed) Random::Seed(options.seed);
    if (options.fixedClock && !Clock::IsFixed()) Clock::SetFixed(DateTime::FromParts(2026, 1, 5, 10, 0, 0));

    if (!options.assetsDir.empty()) Assets::SetRoot(options.assetsDir);
    Screen::SetSize(options.width, options.height);

    // The data folder first, before a window opens: one game at a time keeps it.
    s.dataFolderBusy = false;
    std::string dir = options.memoryStore ? std::string(":memory:") : options.dataDir;
    if (dir.empty()) dir = DefaultDataDir();
    if (dir != ":memory:") {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        s.options.dataDir = dir;
        std::string why;
        switch (s.dataFolderLock.Acquire(dir, &why)) {
            case DataFolderLock::Result::Held: break;
            case DataFolderLock::Result::Busy:
                s.dataFolderBusy = true;
                if (error) *error = "already running with data folder " + dir;
                return false;
            case DataFolderLock::Result::Failed:
                LOG_WARN("App: " << why << "; another game on this folder would not be kept out");
                break;
        }
    }

    const bool wantWindow = !options.headless && options.screenshotPath.empty();
    if (wantWindow) {
        RenderConfig rc;
        rc.width = options.width;
        rc.height = options.height;
        rc.rasterCacheDir = DefaultCacheDir() + "/raster";
        std::string err;
        s.renderer = CreateSdlRenderer(rc, &err);
        if (!s.renderer) {
            if (error) *error = err;
            return false;
        }
    } else if (!options.screenshotPath.empty()) {
        std::string err;
        s.renderer = CreateOffscreenRenderer(options.width, options.height, &err);
        if (!s.renderer) {
            if (error) *error = "cannot render offscreen: " + err;
            return false;
        }
    } else {
        s.renderer = CreateNullRenderer();
    }

    Os::SetHeadless(options.headless);
    FramePacing::RegisterEngineDefaults();
    // The sound device opens after the first frame is presented (see Run): looking for one can
    // hold the first frame up by a tenth of a second.
    if (options.audio && wantWindow) Audio::InitDeferred(true);
    else Audio::Init(false);

    if (!Prefs::Open(dir)) LOG_ERROR("App: the key-value store in '" << dir << "' could not be opened; nothing will be saved");

    s.initialised = true;
    if (onInit) onInit();
    if (options.debugLog) Log::debugEnabled = true;

    const std::string first = options.scene.empty() ? startScene : options.scene;
    if (!first.empty()) {
        if (!SceneManager::LoadScene(first)) {
            if (error) *error = "unknown scene '" + first + "'";
            return false;
        }
        SceneManager::ApplyPendingLoad();
    }
    return true;
}

void Application::PostPause(bool paused) { S().events.push_back({AppEvent::Pause, paused}); }
void Application::PostFocus(bool focused) { S().events.push_back({AppEvent::Focus, focused}); }

void Application::Frame(float realDelta) {
    Time::BeginFrame(realDelta);
    RunFrame();
}

void Application::FrameAfterIdle(float slept) {
    Time::BeginFrame(slept, std::max(slept, Time::maximumDeltaTime));
    RunFrame();
}

void Application::RunFrame() {
    auto& s = S();
    if (Clock::IsFixed()) Clock::Advance(Time::unscaledDeltaTime);

    // 1. input and app events
    Input::Dispatch();
    auto events = std::move(s.events);
    s.events.clear();
    for (auto& e : events) {
        if (e.kind == AppEvent::Pause) World::BroadcastPause(e.value);
        else World::BroadcastFocus(e.value);
    }
    // 2. Update (Start first for behaviours that have not started)
    World::RunStart();
    World::RunUpdate();
    // 3. routines whose wait is over
    Routines::ResumeDue();
    // 4. tweens
    TweenManager::Update(Time::deltaTime, Time::unscaledDeltaTime);
    // 5. LateUpdate
    World::RunStart();
    World::RunLateUpdate();
    // 6. scene load, 7. destroyed objects
    SceneManager::ApplyPendingLoad();
    World::FlushDestroyed();
    // Layouts changed after their LateUpdate are brought up to date before anything is drawn.
    LayoutGroup::RefreshIfChanged();
    // 8. render when something changed
    s.lastFramePresented = s.renderer && s.renderer->RenderFrame(false);
}

int Application::Run() {
    auto& s = S();
    if (!s.initialised) return 1;
    const AppOptions& o = s.options;
    if (!o.screenshotPath.empty()) {
        const float step = 1.f / 60.f;
        double elapsed = 0;
        while (elapsed + 1e-9 < o.screenshotAfter && !s.quit) {
            Frame(step);
            elapsed += step;
        }
        const bool ok = s.renderer->SaveScreenshot(o.screenshotPath);
        if (ok) LOG_INFO("Screenshot written to " << o.screenshotPath);
        FinishRun();
        return ok ? 0 : 1;
    }
    if (!s.renderer->HasWindow()) {
        // Headless: fixed steps as fast as the machine allows; runFor > 0 ends the run after that much time.
        if (o.runFor <= 0) LOG_INFO("Running headless until stopped (--after SECONDS ends the run)");
        double elapsed = 0;
        while (!s.quit && (o.runFor <= 0 || elapsed + 1e-9 < o.runFor)) {
            Frame(1.f / 60.f);
            elapsed += 1.f / 60.f;
        }
        FinishRun();
        return s.exitCode;
    }
    RunWindowed();
    FinishRun();
    return s.exitCode;
}

void Application::RunWindowed() {
    auto& s = S();
    const AppOptions& o = s.options;
    using clock = std::chrono::steady_clock;
    using seconds = std::chrono::duration<double>;
    // At most 60 frames a second. The cap only ever delays a frame that is due; it never wakes
    // the loop by itself.
    const auto minFrame = std::chrono::duration_cast<clock::duration>(seconds(1.0 / 60.0));
    const auto start = clock::now();
    const auto end = o.runFor > 0 ? start + std::chrono::duration_cast<clock::duration>(seconds(o.runFor))
                                  : clock::time_point::max();
    auto last = start - minFrame;  // the first frame runs at once
    bool frameWanted = true;       // the first frame, and a frame after any event
    double carry = 0;              // seconds of a late wake-up not yet given to a frame
    bool owesTime = false;         // slept because the next thing was due later
    constexpr double kCarryLimit = 0.01;
    constexpr double kMaxSleep = 1;  // seconds: the longest timed sleep (and so the longest frame after one)
    std::vector<PlatformEvent> events;
    std::map<std::string, long> ranFor;  // debug: what each frame was run for
    const std::string kEvents = "events";
    auto lastTotals = start;
    s.framesRun = s.framesPresented = 0;
    while (!s.quit) {
        const auto now = clock::now();
        if (now >= end) break;
        const double dueIn = frameWanted ? 0 : FramePacing::SecondsUntilDue();
        const std::string why = frameWanted ? kEvents : FramePacing::LastReason();
        auto dueAt = clock::time_point::max();
        if (dueIn < std::numeric_limits<double>::infinity()) {
            // Due after a while: counted from where the last frame's time began (its start, less
            // what it still owes from a late wake-up), so late wake-ups do not add up.
            const auto from = dueIn > 0 ? last - std::chrono::duration_cast<clock::duration>(seconds(carry)) : now;
            const double capped = std::min(dueIn, kMaxSleep);
            if (dueIn > 0) owesTime = true;
            dueAt = std::max(from + std::chrono::duration_cast<clock::duration>(seconds(capped)), last + minFrame);
        }
        const auto wakeAt = std::min(dueAt, end);
        if (wakeAt > now) {
            const double timeout = wakeAt == clock::time_point::max() ? -1.0 : seconds(wakeAt - now).count();
            if (Platform::WaitEvents(timeout, events) > 0) {
                Deliver(events);
                events.clear();
                frameWanted = true;  // input makes the next frame due (still within the cap)
            }
            if (clock::now() < std::min(dueAt, end) || s.quit) continue;
            if (clock::now() >= end) break;
        } else if (Platform::PollEvents(events) > 0) {
            Deliver(events);
            events.clear();
        }
        const auto frameStart = clock::now();
        double gap = seconds(frameStart - last).count() + carry;
        carry = 0;
        last = frameStart;
        frameWanted = false;
        // A frame's delta is cut at Time::maximumDeltaTime. When the loop slept because the next
        // thing was due later, the one frame that follows carries the whole time slept, so game
        // time keeps step with real time as if the frames had run (nothing asked to see them).
        // A wake-up a few milliseconds late is carried over to the next frame instead. After an
        // untimed wait (nothing waited on time) or a stall, the frame gets the cut delta as before.
        bool afterIdle = false;
        if (gap > Time::maximumDeltaTime) {
            if (gap - Time::maximumDeltaTime <= kCarryLimit) {
                carry = gap - Time::maximumDeltaTime;
                gap = Time::maximumDeltaTime;
            } else if (owesTime) {
                gap = std::min(gap, kMaxSleep + kCarryLimit);
                afterIdle = true;
            }
        }
        owesTime = false;
        if (afterIdle) FrameAfterIdle(static_cast<float>(gap));
        else Frame(static_cast<float>(gap));
        ++s.framesRun;
        if (s.lastFramePresented) NotePresented();
        // A window that never presents still gets its sound.
        if (s.framesRun >= 60 && Audio::DevicePending()) Audio::OpenPendingDevice();
        if (Log::debugEnabled) {
            ++ranFor[why];
            // Every few seconds the running totals (benchmarks read the rate between two lines).
            if (clock::now() - lastTotals >= std::chrono::seconds(5)) {
                lastTotals = clock::now();
                LOG_DEBUG("Frames: " << s.framesRun << " run, " << s.framesPresented << " presented in "
                                     << seconds(lastTotals - start).count() << " s");
            }
        }
    }
    const double ran = seconds(clock::now() - start).count();
    LOG_DEBUG("Frames: " << s.framesRun << " run, " << s.framesPresented << " presented in " << ran << " s");
    for (const auto& [why, n] : ranFor) LOG_DEBUG("Frames: " << n << " run for " << why);
}

void Application::FinishRun() {
    World::BroadcastQuit();
    AppState::quitting = true;
}

void Application::RequestQuit(int exitCode) { S().quit = true; S().exitCode = exitCode; }
bool Application::QuitRequested() { return S().quit; }

void Application::Shutdown() {
    auto& s = S();
    World::Reset();
    Routines::Reset();
    TweenManager::Reset();
    Prefs::Close();
    Audio::Shutdown();
    s.renderer.reset();
    s.dataFolderLock.Release();
    s.initialised = false;
    Os::SetHeadless(false);
}

void Application::Reset() {
    Shutdown();
    ResetRegistry::RunAll();
    SceneManager::Reset();
    Input::Reset();
    Time::Reset();
    Screen::Reset();
    Clock::UseSystem();
    AppState::quitting = false;
    S().events.clear();
    S().quit = false;
}

Renderer* Application::GetRenderer() { return S().renderer.get(); }
const AppOptions& Application::Options() { return S().options; }
bool Application::IsInitialised() { return S().initialised; }
bool Application::DataFolderBusy() { return S().dataFolderBusy; }

}  // namespace eng
