// Frame cost of an idle scene (2,000 nodes, 20 behaviours) and peak memory of the headless game.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "BenchApp.h"
#include "engine/app/Application.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

using namespace eng;

namespace {

// Measures what the engine costs when little happens, in time and in memory. The frame benchmark
// works inside this process: it starts the headless application, builds a tree of nodes of which a
// few carry a Spinner, and steps frames by hand. The memory benchmark instead runs the real
// executable as a child process and reads the child's peak from the kernel, so this process's own
// memory does not count.
class Spinner : public Behaviour {
public:
    float acc = 0;
    void Update() override { acc += Time::deltaTime; }
};

void BuildIdleScene(int nodes, int behaviours) {
    Node* root = World::SceneRoot()->CreateChild("Bench");
    Node* parent = root;
    for (int i = 0; i < nodes; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "N%d", i);
        // Each tenth node hangs from root and becomes the parent of the next nine: N0 holds N1 to
        // N9, N10 holds N11 to N19. 2,000 nodes make 200 such groups.
        Node* n = (i % 10 == 0 ? root : parent)->CreateChild(name);
        n->SetSizeDelta({40, 40});
        n->SetAnchoredPosition({float(i % 27) * 40 - 540, float(i / 27) * 25 - 900});
        if (i % 10 == 0) parent = n;
        if (i < behaviours) n->AddComponent<Spinner>();
    }
}

void BM_IdleFrame2000Nodes20Behaviours(benchmark::State& state) {
    StartHeadlessBenchApp();
    BuildIdleScene(2000, 20);
    // These frames run outside the timed loop, which keeps the first frames of a fresh scene out
    // of the result.
    for (int i = 0; i < 3; ++i) Application::Frame(1.f / 60.f);
    for (auto _ : state) Application::Frame(1.f / 60.f);
    state.counters["target_us"] = 5;
    state.SetLabel("null renderer; target <= 5 us per frame; cores=" + std::to_string(std::thread::hardware_concurrency()));
    Application::Reset();
}
BENCHMARK(BM_IdleFrame2000Nodes20Behaviours)->Unit(benchmark::kMicrosecond);

// Peak resident memory of `ludo --headless` running the demo scene for two seconds.
void BM_HeadlessPeakMemory(benchmark::State& state) {
    long peakKb = 0;
    for (auto _ : state) {
        const std::string exe = LUDO_BINARY_DIR "/ludo";
        const std::string dir = "/tmp/ludo-bench-mem-" + std::to_string(getpid());
        pid_t pid = fork();
        if (pid == 0) {
            execl(exe.c_str(), exe.c_str(), "--headless", "--scene", "Demo", "--after", "2", "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit avoids running the exit handlers and flushing the
            // output buffers copied from the parent, and 127 trips the status check below.
            _exit(127);
        }
        int status = 0;
        rusage ru{};
        // wait4 reports the usage of this one child. Linux gives ru_maxrss in kilobytes, so 40960
        // becomes 40 MB below.
        wait4(pid, &status, 0, &ru);
        peakKb = ru.ru_maxrss;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("ludo --headless failed");
    }
    state.counters["peak_MB"] = peakKb / 1024.0;
    state.counters["target_MB"] = 40;
    std::printf("ludo --headless peak resident memory: %.1f MB (target < 40 MB)\n", peakKb / 1024.0);
}
BENCHMARK(BM_HeadlessPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
