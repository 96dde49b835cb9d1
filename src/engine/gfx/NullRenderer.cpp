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
        SdlRenderer* r = Offscreen();
        return r && r->SaveScreenshot(path);
    }
    bool ReadPixels(PixelBuffer* out) override {
        SdlRenderer* r = Offscreen();
        return r && r->ReadPixels(out);
    }

private:
    SdlRenderer* Offscreen() {
        if (!offscreen) {
            RenderConfig c;
            c.width = Screen::width;
            c.height = Screen::height;
            c.offscreen = true;
            std::string err;
            offscreen = SdlRenderer::Create(c, &err);
            if (!offscreen) LOG_ERROR("Renderer: cannot render offscreen for a screenshot: " << err);
        }
        return offscreen.get();
    }
    std::unique_ptr<SdlRenderer> offscreen;
};

}  // namespace

std::unique_ptr<Renderer> CreateNullRenderer() { return std::make_unique<NullRenderer>(); }

std::unique_ptr<Renderer> CreateSdlRenderer(const RenderConfig& config, std::string* error) {
    return SdlRenderer::Create(config, error);
}

}  // namespace eng
