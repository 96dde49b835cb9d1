#pragma once
// Draws the node tree (scene root, then persistent root; top-level nodes ordered by sortingOrder)
// back to front. A frame in which nothing changed draws nothing.
#include <memory>
#include <string>

#include "engine/core/Types.h"

namespace eng {

struct RenderConfig {
    int width = 540;          // pixels
    int height = 960;
    bool offscreen = false;   // render into an image, no window (works without a display)
    std::string title = "Ludo";
};

struct RenderStats {
    long framesDrawn = 0;     // frames that drew
    long framesSkipped = 0;   // frames with nothing changed
    long lastDrawCalls = 0;   // primitives issued by the last drawn frame
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const char* DriverName() const = 0;
    // Draws when something changed since the last drawn frame, or when forced. True when it drew.
    virtual bool RenderFrame(bool force = false) = 0;
    // Draws the current state and writes it as PNG. False (and a log line) on failure.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    virtual bool HasWindow() const { return false; }
    RenderStats stats;
};

// A window, or (offscreen) an in-memory software target. Null and *error set on failure.
std::unique_ptr<Renderer> CreateSdlRenderer(const RenderConfig& config, std::string* error);
// Walks nothing and draws nothing; screenshots fall back to an offscreen renderer.
std::unique_ptr<Renderer> CreateNullRenderer();

}  // namespace eng
