// The windowed game as a player meets it, measured on the built `ludo` in a 540 x 960 window with
// SDL_AUDIODRIVER=dummy and a fresh temporary data folder holding the profile of a player who has
// played the first-match tutorial (the flow tests' fixture), so the match and the home are the ones
// every later visit sees rather than the tutorial:
//   (a) a match waiting for the player's roll presents at most 10 frames a second;
//   (b) an idle home screen uses under 0.1 % of a core;
//   (c) process start to the first presented frame takes at most 60 ms (median of several runs).
// Without DISPLAY it starts its own Xvfb (and skips, saying so, when there is none). The figures
// come from the game's debug lines (--debug-log): "First frame presented after X ms" and the
// "Frames: N run, M presented in S s" line it prints at exit; CPU time from /proc.
//
//     window_bench [path/to/ludo]
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../tests/content/FlowFixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kMatchFpsTarget = 10;      // presented frames a second, at most
constexpr double kIdleCpuTarget = 0.1;      // percent of one core, under
constexpr double kFirstFrameTargetMs = 60;  // at most (median)

std::string FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// An X server for the run: the one in DISPLAY, or an Xvfb started here (stopped at the end).
class Display {
public:
    ~Display() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    // False (with *why) when there is no display and none can be started.
    bool Open(std::string* why) {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            name = d;
            how = "the DISPLAY given";
            return true;
        }
        const std::string xvfb = FindInPath("Xvfb");
        if (xvfb.empty()) {
            *why = "no DISPLAY is set and Xvfb is not installed";
            return false;
        }
        int n = 90;
        for (; n < 200; ++n) {
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
            if (access(lock.c_str(), F_OK) != 0 && access(sock.c_str(), F_OK) != 0) break;
        }
        name = ":" + std::to_string(n);
        pid = fork();
        if (pid == 0) {
            const int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, STDOUT_FILENO);
                dup2(devnull, STDERR_FILENO);
            }
            execl(xvfb.c_str(), xvfb.c_str(), name.c_str(), "-screen", "0", "540x960x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
        for (int i = 0; i < 100; ++i) {
            if (access(sock.c_str(), F_OK) == 0) {
                how = "an Xvfb started for the run";
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return true;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        *why = "Xvfb " + name + " did not start";
        return false;
    }
    std::string name;
    std::string how;

private:
    pid_t pid = -1;
};

// A temporary data folder holding the fixture profile (tutorial played), removed afterwards.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/ludo-window-bench-XXXXXX";
        if (!mkdtemp(tmpl)) return;
        path = tmpl;
        if (!flow::WriteFixtureProfile(path))
            std::printf("window_bench: could not write the fixture profile into %s\n", path.c_str());
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    std::string path;
};

// Total CPU time of every thread of a process, in seconds (scheduler nanoseconds).
double CpuSeconds(pid_t pid) {
    double total = 0;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d) return -1;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(dir + "/" + e->d_name + "/schedstat");
        unsigned long long ns = 0;
        if (in >> ns) total += static_cast<double>(ns) * 1e-9;
    }
    closedir(d);
    return total;
}

struct Run {
    std::vector<std::string> lines;  // standard error
    double firstLineMs = -1;         // from fork to "First frame presented" read back
    double cpuPercent = -1;          // over the sampling window, when asked for
    int status = -1;
};

// Runs ludo with args; with sampleFrom < sampleTo (seconds after the start) the CPU use between
// those moments is measured.
Run RunLudo(const std::string& exe, const Display& display, const std::vector<std::string>& args,
            double sampleFrom = 0, double sampleTo = 0) {
    Run r;
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return r;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFd[1], STDERR_FILENO);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) dup2(devnull, STDOUT_FILENO);
        close(pipeFd[0]);
        close(pipeFd[1]);
        setenv("DISPLAY", display.name.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFd[1]);
    std::string pending;
    bool sampled = sampleTo <= sampleFrom;
    double cpuAtFrom = -1;
    for (;;) {
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        if (!sampled) {
            if (cpuAtFrom < 0 && t >= sampleFrom) cpuAtFrom = CpuSeconds(pid);
            if (cpuAtFrom >= 0 && t >= sampleTo) {
                r.cpuPercent = (CpuSeconds(pid) - cpuAtFrom) / (t - sampleFrom) * 100.0;
                sampled = true;
            }
        }
        pollfd p{pipeFd[0], POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(pipeFd[0], buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            r.lines.push_back(pending.substr(0, nl));
            if (r.firstLineMs < 0 && r.lines.back().find("First frame presented after") != std::string::npos)
                r.firstLineMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            pending.erase(0, nl + 1);
        }
    }
    close(pipeFd[0]);
    waitpid(pid, &r.status, 0);
    return r;
}

bool Find(const Run& r, const char* prefix, const char* format, double* a, double* b = nullptr, double* c = nullptr) {
    for (const auto& line : r.lines) {
        const size_t at = line.find(prefix);
        if (at == std::string::npos) continue;
        double x = 0, y = 0, z = 0;
        const int got = std::sscanf(line.c_str() + at, format, &x, &y, &z);
        if (got < 1) continue;
        *a = x;
        if (b) *b = y;
        if (c) *c = z;
        return true;
    }
    return false;
}

