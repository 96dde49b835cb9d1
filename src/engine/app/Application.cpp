#include "engine/app/Application.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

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
    bool initialised = false;
    bool quit = false;
    int exitCode = 0;
    std::vector<AppEvent> events;
};
State& S() { static State s; return s; }

void PollSdlEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: App::RequestQuit(0); break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) Input::PointerDown({float(e.button.x), float(e.button.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) Input::PointerUp({float(e.button.x), float(e.button.y)});
                break;
            case SDL_MOUSEMOTION: Input::PointerMove({float(e.motion.x), float(e.motion.y)}); break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) Input::PressBack();
                else if (e.key.keysym.sym == SDLK_BACKSPACE) Input::KeyBackspace();
                else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) Input::KeyReturn();
                break;
            case SDL_TEXTINPUT: Input::TextInput(e.text.text); break;
            // The platform threw away what the renderer drew (or every texture it held).
            case SDL_RENDER_TARGETS_RESET: if (S().renderer) S().renderer->Invalidate(false); break;
            case SDL_RENDER_DEVICE_RESET: if (S().renderer) S().renderer->Invalidate(true); break;
            case SDL_APP_WILLENTERBACKGROUND: App::PostPause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: App::PostPause(false); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: App::PostFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: App::PostFocus(false); break;
                    case SDL_WINDOWEVENT_MINIMIZED: App::PostPause(true); break;
                    case SDL_WINDOWEVENT_RESTORED: App::PostPause(false); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: Screen::SetSize(e.window.data1, e.window.data2); break;
                    case SDL_WINDOWEVENT_EXPOSED: if (S().renderer) S().renderer->RenderFrame(true); break;
                    default: break;
                }
                break;
            default: break;
        }
    }
}
}  // namespace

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

    const bool wantWindow = !options.headless && options.screenshotPath.empty();
    if (wantWindow) {
        RenderConfig rc;
        rc.width = options.width;
        rc.height = options.height;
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

    Audio::Init(options.audio && wantWindow);

    std::string dir = options.memoryStore ? std::string(":memory:") : options.dataDir;
    if (dir.empty()) dir = DefaultDataDir();
    if (dir != ":memory:") {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        s.options.dataDir = dir;
    }
    if (!Prefs::Open(dir)) LOG_ERROR("App: the key-value store in '" << dir << "' could not be opened; nothing will be saved");

    s.initialised = true;
    if (onInit) onInit();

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
    auto& s = S();
    Time::BeginFrame(realDelta);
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
    if (s.renderer) s.renderer->RenderFrame(false);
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
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    const auto start = last;
    while (!s.quit) {
        if (o.runFor > 0 && std::chrono::duration<double>(last - start).count() >= o.runFor) break;
        PollSdlEvents();
        const auto now = clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        const long drawnBefore = s.renderer->stats.framesDrawn;
        Frame(dt);
        // At most 60 frames a second, whether or not the display paces the presents: an idle frame
        // (nothing drawn) and a frame faster than 1/60 s both sleep away the rest of it.
        const auto frameEnd = clock::now();
        const auto budget = std::chrono::microseconds(16666);
        const auto spent = frameEnd - now;
        if (s.renderer->stats.framesDrawn == drawnBefore || spent < budget)
            std::this_thread::sleep_for(spent < budget ? budget - spent : std::chrono::microseconds(1000));
    }
    FinishRun();
    return s.exitCode;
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
    s.initialised = false;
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

}  // namespace eng
