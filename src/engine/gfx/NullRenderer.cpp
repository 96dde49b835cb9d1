// Draws nothing. A screenshot or read-back makes an offscreen renderer on first use and keeps it.
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/SdlRenderer.h"

namespace eng {

namespace {

class NullRenderer : public Renderer {
public:
    const char* DriverName() const override { return "null"; }
    bool RenderFrame(bool) override {
        ++stats.framesSkipped;
        return false;
    }
    bool SaveScreenshot(const std::string& path) override {
        Renderer* r = Offscreen();
        return r && r->SaveScreenshot(path);
    }
    bool ReadPixels(PixelBuffer* out) override {
        Renderer* r = Offscreen();
        return r && r->ReadPixels(out);
    }

private:
    Renderer* Offscreen() {
        if (!offscreen) {
            std::string err;
            offscreen = CreateOffscreenRenderer(Screen::width, Screen::height, &err);
            if (!offscreen) LOG_ERROR("Renderer: cannot render offscreen for a screenshot: " << err);
        }
        return offscreen.get();
    }
    std::unique_ptr<Renderer> offscreen;
};

}  // namespace

std::unique_ptr<Renderer> CreateNullRenderer() { return std::make_unique<NullRenderer>(); }

std::unique_ptr<Renderer> CreateSdlRenderer(const RenderConfig& config, std::string* error) {
    return SdlRenderer::Create(config, error);
}

std::unique_ptr<Renderer> CreateOffscreenRenderer(int width, int height, std::string* error) {
    RenderConfig c;
    c.width = width;
    c.height = height;
    c.offscreen = true;
    return SdlRenderer::Create(c, error);
}

}  // namespace eng
