// The game executable: parses options, builds the application and runs it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "content/Content.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Platform.h"
#include "match/MatchSimulation.h"

#include <iostream>

namespace {

// Turns the command line into one of two runs: a batch of bot-only matches, or the application
// itself. The loop in main fills a single AppOptions from left to right, so a repeated option
// keeps its last value, and a bad one leaves through UsageError before anything has started. Help
// and simulation return from inside the loop. Otherwise the settings that depend on each other are
// settled once all arguments are read, the display is checked, and content is registered before
// Init, Run and Shutdown.
const char* kUsage =
    "Usage: ludo [options]\n"
    "  --data-dir DIR          where the profile and settings are kept (default: ~/.local/share/ludo)\n"
    "  --seed N                seed the random numbers (reproducible runs)\n"
    "  --window WxH            window size in pixels (default 540x960)\n"
    "  --headless              no window and no sound\n"
    "  --no-sound              a window without sound (no sound device is opened)\n"
    "  --screenshot FILE       render offscreen and write a PNG, then exit (no display needed)\n"
    "  --after SECONDS         game time before the screenshot is taken (default 1);\n"
    "                          otherwise how long to run before exiting\n"
    "  --scene NAME            start in this scene\n"
    "  --speed X               run time X times faster (demos, simulation)\n"
    "  --debug-log             print the debug lines (first frame time, frame counts at exit)\n"
    "  --simulate ludo|snl [--seats N] [--matches M] [--seed S]\n"
    "                          play M bot-only matches of Ludo or Snakes and Ladders headless\n"
    "                          and print the results\n"
    "  --help                  show this help\n";

// The whole text must be a number: "12x" stops at the x and "" consumes nothing, so both fail. out
// is written even on failure, so callers use it only after a true result.
bool ParseInt(const char* s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s, &end, 10);
    return end && *end == '\0' && end != s;
}
// A finite number: "nan", "inf" and "1e999" are refused.
bool ParseFloat(const char* s, double& out) {
    // strtod reads "1e999" to its end and returns infinity, so the end checks alone would accept
    // it; isfinite is what refuses it.
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end && *end == '\0' && end != s && std::isfinite(out);
}

// Exit code 2 marks a bad command line, apart from the 1 that main returns when there is no
// display or Init fails.
int UsageError(const std::string& what) {
    std::fprintf(stderr, "ludo: %s\n%s", what.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    eng::AppOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The option's value: the next argument, unless there is none or it is another option.
        auto value = [&]() -> const char* {
            // Only a double dash marks another option, so "--seed -5" still reads -5 as its value.
            // Taking a value moves the loop's own i, which keeps the main loop from parsing it
            // again as an option.
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) return nullptr;
            return argv[++i];
        };
        if (a == "--help" || a == "-h") { std::fputs(kUsage, stdout); return 0; }
        if (a == "--simulate") {
            // Bot-only matches headless, as fast as the machine allows; takes the rest of the arguments.
            match::SimulationOptions so;
            if (o.hasSeed) so.seed = o.seed;  // a --seed given before --simulate counts too
            std::string err;
            // The range starts after --simulate and runs to the end of argv, so this loop never
            // sees those arguments; it is empty when --simulate comes last.
            if (!match::ParseSimulationArgs({argv + i + 1, argv + argc}, so, &err)) return UsageError(err);
            content::RegisterAll();
            so.assetsDir = eng::Assets::FindDefaultRoot(argv[0]);
            return match::RunSimulation(so, std::cout);
        }
        else if (a == "--headless") o.headless = true;
        else if (a == "--debug-log") o.debugLog = true;
        else if (a == "--no-sound") o.audio = false;
        else if (a == "--data-dir") { const char* v = value(); if (!v || !*v) return UsageError("--data-dir needs a folder"); o.dataDir = v; }
        else if (a == "--scene") { const char* v = value(); if (!v) return UsageError("--scene needs a name"); o.scene = v; }
        else if (a == "--screenshot") { const char* v = value(); if (!v) return UsageError("--screenshot needs a file"); o.screenshotPath = v; }
        else if (a == "--seed") {
            const char* v = value();
            long long n;
            if (!v || !ParseInt(v, n)) return UsageError("--seed needs a whole number");
            o.hasSeed = true;
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--after") {
            const char* v = value();
            double d;
            if (!v || !ParseFloat(v, d) || d < 0) return UsageError("--after needs a number of seconds");
            // One number serves both uses, because --screenshot may still follow; the choice is
            // made after the loop.
            o.screenshotAfter = d;
            o.runFor = d;
        } else if (a == "--speed") {
            const char* v = value();
            double d;
            // The value is narrowed to float below, so a finite double such as 1e39 must be
            // refused here.
            if (!v || !ParseFloat(v, d) || d <= 0 || d > std::numeric_limits<float>::max())
                return UsageError("--speed needs a positive number");
            o.speed = static_cast<float>(d);
        } else if (a == "--window") {
            const char* v = value();
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // Exactly three conversions are required: "540x960" gives 3, "540" gives 1, and
            // "540x960px" gives 4 because the p lands in extra. The null test comes first since
            // sscanf needs a real string.
            if (!v || std::sscanf(v, "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64 || w > 8192 || h > 8192)
                return UsageError("--window needs WIDTHxHEIGHT, for example 540x960");
            o.width = w;
            o.height = h;
        } else {
            return UsageError("unknown option '" + a + "'");
        }
    }

    // With a screenshot, --after only sets when the picture is taken, so the run limit it also set
    // is cleared.
    if (!o.screenshotPath.empty()) o.runFor = 0;
    const bool wantWindow = !o.headless && o.screenshotPath.empty();
    if (wantWindow && !eng::Platform::HasDisplay()) {
        std::fprintf(stderr, "ludo: no display found; use --headless to run without a window, or --screenshot FILE --after SECONDS to render offscreen\n");
        return 1;
    }

    if (o.assetsDir.empty()) o.assetsDir = eng::Assets::FindDefaultRoot(argv[0]);
    content::RegisterAll();
    std::string error;
    if (!eng::Application::Init(o, &error)) {
        // Tested before wantWindow, so a busy data folder is reported as such and not as a window
        // that could not open.
        if (eng::Application::DataFolderBusy())
            std::fprintf(stderr, "ludo: %s\n", error.c_str());
        else if (wantWindow)
            std::fprintf(stderr, "ludo: cannot open a window (%s); use --headless to run without a window, or --screenshot FILE --after SECONDS to render offscreen\n", error.c_str());
        else
            std::fprintf(stderr, "ludo: %s\n", error.c_str());
        eng::Application::Shutdown();
        return 1;
    }
    const int code = eng::Application::Run();
    eng::Application::Shutdown();
    return code;
}
