// The ludo executable as a user runs it: options, no display, screenshots and the first launch.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "engine/platform/Prefs.h"

namespace {

struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr
};

// Runs ludo with the given arguments (no shell), with DISPLAY and WAYLAND_DISPLAY removed.
RunResult RunLudo(std::vector<std::string> args) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return {};
    const std::string exe = LUDO_BINARY_DIR "/ludo";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFd[1], 1);
        dup2(pipeFd[1], 2);
        close(pipeFd[0]);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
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

TEST_F(CommandLine, WithoutADisplayItSaysSoInOneLineAndNamesTheWayOut) {
    const RunResult r = RunLudo({"--data-dir", dir.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos);
    EXPECT_NE(r.output.find("--screenshot"), std::string::npos);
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

}  // namespace
