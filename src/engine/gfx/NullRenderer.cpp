#include "engine/gfx/Renderer.h"
namespace eng {
namespace {
class NullRenderer : public Renderer {
public:
    const char* DriverName() const override { return "null"; }
    bool RenderFrame(bool) override { ++stats.framesSkipped; return false; }
    bool SaveScreenshot(const std::string&) override { return false; }
};
}
std::unique_ptr<Renderer> CreateNullRenderer() { return std::make_unique<NullRenderer>(); }
std::unique_ptr<Renderer> CreateSdlRenderer(const RenderConfig&, std::string* e) { if (e) *e = "not built yet"; return nullptr; }
}
