// The transport's per-frame poll: with nothing in flight (target <= 2 us) and with 20 transfers in
// flight against a local server that holds each answer back 50 ms, so they stay open.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "engine/platform/Http.h"
#include "tests/engine/TestHttpServer.h"

using namespace eng;

namespace {

// Times Http::Poll, the call made once per frame, with an idle transport and with a steady load
// from a server in this process. The loaded case keeps its number of transfers up through a
// callback that starts a new request whenever one completes. TargetReporter then adds a plain line
// under the usual table for each case, with a verdict only for the idle one.
constexpr double kIdleTargetUs = 2;
constexpr int kInFlight = 20;

void BM_PollIdle(benchmark::State& state) {
    std::unique_ptr<Http> http = Http::CreateCurl();
    for (auto _ : state) http->Poll();
}
BENCHMARK(BM_PollIdle)->Unit(benchmark::kMicrosecond);

void BM_Poll20InFlight(benchmark::State& state) {
    TestHttpServer server;
    server.SetHandler([](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        res.set_content(R"({"success":true,"value":"","seq":[]})", "application/json");
    });
    std::unique_ptr<Http> http = Http::CreateCurl();
    std::string url = server.Base() + "/api/GameAppStatus.php?auth=bench";
    // Each completion starts the next transfer, so 20 stay in flight.
    std::function<void(const HttpResult&)> again;
    // The lambda refers to again, url and http by reference, so all three must exist for as long
    // as a completion can arrive.
    again = [&](const HttpResult&) {
        HttpRequest r;
        r.url = url;
        http->Start(r, again);
    };
    // The callback ignores its argument, so an empty result is enough to start each chain.
    for (int i = 0; i < kInFlight; ++i) again(HttpResult{});
    for (auto _ : state) http->Poll();
    state.counters["inFlight"] = static_cast<double>(http->InFlight());
    // An empty callback ends the chain of restarts. The transport is then destroyed explicitly,
    // because at the end of the scope again and url would go before it.
    again = [](const HttpResult&) {};
    http.reset();
}
// One second covers about 20 rounds of 50 ms answers, so completions and restarts are part of the
// measured polls.
BENCHMARK(BM_Poll20InFlight)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

class TargetReporter : public benchmark::ConsoleReporter {
public:
    TargetReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // The time comes in the unit the benchmark was registered with, so both must stay in
            // microseconds for the figures and the target to hold.
            const double us = r.GetAdjustedRealTime();
            // A search rather than an equality test, since the reported name can carry suffixes
            // such as the minimum time.
            if (r.benchmark_name().find("PollIdle") != std::string::npos)
                std::printf("transport poll, nothing in flight: %.3f us per frame (target <= %.0f us) %s\n", us,
                            kIdleTargetUs, us <= kIdleTargetUs ? "OK" : "OVER TARGET");
            if (r.benchmark_name().find("Poll20InFlight") != std::string::npos)
                std::printf("transport poll, %d transfers in flight: %.2f us per frame (no target; a frame is 16,667 us)\n",
                            kInFlight, us);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
