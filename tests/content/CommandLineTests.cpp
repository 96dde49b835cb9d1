// The ludo executable as a user runs it: options, no display, screenshots and the first launch.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FlowFixture.h"
#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"

namespace {

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr
};

// Starts ludo with the given arguments (no shell), with DISPLAY and WAYLAND_DISPLAY removed and
// then the variables in env set; its stdout and stderr go to outFd.
pid_t StartLudo(std::vector<std::string> args, int outFd, const std::vector<std::pair<std::string, std::string>>& env = {}) {
    const std::string exe = LUDO_BINARY_DIR "/ludo";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(outFd, 1);
        dup2(outFd, 2);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// Runs ludo to its end and collects what it printed.
RunResult RunLudo(std::vector<std::string> args, const std::vector<std::pair<std::string, std::string>>& env = {}) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return {};
    const pid_t pid = StartLudo(std::move(args), pipeFd[1], env);
    close(pipeFd[1]);
    RunResult r;
    std::array<char, 4096> buf;
    ssize_t n;
    while ((n = read(pipeFd[0], buf.data(), buf.size())) > 0) r.output.append(buf.data(), static_cast<size_t>(n));
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("ludo-cli-" + std::to_string(getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(CommandLine, UnknownOptionPrintsUsageAndExitsWithTwo) {
    // An option is never taken as another option's value.
    for (auto args : {std::vector<std::string>{"--bogus"}, {"--window", "wide"}, {"--seed"}, {"--speed", "-1"}, {"--scene", "--headless"}}) {
        const RunResult r = RunLudo(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.output.find("Usage: ludo"), std::string::npos) << r.output;
    }
}

TEST_F(CommandLine, NumbersThatAreNotFiniteAndAnEmptyFolderAreUsageErrors) {
    // Each would otherwise run (headless, briefly): an empty folder would write the user's own profile.
    const std::vector<std::vector<std::string>> cases = {
        {"--speed", "nan"}, {"--speed", "inf"}, {"--speed", "-inf"}, {"--speed", "1e999"}, {"--speed", "1e300"},
        {"--after", "nan"}, {"--after", "inf"}, {"--after", "1e999"}, {"--data-dir", ""},
    };
    for (auto args : cases) {
        SCOPED_TRACE(args[0] + " '" + args[1] + "'");
        args.insert(args.end(), {"--headless", "--after", "0.1"});
        if (args[0] != "--data-dir") args.insert(args.end(), {"--data-dir", dir.string()});
        if (args[0] == "--after") args.erase(args.end() - 4, args.end() - 2);  // the case's own --after alone
        const RunResult r = RunLudo(args, {{"HOME", (dir / "home").string()}, {"XDG_DATA_HOME", ""}});
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("Usage: ludo"), std::string::npos) << r.output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "home"));
}

TEST_F(CommandLine, WithoutADisplayItSaysSoInOneLineAndNamesTheWayOut) {
    // No display at all, and a DISPLAY naming an X server that is not there (the video would
    // otherwise fall back to an invisible window). --after ends a run that did start.
    std::string unreachable;
    for (int n = 90; n < 200 && unreachable.empty(); ++n)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) unreachable = ":" + std::to_string(n);
    ASSERT_FALSE(unreachable.empty());
    const std::vector<std::vector<std::pair<std::string, std::string>>> envs = {{}, {{"DISPLAY", unreachable}}};
    for (const auto& env : envs) {
        SCOPED_TRACE(env.empty() ? "no DISPLAY" : "DISPLAY=" + unreachable);
        const RunResult r = RunLudo({"--data-dir", dir.string(), "--after", "2"}, env);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("--headless"), std::string::npos);
        EXPECT_NE(r.output.find("--screenshot"), std::string::npos);
    }
}

