#pragma once
// The application: owns the renderer, audio and store, and runs frames in one fixed order:
// input and app events -> Update -> routines -> tweens -> LateUpdate -> scene load -> destroyed
// objects removed -> render (only when something changed).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace eng {

class Renderer;

struct AppOptions {
    std::string dataDir;          // empty: the user's data folder
    std::string assetsDir;        // empty: found next to the executable
    bool hasSeed = false;
    uint64_t seed = 0;
    int width = 540;              // window pixels
    int height = 960;
    bool headless = false;        // no window, no sound; fixed 1/60 s steps as fast as possible
    std::string screenshotPath;   // render offscreen, write this PNG after screenshotAfter seconds, exit
    double screenshotAfter = 1.0;
    double runFor = 0;            // headless: stop after this many seconds of frames (0: until quit)
    std::string scene;            // first scene; empty: the game's start scene
    float speed = 1;              // time multiplier
    bool memoryStore = false;     // keep the key-value store in memory (writes nothing)
    bool audio = true;
    bool fixedClock = false;      // Clock::Now starts at a fixed instant and moves with the frames
    bool debugLog = false;        // debug lines on, whatever the game's own switch says
};

class Application {
public:
    // Sets up everything; false and *error on failure (for example no display for a window).
    static bool Init(const AppOptions& options, std::string* error);
    // One frame with the given real delta (seconds).
    static void Frame(float realDelta);
    // One frame after the window loop slept because nothing was due sooner: its delta is the
    // whole time slept (up to a second), not cut at Time::maximumDeltaTime. Whatever adds up time
    // frame by frame asks for frames at least that often, so nothing is skipped; routines' timed
    // waits end in this frame as they would have.
    static void FrameAfterIdle(float slept);
    // Runs until quit (or until the screenshot is written). Returns the process exit code.
    // Headless and screenshot runs step fixed 1/60 s frames as fast as they can. A window runs a
    // frame when one is due (input, tweens, routines, a scene load, behaviours; see FramePacing),
    // at most 60 a second, and otherwise sleeps in the platform's event wait.
    static int Run();
    static void RequestQuit(int exitCode = 0);
    // The end of a run, in every mode: OnApplicationQuit to everyone, then singletons answer null.
    static void FinishRun();
    static bool QuitRequested();
    static void Shutdown();
    // Destroys the world and every class-wide state: a fresh start for the next test.
    static void Reset();

    static Renderer* GetRenderer();
    static const AppOptions& Options();
    static bool IsInitialised();
    // True when the last Init failed because another process holds the data folder's lock.
    static bool DataFolderBusy();
    static std::string DefaultDataDir();
    // What can be made again but is kept to start faster (rasters of the full-screen art).
    static std::string DefaultCacheDir();

    // App events, queued and delivered at the start of the next frame.
    static void PostPause(bool paused);
    static void PostFocus(bool focused);

    // The game's start scene, used when options.scene is empty.
    static std::string startScene;
    // Runs once per Init, after the store is open and before the first scene loads (the game
    // creates its services here).
    static std::function<void()> onInit;

private:
    static void RunWindowed();
    static void RunFrame();  // the frame after Time::BeginFrame
};

using App = Application;

}  // namespace eng
