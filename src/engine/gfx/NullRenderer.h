#pragma once
// Draws nothing. With recording on, each RenderFrame walks the tree and keeps the frame's draw ops
// (for tests: what a frame would draw, in order, with its rects, colours and text). A screenshot or
// read-back makes an offscreen renderer on first use and keeps it.
#include <memory>
#include <string>

#include "engine/gfx/DrawList.h"
#include "engine/gfx/DrawState.h"
#include "engine/gfx/Renderer.h"

namespace eng {

class Node;

class NullRenderer : public Renderer {
public:
    const char* DriverName() const override { return "null"; }
    // Records the frame when recording; presents nothing, so always false.
    bool RenderFrame(bool force = false) override;
    bool SaveScreenshot(const std::string& path) override;
    bool ReadPixels(PixelBuffer* out) override;

    void SetRecording(bool on) { recording = on; }
    // The ops of the last recorded frame, back to front, for a target of Screen::width x height.
    const DrawList& Recorded() const { return recorded; }

private:
    Renderer* Offscreen();
    void Record(const Node& n, const DrawState& in);

    std::unique_ptr<Renderer> offscreen;
    bool recording = false;
    DrawList recorded;
};

}  // namespace eng