void Report(const char* what, double value, const char* unit, const char* target, bool met) {
    std::printf("%-52s %9.2f %-4s (target %s)%s\n", what, value, unit, target, met ? "" : "  NOT MET");
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The game to measure: the first argument that is not an option (scripts/bench hands every
    // program the same Google Benchmark options), else the one built beside this program.
    std::string exe = LUDO_BINARY_DIR "/ludo";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--", 2) != 0) {
            exe = argv[i];
            break;
        }
    if (access(exe.c_str(), X_OK) != 0) {
        std::printf("window_bench: skipped: no game at %s\n", exe.c_str());
        return 0;
    }
    Display display;
    std::string why;
    if (!display.Open(&why)) {
        std::printf("window_bench: skipped: %s\n", why.c_str());
        return 0;
    }
    std::printf("window_bench: %s on display %s (%s), SDL_AUDIODRIVER=dummy, cores=%u\n", exe.c_str(),
                display.name.c_str(), display.how.c_str(), std::thread::hardware_concurrency());
    bool allMet = true;

    // (c) first: the first run on a fresh folder completes the profile; the runs after it start
    // the way a player's does.
    {
        TempDir dir;
        std::vector<double> inGame, fromFork;
        std::string drivers;
        for (int i = 0; i < 8; ++i) {
            const Run r = RunLudo(exe, display, {"--data-dir", dir.path, "--debug-log", "--after", "0.3"});
            double ms = -1;
            if (Find(r, "First frame presented after", "First frame presented after %lf", &ms) && i > 0) {
                inGame.push_back(ms);
                fromFork.push_back(r.firstLineMs);
            }
            for (const auto& line : r.lines)
                if (line.find("Window: ") != std::string::npos) drivers = line.substr(line.find("Window: ") + 8);
        }
        if (!drivers.empty()) std::printf("window_bench: %s\n", drivers.c_str());
        if (inGame.empty()) {
            std::printf("(c) no \"First frame presented\" line: this game does not report it\n");
            allMet = false;
        } else {
            const double m = Median(inGame);
            Report("(c) start to first presented frame, median of 7", m, "ms", "<= 60 ms", m <= kFirstFrameTargetMs);
            std::printf("    the same from fork to the line read back (exec and linking included): %.1f ms\n",
                        Median(fromFork));
            allMet = allMet && m <= kFirstFrameTargetMs;
        }
    }

    // (a) a match in which the player's seat waits for its roll (with seed 1 the first turn is the
    // player's; it lasts 20 s): presents counted from the game's running totals (every 5 s with
    // --debug-log) between 5 s (the opening toast has gone) and 15 s.
    {
        TempDir dir;
        const Run r = RunLudo(exe, display, {"--data-dir", dir.path, "--debug-log", "--seed", "1", "--scene", "3_PlayLudo", "--after", "16"});
        double fromAt = -1, fromCount = 0, toAt = -1, toCount = 0;
        for (const auto& line : r.lines) {
            const size_t at = line.find("Frames: ");
            double run = 0, presented = 0, when = 0;
            if (at == std::string::npos ||
                std::sscanf(line.c_str() + at, "Frames: %lf run, %lf presented in %lf", &run, &presented, &when) != 3)
                continue;
            if (fromAt < 0 && when >= 4.9) { fromAt = when; fromCount = presented; }
            else if (fromAt >= 0 && when <= 15.5) { toAt = when; toCount = presented; }
        }
        if (fromAt < 0 || toAt <= fromAt) {
            std::printf("(a) no running \"Frames: ... presented\" totals: this game does not report them\n");
            allMet = false;
        } else {
            const double fps = (toCount - fromCount) / (toAt - fromAt);
            // Read to a tenth of a frame a second: the totals are stamped at frames, not exactly 10 s apart.
            const bool met = fps < kMatchFpsTarget + 0.05;
            Report("(a) match waiting for a roll, presented frames/s", fps, "fps", "<= 10", met);
            allMet = allMet && met;
        }
    }

    // (b) the home screen left alone, sound off (--no-sound: no sound device): CPU of every thread
    // from 7 s to 12 s after the start (the splash's own animation and loading take the first 5 s). For comparison the same with the sound device open, whose
    // mixing thread runs all the time.
    {
        TempDir dir;
        RunLudo(exe, display, {"--data-dir", dir.path, "--after", "1"});  // completes the profile first
        const Run r = RunLudo(exe, display, {"--data-dir", dir.path, "--no-sound", "--after", "13"}, 7, 12);
        if (r.cpuPercent < 0 || (WIFEXITED(r.status) && WEXITSTATUS(r.status) == 2)) {
            std::printf("(b) could not run the game without sound (or read its CPU time)\n");
            allMet = false;
        } else {
            Report("(b) idle home screen, sound off, CPU", r.cpuPercent, "%", "< 0.1 % of a core", r.cpuPercent < kIdleCpuTarget);
            allMet = allMet && r.cpuPercent < kIdleCpuTarget;
        }
        const Run withSound = RunLudo(exe, display, {"--data-dir", dir.path, "--after", "13"}, 7, 12);
        if (withSound.cpuPercent >= 0)
            std::printf("    the same with the sound device open (dummy driver): %.2f %%\n", withSound.cpuPercent);
    }
    std::printf("window_bench: %s\n", allMet ? "every target met" : "some targets not met");
    return 0;
}
