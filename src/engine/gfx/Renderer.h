#pragma once
// Draws the node tree (scene root, then persistent root; top-level nodes ordered by sortingOrder)
// back to front: each component that draws emits its own draw ops (Drawable, DrawEmitter), which
// a backend turns into its primitives. A frame in which nothing changed draws nothing, and one in
// which no pixel changed presents nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace eng {

struct RenderConfig {
    int width = 540;          // pixels
    int height = 960;
    bool offscreen = false;   // render into an image, no window (works without a display)
    std::string title = "Ludo";
    // A folder where large vector rasters are kept between runs (empty: none), so a start draws
    // its first frame without rasterising the full-screen art again.
    std::string rasterCacheDir;
};

struct RenderStats {
    long framesDrawn = 0;     // frames presented
    long framesSkipped = 0;   // frames with nothing (or no pixel) changed
    long lastDrawCalls = 0;   // primitives the last drawn frame is made of
    long lastIssued = 0;      // primitives it sent to the target (only those over changed pixels)
    long lastDamagedPixels = 0;  // target pixels it cleared and drew again
    long cacheRedraws = 0;    // cached subtrees drawn again into their texture
};

// A read-back frame: 0xAARRGGBB pixels, rows top to bottom.
struct PixelBuffer {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[static_cast<size_t>(y) * width + x] : 0;
    }
    Color ColorAt(int x, int y) const {
        const uint32_t p = At(x, y);
        return Color::RGBA8(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24));
    }
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const char* DriverName() const = 0;
    // Draws when something changed since the last drawn frame, or when forced; presents when a
    // pixel changed, or when forced. True when it presented.
    virtual bool RenderFrame(bool force = false) = 0;
    // Draws the current state and writes it as PNG. False (and a log line) on failure.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    // Draws the current state and reads it back. False (and a log line) on failure.
    virtual bool ReadPixels(PixelBuffer* out);
    virtual bool HasWindow() const { return false; }
    // What was drawn is gone (the platform reset its render targets, or every texture): the next
    // frame draws everything again.
    virtual void Invalidate(bool /*texturesLost*/) {}
    // The next frame clears and draws every pixel, not just what changed (its textures are kept).
    virtual void RedrawWhole() {}
    RenderStats stats;
};

// A window, or (offscreen) an in-memory software target. Null and *error set on failure.
// The children of a node with cacheSubtree set are kept in a texture covering the node's rect (what
// lies outside that rect is not drawn), redrawn only when something below the node changes; moving,
// turning or fading the node itself costs one textured quad.
std::unique_ptr<Renderer> CreateSdlRenderer(const RenderConfig& config, std::string* error);
// An offscreen software renderer of width x height pixels (screenshots, read-backs, tests).
std::unique_ptr<Renderer> CreateOffscreenRenderer(int width, int height, std::string* error);
// Draws nothing (NullRenderer: it can record each frame's draw ops for tests); screenshots fall
// back to an offscreen renderer.
std::unique_ptr<Renderer> CreateNullRenderer();

}  // namespace eng
