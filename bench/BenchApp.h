#pragma once
// A headless application for benchmarks: null renderer, no sound, in-memory store, no start scene.
#include <string>

#include "engine/app/Application.h"

inline void StartHeadlessBenchApp() {
    eng::Application::Reset();
    eng::AppOptions o;
    o.headless = true;
    o.audio = false;
    o.memoryStore = true;
    o.assetsDir = LUDO_BINARY_DIR "/assets";
    eng::Application::startScene.clear();
    std::string err;
    eng::Application::Init(o, &err);
}
