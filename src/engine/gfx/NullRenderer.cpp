/*
 * Stands in for a drawing backend by running the same walk without presenting anything. When
 * recording, RenderFrame takes the top-level nodes in order, derives each one's state from its
 * root and lets Record descend, filling a list of ops emptied at the start of the frame.
 * Screenshots and read-backs bypass that list and go to a real offscreen renderer.
 */
#include "engine/gfx/NullRenderer.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/gfx/DrawEmitter.h"
#include "engine/gfx/SdlRenderer.h"

namespace eng {

bool NullRenderer::RenderFrame(bool) {
    // Counted as skipped even when the frame is recorded, because nothing is presented either way.
    ++stats.framesSkipped;
    if (!recording) return false;
    recorded.Clear();
    std::vector<Node*> order;
    DrawEmitter::TopLevelOrder(order);
    for (Node* top : order) {
        const Node* root = top->Parent();
        if (!root) continue;
        Record(*top, DrawEmitter::ChildState(*top, DrawEmitter::RootState(*root, Screen::width, Screen::height)));
    }
    stats.lastDrawCalls = 0;
    // Each comparison adds 0 or 1, so the alpha, clip and cache markers stay out of the draw
    // count.
    for (const DrawOp& op : recorded.Ops())
        stats.lastDrawCalls += op.kind == DrawOp::Kind::Picture || op.kind == DrawOp::Kind::Rect || op.kind == DrawOp::Kind::Text;
    return false;
}

void NullRenderer::Record(const Node& n, const DrawState& in) {
    DrawEmitter em(recorded);
    DrawEmitter::Opened opened;
    DrawState children;
    if (em.EmitNode(n, in, &children, &opened)) {
        const bool cached = n.cacheSubtree && !n.Children().empty();
        // The cache markers enclose the children's ops only; the node's own drawings were added by
        // EmitNode before them. A node without children gets no markers.
        if (cached) em.BeginCache(n, children);
        for (const auto& ch : n.Children()) {
            const Node* c = ch.get();
            if (c->IsDestroyed() || !c->ActiveSelf()) continue;
            Record(*c, DrawEmitter::ChildState(*c, children));
        }
        if (cached) em.EndCache(n);
    }
    // Runs on both paths, so whatever EmitNode reported as opened is closed even when the children
    // were not walked.
    em.CloseNode(n, opened);
}

bool NullRenderer::SaveScreenshot(const std::string& path) {
    Renderer* r = Offscreen();
    return r && r->SaveScreenshot(path);
}

bool NullRenderer::ReadPixels(PixelBuffer* out) {
    Renderer* r = Offscreen();
    return r && r->ReadPixels(out);
}

Renderer* NullRenderer::Offscreen() {
    // After a failed creation the pointer stays null, so the next request tries again.
    if (!offscreen) {
        std::string err;
        offscreen = CreateOffscreenRenderer(Screen::width, Screen::height, &err);
        if (!offscreen) LOG_ERROR("Renderer: cannot render offscreen for a screenshot: " << err);
    }
    return offscreen.get();
}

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