// Whether some process holds the data folder's lock (the test takes it for a moment when not).
bool FolderLocked(const std::filesystem::path& folder) {
    const int fd = open((folder / ".lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!held) flock(fd, LOCK_UN);
    close(fd);
    return held;
}

TEST_F(CommandLine, ASecondGameOnTheSameFolderExitsWhileTheFirstPlaysOn) {
    ASSERT_TRUE(flow::WriteFixtureProfile(dir.string()));
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(devNull, 0);
    const pid_t first = StartLudo({"--headless", "--after", "100000", "--data-dir", dir.string()}, devNull);
    close(devNull);
    ASSERT_GT(first, 0);
    int status = 0;
    bool firstAlive = true;
    bool locked = false;
    // The game holds the folder from its start; the bound only keeps a game that never does from
    // hanging the test.
    for (int tries = 0; tries < 1500 && !(locked = FolderLocked(dir)); ++tries) {
        if (!(firstAlive = waitpid(first, &status, WNOHANG) == 0)) break;
        usleep(20 * 1000);
    }
    if (!locked && firstAlive) {
        kill(first, SIGKILL);
        waitpid(first, &status, 0);
    }
    ASSERT_TRUE(firstAlive) << "the first game ended before it held the folder";
    ASSERT_TRUE(locked) << "the first game does not hold the folder";

    const RunResult second = RunLudo({"--headless", "--after", "0.1", "--data-dir", dir.string()});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.output.find("ludo: already running with data folder " + dir.string()), std::string::npos)
        << second.output;
    // Bot-only simulation writes nothing and takes no lock.
    const RunResult simulation = RunLudo({"--simulate", "ludo", "--matches", "1", "--seed", "3"});
    EXPECT_EQ(simulation.status, 0) << simulation.output;
    EXPECT_EQ(waitpid(first, &status, WNOHANG), 0) << "the first game stopped";

    // A killed game leaves nothing that keeps the next one out.
    kill(first, SIGKILL);
    waitpid(first, &status, 0);
    const RunResult next = RunLudo({"--headless", "--after", "0.1", "--data-dir", dir.string()});
    EXPECT_EQ(next.status, 0) << next.output;
}

TEST_F(CommandLine, ScreenshotWithoutADisplayIsWrittenAndNotBlank) {
    const std::string png = (dir / "out.png").string();
    const RunResult r = RunLudo({"--screenshot", png, "--after", "1", "--data-dir", dir.string(), "--scene", "Demo"});
    ASSERT_EQ(r.status, 0) << r.output;
    SDL_Surface* raw = IMG_Load(png.c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 540);
    EXPECT_EQ(s->h, 960);
    std::set<uint32_t> colours;
    const auto* px = static_cast<const uint32_t*>(s->pixels);
    for (int y = 0; y < s->h; y += 8)
        for (int x = 0; x < s->w; x += 8) colours.insert(px[y * (s->pitch / 4) + x]);
    SDL_FreeSurface(s);
    EXPECT_GT(colours.size(), 20u);  // a title, pawns and a button, not one flat colour
}

TEST_F(CommandLine, FirstHeadlessLaunchStoresTheNewProfile) {
    const RunResult r = RunLudo({"--headless", "--after", "0.5", "--data-dir", dir.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(eng::Prefs::Open(dir.string()));
    const std::string stored = eng::Prefs::GetString("PlayerData", "");
    eng::Prefs::Close();
    EXPECT_NE(stored.find("\"playerName\""), std::string::npos) << stored.substr(0, 200);
}

// The player's stored match results (all tallies added up); -1 when the store or its profile
// cannot be read.
long StoredResults(const std::filesystem::path& folder) {
    if (!eng::Prefs::Open(folder.string())) return -1;
    const std::string text = eng::Prefs::GetString("PlayerData", "");
    eng::Prefs::Close();
    eng::Json::Value j;
    if (!eng::Json::Parse(text, j) || !j.is_object()) return -1;
    long n = 0;
    for (const char* k : {"pos0", "pos1", "pos2", "loss", "winBot", "lossBot"}) n += j.value(k, 0L);
    return n;
}

TEST_F(CommandLine, KilledAtAnyMomentAGameNeverLosesARecordedResult) {
    // Each round plays a headless match (the touch seat's turns time out) and is killed at a
    // random moment, often before its result, sometimes while it writes it.
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> delayMs(0, 1500);
    ASSERT_TRUE(flow::WriteFixtureProfile(dir.string()));
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(devNull, 0);
    long before = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t game = StartLudo({"--headless", "--scene", "3_PlayLudo", "--data-dir", dir.string(), "--after", "600",
                                      "--speed", "10", "--seed", std::to_string(round)},
                                     devNull);
        ASSERT_GT(game, 0);
        usleep(static_cast<useconds_t>(delayMs(rng)) * 1000);
        kill(game, SIGKILL);
        int status = 0;
        waitpid(game, &status, 0);
        const long now = StoredResults(dir);
        if (now == -1 && round == 0) continue;  // killed before the first profile was written
        ASSERT_GE(now, before);
        before = now;
    }
    close(devNull);
    EXPECT_GT(before, 0) << "no round got as far as its result";
}

}  // namespace
