#pragma once
// A headless application for benchmarks: null renderer, no sound, in-memory store, no start scene.
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Log.h"

// seed > 0 seeds the random numbers (reproducible runs); a failed start is printed under `who`.
inline void StartHeadlessBenchApp(uint64_t seed = 0, const char* who = "bench") {
    eng::Application::Reset();
    eng::AppOptions o;
    o.headless = true;
    o.audio = false;
    o.memoryStore = true;
    o.hasSeed = seed > 0;
    o.seed = seed;
    o.assetsDir = LUDO_BINARY_DIR "/assets";
    eng::Application::startScene.clear();
    std::string err;
    if (!eng::Application::Init(o, &err)) std::fprintf(stderr, "%s: %s\n", who, err.c_str());
    eng::Log::debugEnabled = false;
}

// "cores=N" for a benchmark's label.
inline std::string BenchCores() { return "cores=" + std::to_string(std::thread::hardware_concurrency()); }
