/*
 * Draws the world's two node trees through SDL and keeps the last frame as a flat list of
 * primitives, so that a new frame costs only what changed. RenderFrame compares stamps, fits the
 * target to the screen's size and calls DrawAll, which patches the kept records or, failing that,
 * rebuilds them, collecting damage boxes on the way; Composite and Present follow. DrawEmitter
 * turns nodes into ops, and ResolveOps turns ops into primitives. Kept primitives hold raw texture
 * pointers, so the frame or the texture must be forgotten before a texture is destroyed.
 */
#include "engine/gfx/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gfx/DrawEmitter.h"
#include "engine/gfx/FontCache.h"
#include "engine/gfx/RenderUtil.h"

namespace eng {

bool Renderer::ReadPixels(PixelBuffer*) {
    LOG_ERROR("Renderer '" << DriverName() << "' cannot read pixels back");
    return false;
}

namespace {

// A null text counts as no match, so a missing GL string or driver name is taken as hardware.
bool Contains(const char* text, const char* word) { return text && std::strstr(text, word) != nullptr; }

// A GL implementation that rasterises on the CPU: drawing through it costs far more than SDL's own
// software renderer.
bool IsSoftwareGl(const char* glRenderer) {
    return Contains(glRenderer, "llvmpipe") || Contains(glRenderer, "softpipe") || Contains(glRenderer, "swrast") ||
           Contains(glRenderer, "Software Rasterizer");
}

// Before any GL context is made: signs that GL would run on the CPU (forced by the environment, or
// no render device at all).
bool GpuUnlikely() {
    // An unset variable, an empty one and "0" all leave the question open; other values mean
    // software GL.
    if (const char* v = std::getenv("LIBGL_ALWAYS_SOFTWARE"); v && *v && std::strcmp(v, "0") != 0) return true;
    if (const char* v = std::getenv("GALLIUM_DRIVER"); v && (IsSoftwareGl(v))) return true;
    const char* video = SDL_GetCurrentVideoDriver();
    if (video && (std::strcmp(video, "x11") == 0 || std::strcmp(video, "wayland") == 0 || std::strcmp(video, "kmsdrm") == 0)) {
        std::error_code ec;
        // With an error code, exists answers false on a failure instead of throwing. Other video
        // drivers than the three above skip these checks, and GL is simply tried.
        if (std::filesystem::exists("/dev/nvidia0", ec)) return false;  // a driver without render nodes
        if (!std::filesystem::exists("/dev/dri", ec)) return true;
        bool any = false;
        for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) any = true;
        }
        return !any;
    }
    return false;
}

// The GL_RENDERER string of the renderer's current context, or null.
const char* GlRendererName() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get) return nullptr;
    return reinterpret_cast<const char*>(get(0x1F01));  // GL_RENDERER
}

}  // namespace

SdlRenderer::Turn SdlRenderer::TurnOf(const Affine& f) {
    // Rotations by whole quarter turns leave float dust (cos 90 is not quite 0) in the matrix.
    const float eps = 1e-5f * (std::fabs(f.a) + std::fabs(f.b) + std::fabs(f.c) + std::fabs(f.d));
    if (std::fabs(f.b) <= eps && std::fabs(f.c) <= eps) return Turn::None;
    if (std::fabs(f.a) <= eps && std::fabs(f.d) <= eps) return Turn::Quarter;
    return Turn::Other;
}

// Two opposite corners are enough only while the rect stays upright on screen, so callers check
// TurnOf first. The edges are rounded, not the size: 10.4 to 20.6 becomes 10 to 21, and a
// neighbour that starts at 20.6 also starts at 21, without a gap or an overlap.
SDL_FRect SdlRenderer::PixelBox(const Rect& r, const Affine& f) {
    const Vec2 p = f.Apply({r.x, r.y}), q = f.Apply({r.xMax(), r.yMax()});
    const float x0 = std::round(std::min(p.x, q.x)), x1 = std::round(std::max(p.x, q.x));
    const float y0 = std::round(std::min(p.y, q.y)), y1 = std::round(std::max(p.y, q.y));
    return {x0, y0, x1 - x0, y1 - y0};
}

// --- creation

std::unique_ptr<SdlRenderer> SdlRenderer::Create(const RenderConfig& config, std::string* error) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->rasterCache = RasterCache(config.rasterCacheDir);
    const int w = std::max(1, config.width), h = std::max(1, config.height);
    if (config.offscreen) {
        if (!r->CreateOffscreenTarget(w, h, error)) return nullptr;
        return r;
    }
    // One pointer: touches arrive as mouse events, and mouse events do not come back as touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // X11's input method reads the locale's whole table of compose sequences when the video starts
    // (about 10 ms); the game's text entry takes letters and digits only, which need none of it.
    // The variable is set for the start alone, and only when the user has not set it.
    const bool composeSet = std::getenv("XCOMPOSEFILE") == nullptr && setenv("XCOMPOSEFILE", "/dev/null", 0) == 0;
    const int videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (composeSet) unsetenv("XCOMPOSEFILE");
    if (videoStarted != 0) {
        if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // Set as soon as the video runs, so that the early returns below, which destroy r, also shut
    // it down again.
    r->ownsVideo = true;
    r->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!r->window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // Without a GPU, GL would rasterise on the CPU at a high price in time and memory: draw in
    // software straight into the window's surface instead (only changed pixels go to the screen).
    bool softwareWindow = GpuUnlikely();
    std::string why = softwareWindow ? "no GPU found" : "";
    if (!softwareWindow) {
        r->ren = SDL_CreateRenderer(r->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        SDL_RendererInfo probe;
        // The name is "opengl" or begins with it, as "opengles2" does. Asking for the GL string
        // works here because creating the renderer has made its context current.
        if (r->ren && SDL_GetRendererInfo(r->ren, &probe) == 0 && probe.name && std::strncmp(probe.name, "opengl", 6) == 0) {
            const char* gl = GlRendererName();
            if (IsSoftwareGl(gl)) {
                why = std::string("GL renders in software (") + gl + ")";
                softwareWindow = true;
                // SDL does not let a window's surface be used together with a renderer made on
                // that window, so this one has to go before CreateWindowSurfaceTarget asks for the
                // surface.
                SDL_DestroyRenderer(r->ren);
                r->ren = nullptr;
            }
        }
        if (!r->ren && !softwareWindow) {
            LOG_WARN("Renderer: no accelerated renderer (" << SDL_GetError() << "); drawing in software");
            softwareWindow = true;
            why = "no accelerated renderer";
        }
    }
    if (softwareWindow) {
        // Must be set before the window's surface is first asked for: it keeps SDL from showing
        // that surface through an accelerated texture, which would bring GL back in.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        std::string err;
        if (!r->CreateWindowSurfaceTarget(&err)) {
            LOG_WARN("Renderer: " << err << "; trying SDL's software renderer on the window");
            r->ren = SDL_CreateRenderer(r->window, -1, SDL_RENDERER_SOFTWARE);
            // Remembered because this renderer has no surface pointer here, yet its pixels stay in
            // the window's surface: Present and DrawAll treat it like the surface case, and
            // FollowScreenSize makes no canvas for it.
            r->softwareWindowRenderer = r->ren != nullptr;
        }
    }
    if (!r->ren) {
        if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    // CreateWindowSurfaceTarget has filled in these fields itself; only renderers made directly on
    // the window are asked here.
    if (!r->windowSurface) {
        SDL_RendererInfo info{};
        r->driverName = SDL_GetRendererInfo(r->ren, &info) == 0 && info.name ? info.name : "unknown";
        r->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || r->driverName == "software";
        // Source colour is added as it is and the target is dimmed by 1 - alpha, which suits
        // textures whose colour is already multiplied by alpha. The cached subtrees are such
        // textures; a renderer may refuse the mode, which DrawCached checks.
        r->premultiplied = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        SDL_GetRendererOutputSize(r->ren, &r->targetW, &r->targetH);
    }
    LOG_DEBUG("Renderer: drawing with " << r->driverName << (why.empty() ? "" : " (" + why + ")"));
    return r;
}

// Used at creation and again when a resize has given the window a new surface. The surface belongs
// to the window, so it is not freed here or in the destructor. Members other than ren change only
// once both steps have worked.
bool SdlRenderer::CreateWindowSurfaceTarget(std::string* error) {
    SDL_Surface* ws = SDL_GetWindowSurface(window);
    if (!ws) {
        if (error) *error = std::string("no window surface: ") + SDL_GetError();
        return false;
    }
    ren = SDL_CreateSoftwareRenderer(ws);
    if (!ren) {
        if (error) *error = std::string("cannot draw into the window surface: ") + SDL_GetError();
        return false;
    }
    surface = ws;
    windowSurface = true;
    driverName = "software (window surface)";
    software = true;
    keepCpuPixels = true;
    // The ordinary mode stands for "no premultiplied blending": DrawCached compares against it and
    // then converts the texture's pixels back instead.
    premultiplied = SDL_BLENDMODE_BLEND;
    targetW = ws->w;
    targetH = ws->h;
    return true;
}

bool SdlRenderer::CreateOffscreenTarget(int w, int h, std::string* error) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        if (error) *error = std::string("cannot create an offscreen surface: ") + SDL_GetError();
        return false;
    }
    ren = SDL_CreateSoftwareRenderer(surface);
    if (!ren) {
        if (error) *error = std::string("cannot create a software renderer: ") + SDL_GetError();
        // Clearing the pointer matters as much as freeing: the destructor would otherwise free the
        // same surface a second time.
        SDL_FreeSurface(surface);
        surface = nullptr;
        return false;
    }
    driverName = "software (offscreen)";
    software = true;
    keepCpuPixels = true;
    targetW = w;
    targetH = h;
    return true;
}

// Takes things down in reverse order of need: textures belong to the renderer, the renderer draws
// into the surface, and the window must outlive both. Each step tests its own member, so a
// half-made renderer dropped by Create comes apart the same way.
SdlRenderer::~SdlRenderer() {
    shotRenderer.reset();
    ReleaseTextures();
    if (ren) SDL_DestroyRenderer(ren);
    if (surface && !windowSurface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlRenderer::ReleaseTextures() {
    // First, because the kept primitives point at the textures destroyed below. It also sets
    // fullRedraw, so the next frame starts from nothing.
    ForgetFrame();
    for (auto& [k, e] : sprites) SDL_DestroyTexture(e.tex);
    for (auto& [k, e] : texts) if (e.tex) SDL_DestroyTexture(e.tex);
    for (auto& [k, e] : caches) SDL_DestroyTexture(e.tex);
    if (canvas) SDL_DestroyTexture(canvas);
    canvas = nullptr;
    for (auto& [k, e] : turned) SDL_DestroyTexture(e.tex);
    turned.clear();
    for (auto& [k, e] : sliced) SDL_DestroyTexture(e.tex);
    sliced.clear();
    texVersions.clear();
    cpuPixels.clear();
    sprites.clear();
    texts.clear();
    caches.clear();
    spriteBytes = 0;
}

// boxes runs parallel to prims, and wholeOnly lists, in rising order, the indices whose drawWhole
// is set. Both go stale when prims is replaced or a drawWhole flag flips; PatchNode updates a
// single box by itself when that is all that changed.
void SdlRenderer::IndexPrims() {
    boxes.resize(prims.size());
    wholeOnly.clear();
    for (size_t i = 0; i < prims.size(); ++i) {
        boxes[i] = prims[i].box;
        if (prims[i].drawWhole) wholeOnly.push_back(static_cast<uint32_t>(i));
    }
}

// With no records left, PatchFrame gives up at once and RebuildFrame makes everything new. The old
// boxes are gone too, so no damage can be worked out for what used to be there; hence the full
// redraw.
void SdlRenderer::ForgetFrame() {
    records.clear();
    states.clear();
    boxes.clear();
    wholeOnly.clear();
    rootNodes[0] = rootNodes[1] = nullptr;
    prims.clear();
    fullRedraw = true;
}

// The target follows Screen::width x height (the app sets it when the window is resized).
bool SdlRenderer::FollowScreenSize() {
    const int w = Screen::width, h = Screen::height;
    if (windowSurface) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        // The surface's size is compared with the window's, not with Screen's, as the two may
        // disagree for a while after a resize.
        if (surface->w != ww || surface->h != wh) {
            // A resized window has a new surface: draw into that one.
            ReleaseTextures();
            // The old surface is dropped without being freed, since the window owns it. If the new
            // target cannot be made, ren stays null and RenderFrame returns at its first test from
            // then on.
            SDL_DestroyRenderer(ren);
            ren = nullptr;
            surface = nullptr;
            std::string err;
            if (!CreateWindowSurfaceTarget(&err)) {
                LOG_ERROR("Renderer: cannot follow the window's new size: " << err);
                return false;
            }
        }
        int lw = 0, lh = 0;
        SDL_RenderGetLogicalSize(ren, &lw, &lh);
        if (surface->w == w && surface->h == h) {
            // A logical size of 0 means no scaling. Switching scaling on or off moves the pixels
            // already drawn, so the kept frame is useless and is forgotten.
            if (lw != 0) {
                SDL_RenderSetLogicalSize(ren, 0, 0);
                ForgetFrame();
            }
        } else if (lw != w || lh != h) {
            SDL_RenderSetLogicalSize(ren, w, h);  // the window and the screen disagree: scale to fit
            ForgetFrame();
        }
        targetW = w;
        targetH = h;
        return true;
    }
    if (surface) {
        // An offscreen surface has no window to scale to, so a new size means a new surface and
        // renderer, and with them new textures. Textures go first, then the renderer, then the
        // surface it draws into.
        if (surface->w == w && surface->h == h) return true;
        ReleaseTextures();
        SDL_DestroyRenderer(ren);
        ren = nullptr;
        SDL_FreeSurface(surface);
        surface = nullptr;
        std::string err;
        if (!CreateOffscreenTarget(w, h, &err)) {
            LOG_ERROR("Renderer: cannot resize the offscreen target to " << w << "x" << h << ": " << err);
            return false;
        }
        return true;
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(ren, &ow, &oh);
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(ren, &lw, &lh);
    if (ow == w && oh == h) {
        if (lw != 0) SDL_RenderSetLogicalSize(ren, 0, 0);
    } else if (lw != w || lh != h) {
        SDL_RenderSetLogicalSize(ren, w, h);  // the window and the screen disagree: scale to fit
    }
    // Has to come before the new size is stored, or the difference would be lost. The root states
    // depend on the size, and so do the kept boxes.
    if (targetW != w || targetH != h) ForgetFrame();
    targetW = w;
    targetH = h;
    // A window's back buffer is not kept between frames: the frame is drawn into a canvas texture
    // that is, so that a frame redraws only what changed. Without one, every frame draws whole.
    if (!canvasFailed && !softwareWindowRenderer && (!canvas || canvasW != w || canvasH != h)) {
        if (canvas) {
            ForgetTexture(canvas);
            SDL_DestroyTexture(canvas);
        }
        canvas = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!canvas) {
            canvasFailed = true;
            LOG_WARN("Renderer: no canvas texture (" << SDL_GetError() << "); every frame is drawn whole");
        }
        canvasW = w;
        canvasH = h;
        // The new canvas has undefined pixels, so a patch over the old content is not enough.
        fullRedraw = true;
    }
    return true;
}

void SdlRenderer::Invalidate(bool texturesLost) {
    if (texturesLost) {
        ReleaseTextures();
    } else {
        // Target textures lost their pixels: cached subtrees and turned copies are drawn again.
        ForgetFrame();
        // A zero stamp or version marks the copy as out of date while its texture object is kept
        // and reused; the sliced copies are destroyed instead and have to be made anew.
        for (auto& [k, e] : caches) e.stamp = 0;
        for (auto& [k, e] : turned) e.sourceVersion = 0;
        for (auto& [k, e] : sliced) {
            ForgetTexture(e.tex);
            SDL_DestroyTexture(e.tex);
        }
        sliced.clear();
    }
    fullRedraw = true;
    // No node has changed, so the stamps alone would let RenderFrame skip the frame; this makes
    // Changed answer true.
    drawnOnce = false;
}

// --- frame

bool SdlRenderer::Changed() const {
    const Node* scene = World::SceneRoot();
    const Node* persistent = World::PersistentRoot();
    // drawnOnce is tested first, as the remembered values mean nothing before the first frame. The
    // last pointers are compared but not followed, so a root that is gone does no harm here.
    return !drawnOnce || scene != lastScene || persistent != lastPersistent || scene->SubtreeStamp() != lastSceneStamp ||
           persistent->SubtreeStamp() != lastPersistentStamp || Screen::width != lastW || Screen::height != lastH;
}

void SdlRenderer::RememberState() {
    lastScene = World::SceneRoot();
    lastPersistent = World::PersistentRoot();
    lastSceneStamp = lastScene->SubtreeStamp();
    lastPersistentStamp = lastPersistent->SubtreeStamp();
    lastW = Screen::width;
    lastH = Screen::height;
    drawnOnce = true;
}

bool SdlRenderer::RenderFrame(bool force) {
    if (!ren) return false;
    // The cheap way out: an idle frame costs a few comparisons and touches neither the target nor
    // the fonts.
    if (!force && !Changed()) {
        ++stats.framesSkipped;
        return false;
    }
    if (!FollowScreenSize()) return false;
    const bool drew = DrawAll();
    // DrawAll has already remembered the new stamps, so a change without visible effect is looked
    // at once and then skipped by Changed.
    if (!drew && !force) {
        // Something changed, but no pixel: nothing to show.
        ++stats.framesSkipped;
        return false;
    }
    // When force is set and nothing was drawn there is no damage list to go by, so the whole
    // picture is shown.
    Present(!drew);
    ++stats.framesDrawn;
    return true;
}

void SdlRenderer::Present(bool whole) {
    if (windowSurface || softwareWindowRenderer) {
        // The window's surface keeps the frame: only the damaged rects go to the screen.
        int lw = 0, lh = 0;
        SDL_RenderGetLogicalSize(ren, &lw, &lh);
        // SDL queues its drawing; without the flush the window could be updated before the pixels
        // have reached the surface.
        SDL_RenderFlush(ren);
        // Damage is measured in screen units. With a logical size set, those differ from the
        // window's pixels, so the rects would point at the wrong places and the full surface is
        // sent instead.
        if (whole || lw != 0 || damage.empty()) SDL_UpdateWindowSurface(window);
        else SDL_UpdateWindowSurfaceRects(window, damage.data(), static_cast<int>(damage.size()));
        return;
    }
    if (canvas) {
        // The frame is kept in the canvas. A GPU's back buffer is not kept between presents, so the
        // window gets all of it: one textured quad on the GPU.
        SDL_SetRenderTarget(ren, nullptr);
        SDL_RenderSetClipRect(ren, nullptr);
        // The canvas replaces what is there: blending it would mix in the old back buffer wherever
        // the canvas is not fully opaque.
        SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(ren, canvas, nullptr, nullptr);
    }
    SDL_RenderPresent(ren);
}

bool SdlRenderer::DrawAll() {
    FontCache::Trim();
    // Counted before any drawing, because cache entries used in this frame take the number as
    // their lastFrame, which SweepUnused compares later.
    ++frame;
    drawCalls = 0;
    damage.clear();
    SDL_SetRenderTarget(ren, canvas);
    SDL_RenderSetClipRect(ren, nullptr);
    DrawEmitter::TopLevelOrder(topLevel);
    // A failed patch may already have replaced some primitives and noted their damage.
    // RebuildFrame then compares against those replaced ones and finds them equal, so the damage
    // noted by the patch must stay in the list and is not cleared in between.
    if (!PatchFrame()) RebuildFrame();
    drawCalls = static_cast<long>(prims.size());
    // With no surface, no canvas and no software renderer on the window, nothing holds the last
    // picture, so the frame is drawn whole even if little changed.
    const bool drew = Composite(fullRedraw || (!surface && !canvas && !softwareWindowRenderer));
    TrimSpriteCache();
    if (frame % 120 == 0) SweepUnused();
    stats.lastDrawCalls = drawCalls;
    RememberState();
    return drew;
}

// --- the kept frame

bool SdlRenderer::MakeNodePrims(Node* n, const DrawState& in, std::vector<Prim>* out, DrawState* children) {
    // Appends one node's own primitives to out, fills in the state its children start from, and
    // returns whether the caller should go on into those children. A cached subtree returns false:
    // its children get no records, and a change among them reaches the frame through this node's
    // own SubtreeStamp.
    nodeOps.Clear();
    DrawEmitter em(nodeOps);
    DrawEmitter::Opened opened;
    bool open = em.EmitNode(*n, in, children, &opened);
    if (open && n->cacheSubtree && !n->Children().empty()) {
        em.BeginCache(*n, *children);  // its children are drawn into the cache's texture
        open = false;
    }
    // nodeOps is still being read here while DrawCached may walk a whole subtree, which is why
    // those walks use lists of their own.
    ResolveOps(nodeOps, out);
    return open;
}

void SdlRenderer::ResolveOps(const DrawList& list, std::vector<Prim>* out) {
    // Calls can nest, as a cached subtree resolves its children's ops in the middle of this loop,
    // so the outer destination is put back at the end. A null destination goes with drawing at
    // once into a texture.
    std::vector<Prim>* saved = primOut;
    primOut = out;
    for (size_t i = 0; i < list.Size(); ++i) {
        const DrawOp& op = list[i];
        switch (op.kind) {
            case DrawOp::Kind::Picture:
            case DrawOp::Kind::Rect:
                UseClipOf(op);
                DrawPicture(op);
                break;
            case DrawOp::Kind::Text:
                UseClipOf(op);
                DrawText(op, list.TextOf(op));
                break;
            case DrawOp::Kind::BeginCache:
                UseClipOf(op);
                DrawCached(op);
                break;
            default:
                break;  // the clip and alpha are in every op already
        }
    }
    primOut = saved;
}

void SdlRenderer::UseClipOf(const DrawOp& op) {
    clipOn = op.clipped;
    clipRect = {op.clip.x, op.clip.y, op.clip.w, op.clip.h};
    clipEmpty = clipOn && (clipRect.w <= 0 || clipRect.h <= 0);
    if (immediate == 0) return;  // the frame's own primitives carry their clip
    // Skips clip changes SDL already has. appliedClip and appliedClipOn must mirror SDL's real
    // state, so DrawCached resets the flag whenever it clears the clip directly.
    if (clipOn == appliedClipOn && (!clipOn || SDL_RectEquals(&clipRect, &appliedClip))) return;
    appliedClipOn = clipOn;
    appliedClip = clipRect;
    // An empty clip is not passed on to SDL; clipEmpty makes the quad and fan methods return
    // before they draw.
    if (!clipOn) SDL_RenderSetClipRect(ren, nullptr);
    else if (!clipEmpty) SDL_RenderSetClipRect(ren, &clipRect);
}

// Updates the kept frame in place, which works only while the same nodes come in the same order
// with the same number of primitives. A false result means the caller must run RebuildFrame,
// whatever has been patched so far.
bool SdlRenderer::PatchFrame() {
    if (records.empty()) return false;
    pendingStamps.clear();
    // The roots' states, once each.
    const Node* roots[2] = {World::SceneRoot(), World::PersistentRoot()};
    DrawState rs[2];
    bool same[2];
    for (int i = 0; i < 2; ++i) {
        rs[i] = DrawEmitter::RootState(*roots[i], targetW, targetH);
        same[i] = roots[i] == rootNodes[i] && rs[i] == rootStates[i];
    }
    size_t cursor = 0;
    for (Node* top : topLevel) {
        const int which = top->Parent() == roots[0] ? 0 : 1;
        if (!PatchNode(top, rs[which], same[which], cursor)) return false;
    }
    // Records left over belong to nodes that were at the end and are no longer shown, and only a
    // rebuild can drop them.
    if (cursor != records.size()) return false;
    // Stamps and states are written only after the whole walk has matched. If they were written on
    // the way and the patch then failed, RebuildFrame would take half-handled nodes for unchanged
    // ones.
    for (const PendingStamp& p : pendingStamps) {
        records[p.record].stamp = p.stamp;
        states[p.record] = {p.in, p.out};
    }
    for (int i = 0; i < 2; ++i) {
        rootNodes[i] = roots[i];
        rootStates[i] = rs[i];
    }
    return true;
}

// The records lie in drawing order, a node before its subtree, and span counts the node and all
// below it. The walk moves cursor along them in step with the tree, and adding span skips a
// subtree that has not changed.
bool SdlRenderer::PatchNode(Node* n, const DrawState& parentOut, bool parentSame, size_t& cursor) {
    if (cursor >= records.size()) return false;
    const size_t self = cursor;
    const Record& r = records[self];
    if (r.node != n) return false;
    // Stamps never repeat: another node at the same address cannot have this one's stamp.
    const uint64_t stamp = n->SubtreeStamp();
    if (parentSame && r.stamp == stamp) {  // nothing of it or above it changed
        cursor += r.span;
        return true;
    }
    if (r.key != DrawEmitter::KeyOf(*n)) return false;
    const DrawState in = DrawEmitter::ChildState(*n, parentOut);
    // The parent changed, but what this node takes from it came out the same, so its subtree is
    // kept after all.
    if (r.stamp == stamp && states[self].in == in) {
        cursor += r.span;
        return true;
    }
    nodePrims.clear();
    DrawState children;
    const bool open = MakeNodePrims(n, in, &nodePrims, &children);
    // One primitive more or less would shift those of every later node, so this is left to the
    // rebuild.
    if (nodePrims.size() != r.primCount) return false;
    for (size_t i = 0; i < nodePrims.size(); ++i) {
        Prim& old = prims[r.primBegin + i];
        if (old.Same(nodePrims[i])) continue;
        // Both places need drawing: the old one to uncover what lies behind, the new one to show
        // the primitive.
        DamageBox(old);
        DamageBox(nodePrims[i]);
        const bool wholeChanged = old.drawWhole != nodePrims[i].drawWhole;
        old = nodePrims[i];
        boxes[r.primBegin + i] = old.box;
        if (wholeChanged) IndexPrims();
    }
    // Compares with the state kept from the last frame, which is still in place because the new
    // one waits in pendingStamps. When it is equal, children with an old stamp are skipped without
    // working out their state.
    const bool childrenSame = children == states[self].out;
    pendingStamps.push_back({self, stamp, in, children});
    ++cursor;
    if (open) {
        for (const auto& ch : n->Children()) {
            Node* c = ch.get();
            if (c->IsDestroyed() || !c->ActiveSelf()) continue;
            if (!PatchNode(c, children, childrenSame, cursor)) return false;
        }
    }
    // Catches children that went missing. With a span of 4, a node and three leaves, losing the
    // last leaf leaves cursor at self + 3, and the patch fails.
    return cursor == self + records[self].span;
}

// Finds the node's record in the old frame, or -1. In an unchanged order the record is right at
// cursor, so the index over all records is built only at the first miss, once per rebuild. The
// node pointer is checked along with the key before a record is trusted to be the same node's.
long SdlRenderer::FindOldRecord(const Node* n, size_t cursor) {
    const uint64_t key = DrawEmitter::KeyOf(*n);
    if (cursor < records.size() && records[cursor].node == n && records[cursor].key == key) return static_cast<long>(cursor);
    if (!oldIndexBuilt) {
        oldIndex.clear();
        for (size_t i = 0; i < records.size(); ++i) oldIndex[records[i].key] = i;
        oldIndexBuilt = true;
    }
    auto it = oldIndex.find(key);
    if (it == oldIndex.end() || records[it->second].node != n) return -1;
    return static_cast<long>(it->second);
}

void SdlRenderer::RebuildFrame() {
    nextRecords.clear();
    nextStates.clear();
    nextPrims.clear();
    // One flag per old record. Those still unset after the walk were not met again, and the area
    // they covered is damaged below.
    oldUsed.assign(records.size(), 0);
    oldIndexBuilt = false;
    orderMark = 0;
    size_t cursor = 0;
    const Node* roots[2] = {World::SceneRoot(), World::PersistentRoot()};
    for (int i = 0; i < 2; ++i) {
        rootNodes[i] = roots[i];
        rootStates[i] = DrawEmitter::RootState(*roots[i], targetW, targetH);
    }
    for (Node* top : topLevel) {
        const int which = top->Parent() == roots[0] ? 0 : 1;
        RebuildNode(top, DrawEmitter::ChildState(*top, rootStates[which]), cursor);
    }
    // What is not shown any more.
    for (size_t i = 0; i < records.size(); ++i)
        if (!oldUsed[i])
            for (uint32_t k = 0; k < records[i].primCount; ++k) DamageBox(prims[records[i].primBegin + k]);
    // Swapped last, since the damage above is read from the old lists. The swap also leaves the
    // old storage to be filled again by the next rebuild.
    records.swap(nextRecords);
    states.swap(nextStates);
    prims.swap(nextPrims);
    IndexPrims();
}

void SdlRenderer::RebuildNode(Node* n, const DrawState& in, size_t& cursor) {
    const long old = FindOldRecord(n, cursor);
    const bool known = old >= 0 && !oldUsed[static_cast<size_t>(old)];
    const size_t o = known ? static_cast<size_t>(old) : 0;
    const bool inOrder = known && o >= orderMark;  // after everything placed so far
    // The stamp covers changes in the node and below, the state covers those above; only with both
    // unchanged can the subtree be copied without asking its nodes.
    if (known && records[o].stamp == n->SubtreeStamp() && states[o].in == in) {
        // Unchanged: its records and primitives as they were.
        const Record& r = records[o];
        const uint32_t primFrom = r.primBegin;
        // A subtree's primitives lie together, so they run from the first record's begin to the
        // end of the last record's.
        const Record& last = records[o + r.span - 1];
        const uint32_t primTo = last.primBegin + last.primCount;
        const uint32_t shift = static_cast<uint32_t>(nextPrims.size());
        for (size_t i = o; i < o + r.span; ++i) {
            Record c = records[i];
            // Moves the index from the old list to the new one: begin 12 in a subtree that started
            // at 10 becomes 42 when the copy starts at 40.
            c.primBegin = c.primBegin - primFrom + shift;
            nextRecords.push_back(c);
            nextStates.push_back(states[i]);
            oldUsed[i] = 1;
        }
        nextPrims.insert(nextPrims.end(), prims.begin() + primFrom, prims.begin() + primTo);
        // orderMark is the end of the old records placed in order so far. A subtree found before
        // it has changed places with something already placed, so its pixels may now cover others
        // or be covered, even though it did not change itself.
        if (inOrder) orderMark = o + r.span;
        else
            for (uint32_t k = shift; k < nextPrims.size(); ++k) DamageBox(nextPrims[k]);  // drawn in another order
        cursor = o + r.span;
        return;
    }
    const size_t self = nextRecords.size();
    Record rec;
    rec.node = n;
    rec.key = DrawEmitter::KeyOf(*n);
    rec.stamp = n->SubtreeStamp();
    rec.primBegin = static_cast<uint32_t>(nextPrims.size());
    // Pushed before its primitives and children are made, so that a node comes ahead of its
    // subtree. The count, the out state and the span are filled in later by index, because the
    // lists may move in memory as they grow.
    nextRecords.push_back(rec);
    nextStates.push_back({in, DrawState{}});
    DrawState children;
    const bool open = MakeNodePrims(n, in, &nextPrims, &children);
    const uint32_t count = static_cast<uint32_t>(nextPrims.size()) - rec.primBegin;
    nextRecords[self].primCount = count;
    nextStates[self].out = children;
    if (known) {
        oldUsed[o] = 1;
        const Record& r = records[o];
        // In order and with the same count, primitives can be compared in pairs and only the
        // differing ones are damaged. Otherwise there is no telling which matches which, and all
        // old and new boxes are damaged.
        if (inOrder && r.primCount == count) {
            for (uint32_t k = 0; k < count; ++k) {
                const Prim& was = prims[r.primBegin + k];
                const Prim& now = nextPrims[rec.primBegin + k];
                if (was.Same(now)) continue;
                DamageBox(was);
                DamageBox(now);
            }
        } else {
            for (uint32_t k = 0; k < r.primCount; ++k) DamageBox(prims[r.primBegin + k]);
            for (uint32_t k = 0; k < count; ++k) DamageBox(nextPrims[rec.primBegin + k]);
        }
        // Moves past this node alone, not its span: its children may still be found unchanged and
        // in order right behind it, which is also where cursor now points.
        if (inOrder) orderMark = o + 1;
        cursor = o + 1;
    } else {
        for (uint32_t k = 0; k < count; ++k) DamageBox(nextPrims[rec.primBegin + k]);
    }
    if (open) {
        for (const auto& ch : n->Children()) {
            Node* c = ch.get();
            if (c->IsDestroyed() || !c->ActiveSelf()) continue;
            RebuildNode(c, DrawEmitter::ChildState(*c, children), cursor);
        }
    }
    // Known only now that all children have been added; PatchNode and the copy above rely on it.
    nextRecords[self].span = static_cast<uint32_t>(nextRecords.size() - self);
}

// The way out when a cached subtree gets no texture: its nodes' primitives join those of the
// cached node in the current list, so they count as that node's and get no records. A nested
// cacheSubtree is not looked at here and is drawn directly as well.
void SdlRenderer::AppendSubtree(Node* n, const DrawState& in) {
    DrawList list;
    DrawEmitter em(list);
    DrawEmitter::Opened opened;
    DrawState children;
    const bool open = em.EmitNode(*n, in, &children, &opened);
    ResolveOps(list, primOut);
    if (open)
        for (const auto& ch : n->Children()) {
            Node* c = ch.get();
            if (!c->IsDestroyed() && c->ActiveSelf()) AppendSubtree(c, DrawEmitter::ChildState(*c, children));
        }
}

void SdlRenderer::WalkImmediate(Node* n, const DrawState& in) {
    // One list per depth, since an outer list is still being read when a nested cached subtree
    // starts its own walk. They are held by pointer, so a list stays where it is when the vector
    // grows.
    if (immediateDepth == immediateOps.size()) immediateOps.push_back(std::make_unique<DrawList>());
    DrawList& list = *immediateOps[immediateDepth];
    list.Clear();
    DrawEmitter em(list);
    DrawEmitter::Opened opened;
    DrawState children;
    bool open = em.EmitNode(*n, in, &children, &opened);
    if (open && n->cacheSubtree && !n->Children().empty()) {
        em.BeginCache(*n, children);
        open = false;
    }
    // Raised before the ops are resolved, because DrawCached can call back into this method and
    // must get the next list.
    ++immediateDepth;
    ResolveOps(list, nullptr);
    if (open)
        for (const auto& ch : n->Children()) {
            Node* c = ch.get();
            if (c->IsDestroyed() || !c->ActiveSelf()) continue;
            WalkImmediate(c, DrawEmitter::ChildState(*c, children));
        }
    --immediateDepth;
}

// --- primitives: each becomes one Prim of the frame (see SdlRendererFrame.cpp)

bool SdlRenderer::Culled(const Rect& r, const Affine& f) const {
    if (clipEmpty) return true;
    const Vec2 p[4] = {f.Apply({r.x, r.y}), f.Apply({r.xMax(), r.y}), f.Apply({r.x, r.yMax()}), f.Apply({r.xMax(), r.yMax()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) { x0 = std::min(x0, q.x); x1 = std::max(x1, q.x); y0 = std::min(y0, q.y); y1 = std::max(y1, q.y); }
    float cx0 = 0, cy0 = 0, cx1 = static_cast<float>(targetW), cy1 = static_cast<float>(targetH);
    if (clipOn) {
        const SDL_Rect& c = clipRect;
        cx0 = static_cast<float>(c.x); cy0 = static_cast<float>(c.y);
        cx1 = static_cast<float>(c.x + c.w); cy1 = static_cast<float>(c.y + c.h);
    }
    return x1 <= cx0 || y1 <= cy0 || x0 >= cx1 || y0 >= cy1 || x1 - x0 < 0.01f || y1 - y0 < 0.01f;
}

void SdlRenderer::CopyQuad(SDL_Texture* tex, const SDL_Rect* src, int texW, int texH, const Rect& r, const Affine& f, SDL_Color tint,
                           bool opaque) {
    if (!tex || tint.a == 0 || r.w <= 0 || r.h <= 0 || Culled(r, f)) return;
    Prim op;
    op.tex = tex;
    op.color = tint;
    if (src) {
        op.src = *src;
        op.hasSrc = true;
    }
    // Blending an opaque texture costs time and changes nothing, unless the tint itself is
    // see-through.
    if (opaque) op.blend = tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    else SDL_GetTextureBlendMode(tex, &op.blend);
    const int sw = src ? src->w : texW, sh = src ? src->h : texH;
    const Turn turn = TurnOf(f);
    if (turn == Turn::Quarter) {
        // Turned by 90 or 270 degrees (a board seen from another seat): still a plain copy, of the
        // texture turned whole, onto whole pixels. Far cheaper than a textured triangle pair.
        SDL_FRect box = PixelBox(r, f);
        if (box.w <= 0 || box.h <= 0) return;
        // A copy meant to be 1:1 stays exactly 1:1 (as below): the texture's width runs down the screen.
        if (std::fabs(box.h - sw) < 1.f) box.h = static_cast<float>(sw);
        if (std::fabs(box.w - sh) < 1.f) box.w = static_cast<float>(sh);
        // The texture's x axis runs along f's (a, b), its y axis (downwards) along -(c, d).
        const int angle = f.b > 0 ? 90 : 270;
        const bool flipV = f.b > 0 ? f.c < 0 : f.c > 0;
        if (SDL_Texture* t = TurnedTexture(tex, texW, texH, angle, flipV)) {
            // The source rect, turned the same way (x, y, w, h of a texW x texH texture).
            op.tex = t;
            if (src) {
                const SDL_Rect& q = *src;
                // For a 100 x 50 texture turned by 90 without a flip, the source {10, 5, 20, 8}
                // becomes {50 - 5 - 8, 10, 8, 20} = {37, 10, 8, 20}.
                if (angle == 90) op.src = flipV ? SDL_Rect{q.y, q.x, q.h, q.w} : SDL_Rect{texH - q.y - q.h, q.x, q.h, q.w};
                else op.src = flipV ? SDL_Rect{texH - q.y - q.h, texW - q.x - q.w, q.h, q.w} : SDL_Rect{q.y, texW - q.x - q.w, q.h, q.w};
            }
            op.kind = Prim::Copy;
            op.dst = box;
            op.drawWhole = box.w != float(sh) || box.h != float(sw);  // the turned texture is sh wide
            Emit(op, box);
            return;
        }
        op.kind = Prim::CopyEx;
        op.angle = angle;
        op.flip = flipV ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        // SDL turns the picture about the centre of dst, so dst is the unturned rect, sides
        // swapped, around the same centre. A box of {100, 50, 20, 60} gives {80, 70, 60, 20}; both
        // are centred on (110, 80).
        op.dst = {box.x + (box.w - box.h) / 2, box.y + (box.h - box.w) / 2, box.h, box.w};
        op.drawWhole = true;
        Emit(op, box);
        return;
    }
    if (turn == Turn::None) {
        // Edges on whole pixels: neighbouring pieces (slices, tiles) meet without gaps. A copy meant
        // to be 1:1 stays exactly 1:1 (a stretched blit is slower and softer).
        const float fx0 = f.a * r.x + f.tx, fx1 = f.a * r.xMax() + f.tx;
        const float fy0 = f.d * r.yMax() + f.ty, fy1 = f.d * r.y + f.ty;  // top edge first (y down)
        const float x0 = std::round(fx0), y0 = std::round(fy0);
        float x1 = std::round(fx1), y1 = std::round(fy1);
        // Rounding both edges can add or lose a pixel: 32 texels from 10.4 to 42.6 would end at 43
        // and be 33 wide, so the end is set to 10 + 32 = 42. A mirrored quad runs the other way
        // and takes the minus sign.
        if (std::fabs(std::fabs(fx1 - fx0) - sw) < 0.5f) x1 = x0 + (fx1 >= fx0 ? sw : -sw);
        if (std::fabs(std::fabs(fy1 - fy0) - sh) < 0.5f) y1 = y0 + (fy1 >= fy0 ? sh : -sh);
        if (x0 == x1 || y0 == y1) return;
        // A negative scale leaves the end before the start; dst needs a positive size, so the
        // direction is kept as a flip instead.
        op.dst = {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
        op.flip = (x1 < x0 ? SDL_FLIP_HORIZONTAL : 0) | (y1 < y0 ? SDL_FLIP_VERTICAL : 0);
        op.kind = op.flip ? Prim::CopyEx : Prim::Copy;
        op.drawWhole = op.dst.w != float(sw) || op.dst.h != float(sh);
        Emit(op, op.dst);
        return;
    }
    // Turned or skewed: a textured quad with the whole transform, tinted through its vertices.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (src && texW > 0 && texH > 0) {
        // Vertices take the source as fractions of the texture: {16, 0, 16, 32} of a 64 x 32
        // texture runs from u 0.25 to 0.5 and v 0 to 1.
        u0 = static_cast<float>(src->x) / texW;
        v0 = static_cast<float>(src->y) / texH;
        u1 = static_cast<float>(src->x + src->w) / texW;
        v1 = static_cast<float>(src->y + src->h) / texH;
    }
    const Vec2 bl = f.Apply({r.x, r.y}), br = f.Apply({r.xMax(), r.y}), tl = f.Apply({r.x, r.yMax()}), tr = f.Apply({r.xMax(), r.yMax()});
    op.kind = Prim::Geometry;
    op.hasSrc = false;
    op.vertCount = 4;
    // Local y points up, so yMax is the picture's top edge and gets v0. The corners go round the
    // quad in one direction, as FillQuad's do.
    op.verts[0] = {{tl.x, tl.y}, tint, {u0, v0}};
    op.verts[1] = {{tr.x, tr.y}, tint, {u1, v0}};
    op.verts[2] = {{br.x, br.y}, tint, {u1, v1}};
    op.verts[3] = {{bl.x, bl.y}, tint, {u0, v1}};
    Emit(op, SDL_FRect{});
}

void SdlRenderer::FillQuad(const Rect& r, const Affine& f, SDL_Color c) {
    if (c.a == 0 || r.w <= 0 || r.h <= 0 || Culled(r, f)) return;
    Prim op;
    op.color = c;
    // Quarter turns only swap the sides, so a plain fill serves for them too; the slower geometry
    // is left for real slants.
    if (TurnOf(f) != Turn::Other) {  // the rect stays a rect on screen
        op.dst = PixelBox(r, f);
        if (op.dst.w <= 0 || op.dst.h <= 0) return;
        op.kind = Prim::Fill;
        op.blend = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        Emit(op, op.dst);
        return;
    }
    const Vec2 bl = f.Apply({r.x, r.y}), br = f.Apply({r.xMax(), r.y}), tl = f.Apply({r.x, r.yMax()}), tr = f.Apply({r.xMax(), r.yMax()});
    op.kind = Prim::Geometry;
    op.blend = SDL_BLENDMODE_BLEND;
    op.vertCount = 4;
    op.verts[0] = {{tl.x, tl.y}, c, {0, 0}};
    op.verts[1] = {{tr.x, tr.y}, c, {0, 0}};
    op.verts[2] = {{br.x, br.y}, c, {0, 0}};
    op.verts[3] = {{bl.x, bl.y}, c, {0, 0}};
    Emit(op, SDL_FRect{});
}

void SdlRenderer::Fan(SDL_Texture* tex, const Vec2* pts, const SDL_FPoint* uvs, size_t count, const Affine& f, SDL_Color c) {
    if (count < 3 || c.a == 0 || clipEmpty) return;
    Prim op;
    op.kind = Prim::Geometry;
    op.tex = tex;
    op.color = c;
    op.blend = SDL_BLENDMODE_BLEND;
    if (tex) SDL_GetTextureBlendMode(tex, &op.blend);
    // A primitive holds a fixed number of vertices; points past that number are left out.
    count = std::min<size_t>(count, std::size(op.verts));
    op.vertCount = static_cast<uint8_t>(count);
    for (size_t i = 0; i < count; ++i) {
        const Vec2 p = f.Apply(pts[i]);
        // uvs is read only with a texture, so callers without one need not supply it.
        op.verts[i] = {{p.x, p.y}, c, tex ? uvs[i] : SDL_FPoint{0, 0}};
    }
    Emit(op, SDL_FRect{});
}

// --- read back

bool SdlRenderer::ReadPixels(PixelBuffer* out) {
    if (!ren) return false;
    if (window) {
        // Read-backs from a window depend on the GPU and on its scaling; an offscreen copy of the
        // frame at the screen's size is exact and the same everywhere.
        if (!shotRenderer) {
            std::string err;
            shotRenderer = CreateOffscreenRenderer(Screen::width, Screen::height, &err);
            if (!shotRenderer) {
                LOG_ERROR("Renderer: cannot render offscreen to read the frame: " << err);
                return false;
            }
        }
        // The offscreen renderer is kept for later calls and has no window, so it takes the path
        // below and follows the screen's size by itself.
        return shotRenderer->ReadPixels(out);
    }
    if (!FollowScreenSize()) return false;
    // Called without asking Changed, so the pixels match the nodes as they are now, even between
    // two calls of RenderFrame.
    DrawAll();
    out->width = targetW;
    out->height = targetH;
    out->pixels.assign(static_cast<size_t>(targetW) * targetH, 0);
    int ok = -1;
    if (surface) {  // always, windows read through an offscreen renderer
        SDL_RenderFlush(ren);
        // The surface may have another format or padded rows; the conversion gives tightly packed
        // ARGB rows of targetW * 4 bytes.
        ok = SDL_ConvertPixels(targetW, targetH, surface->format->format, surface->pixels, surface->pitch,
                               SDL_PIXELFORMAT_ARGB8888, out->pixels.data(), targetW * 4);
    }
    Present(true);
    if (ok != 0) {
        LOG_ERROR("Renderer: cannot read the frame back: " << SDL_GetError());
        return false;
    }
    for (auto& p : out->pixels) p |= 0xFF000000u;  // the frame is opaque
    return true;
}

bool SdlRenderer::SaveScreenshot(const std::string& path) {
    PixelBuffer px;
    if (!ReadPixels(&px)) {
        LOG_ERROR("Renderer: screenshot " << path << " not written: the frame could not be read");
        return false;
    }
    // The surface only borrows the pixels, so px has to live until the surface is freed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.pixels.data(), px.width, px.height, 32, px.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        LOG_ERROR("Renderer: screenshot " << path << " not written: " << SDL_GetError());
        return false;
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        LOG_ERROR("Renderer: cannot write screenshot " << path << ": " << IMG_GetError());
        return false;
    }
    return true;
}

// --- caches

void SdlRenderer::CollectLiveTextures() {
    liveTextures.clear();
    for (const Prim& p : prims)
        if (p.tex) liveTextures.push_back(p.tex);
    // IsLive searches by halves, so the list has to be sorted and must be collected again once
    // prims has changed.
    std::sort(liveTextures.begin(), liveTextures.end());
    liveTextures.erase(std::unique(liveTextures.begin(), liveTextures.end()), liveTextures.end());
}

bool SdlRenderer::IsLive(SDL_Texture* t) const { return std::binary_search(liveTextures.begin(), liveTextures.end(), t); }

void SdlRenderer::SweepUnused() {
    // Labels, cached subtrees and turned copies not drawn for a while (destroyed or hidden) give
    // back their textures; never one the kept frame still shows.
    CollectLiveTextures();
    // Up to frame 600 the limit is 0 and nothing is old enough; the test also keeps the unsigned
    // subtraction from wrapping. At frame 720, entries last used before frame 120 may go.
    const uint64_t old = frame > 600 ? frame - 600 : 0;
    auto sweep = [&](auto& map) {
        for (auto it = map.begin(); it != map.end();) {
            // lastFrame alone is not enough: a label that stands still is not emitted again by a
            // patched frame, so its number grows old while it is still on screen.
            if (it->second.lastFrame >= old || IsLive(it->second.tex)) { ++it; continue; }
            if (it->second.tex) {
                ForgetTexture(it->second.tex);
                SDL_DestroyTexture(it->second.tex);
            }
            it = map.erase(it);
        }
    };
    sweep(texts);
    sweep(turned);
    sweep(sliced);
    sweep(caches);
}

// Draws a node's children into a texture, at once and only when something about them changed, and
// then puts that texture into the frame as a single copy. A caller sees one primitive, or those of
// the whole subtree when no texture can be made.
void SdlRenderer::DrawCached(const DrawOp& op) {
    Node* n = const_cast<Node*>(op.node);
    const Rect r = op.rect;
    const Affine& full = op.transform;
    // Pixels per local unit, quantised so that a scale tween does not redraw every frame.
    const float kx = QuantisedPixelScale(std::hypot(full.a, full.b));
    const float ky = QuantisedPixelScale(std::hypot(full.c, full.d));
    // The small allowance keeps float dust from adding a pixel: 100.004 gives 100, not 101. A side
    // is held to 4096 pixels, in which case the final copy stretches the texture.
    const int tw = std::clamp(static_cast<int>(std::ceil(std::fabs(r.w) * kx - 0.01f)), 0, 4096);
    const int th = std::clamp(static_cast<int>(std::ceil(std::fabs(r.h) * ky - 0.01f)), 0, 4096);
    if (tw <= 0 || th <= 0 || Culled(r, full)) return;
    CacheTex& e = caches[op.owner];
    e.lastFrame = frame;
    if (e.tex && (e.w != tw || e.h != th)) {
        ForgetTexture(e.tex);
        SDL_DestroyTexture(e.tex);
        e.tex = nullptr;
    }
    DrawState inner;
    // Maps the rect onto the texture, its top left corner at (0, 0) and y turned to run down. With
    // a rect of {-50, -20, 100, 40} and a scale of 2, the point (-50, 20) lands on (0, 0) and (50,
    // -20) on (200, 80).
    inner.full = {kx, 0, 0, -ky, -r.x * kx, r.yMax() * ky};
    inner.size = {r.w, r.h};
    inner.rect = r;
    // The children are drawn at full strength and the node's alpha is applied to the finished
    // texture, so overlapping children do not show through each other in a fade, and a fade needs
    // no redraw.
    inner.alpha = 1;
    if (!e.tex) {
        e.tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
        if (!e.tex) {
            LOG_ERROR("Renderer: cannot cache subtree '" << n->Path() << "' (" << SDL_GetError() << "); drawing it directly");
            // e is gone after this, which is why the branch ends in a return. The next frame that
            // draws the node tries for a texture again.
            caches.erase(op.owner);
            DrawState direct;
            direct.full = full;
            direct.size = {r.w, r.h};
            direct.rect = r;
            direct.alpha = op.color.a;
            direct.clipped = op.clipped;
            direct.clip = op.clip;
            for (const auto& ch : n->Children()) {
                Node* c = ch.get();
                if (!c->IsDestroyed() && c->ActiveSelf()) AppendSubtree(c, DrawEmitter::ChildState(*c, direct));
            }
            return;
        }
        e.w = tw;
        e.h = th;
        e.stamp = 0;
        SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeLinear);
        // Two reasons to do without: the renderer refuses the custom mode, or it was set up with
        // the ordinary one from the start. The pixels are then converted after drawing.
        premultipliedTargets = SDL_SetTextureBlendMode(e.tex, premultiplied) == 0 && premultiplied != SDL_BLENDMODE_BLEND;
        if (!premultipliedTargets) SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
    }
    // What the children show: a node's own changes (its transform, its own graphics, drawn
    // directly) do not touch the texture; any change below it, or a child added or removed, does.
    uint64_t sig = 1469598103934665603ull;
    for (const auto& ch : n->Children()) {
        if (ch->IsDestroyed()) continue;
        // Mixes in each child's address and stamp in turn, so the order of the children counts as
        // well as their content.
        sig = (sig ^ reinterpret_cast<uintptr_t>(ch.get())) * 1099511628211ull;
        sig = (sig ^ ch->SubtreeStamp()) * 1099511628211ull;
    }
    // The scale and the rect are compared too, since either can change while the rounded texture
    // size stays the same.
    if (e.stamp != sig || e.kx != kx || e.ky != ky || !(e.rect == r)) {
        ++stats.cacheRedraws;
        ++immediate;  // drawn into the texture now, not kept as primitives of the frame
        SDL_Texture* prevTarget = SDL_GetRenderTarget(ren);
        // Culling uses the clip and the target size, and this can run inside another cached
        // subtree, so the outer values are saved here and put back when the texture is done.
        const bool savedClipOn = clipOn, savedEmpty = clipEmpty;
        const SDL_Rect savedClip = clipRect;
        const int savedW = targetW, savedH = targetH;
        SDL_SetRenderTarget(ren, e.tex);
        SDL_RenderSetClipRect(ren, nullptr);
        appliedClipOn = false;
        clipOn = clipEmpty = false;
        SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 0);
        SDL_RenderClear(ren);
        targetW = tw;
        targetH = th;
        for (const auto& ch : n->Children()) {
            Node* c = ch.get();
            if (c->IsDestroyed() || !c->ActiveSelf()) continue;
            WalkImmediate(c, DrawEmitter::ChildState(*c, inner));
        }
        if (!premultipliedTargets) {
            // Drawing onto transparent pixels leaves colour multiplied by alpha; undo it so the
            // ordinary blend composites the texture correctly.
            std::vector<uint32_t> px(static_cast<size_t>(tw) * th);
            if (SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), tw * 4) == 0) {
                if (keepCpuPixels) {
                    CpuPixels& kept = cpuPixels[e.tex];
                    kept.w = tw;
                    kept.h = th;
                    kept.px = px;  // premultiplied, as drawn
                }
                // White at alpha 128 drawn onto a clear pixel is stored as 128; blending that
                // again would multiply by alpha twice and darken it, so the colour goes back to
                // 255.
                Unpremultiply(px.data(), px.size());
                SDL_UpdateTexture(e.tex, nullptr, px.data(), tw * 4);
            }
        }
        SDL_SetRenderTarget(ren, prevTarget);
        SDL_RenderSetClipRect(ren, nullptr);
        appliedClipOn = false;
        --immediate;
        // The primitive made below can be equal to last frame's, with the same texture and place,
        // although the pixels are new, so the change has to be reported separately.
        TouchTexture(e.tex);
        targetW = savedW;
        targetH = savedH;
        clipOn = savedClipOn;
        clipEmpty = savedEmpty;
        clipRect = savedClip;
        e.stamp = sig;
        e.kx = kx;
        e.ky = ky;
        e.rect = r;
    }
    // Rounded after clamping: 0.5 gives 128, and values outside 0 to 1 cannot wrap round in the
    // byte.
    const uint8_t a = static_cast<uint8_t>(std::lround(std::clamp(op.color.a, 0.f, 1.f) * 255));
    // A premultiplied texture fades by scaling its colour as well.
    const uint8_t c = premultipliedTargets ? a : 255;
    // Comes after the clip and target size are restored, because CopyQuad culls against them and
    // now draws for the outer target again.
    CopyQuad(e.tex, nullptr, tw, th, r, full, SDL_Color{c, c, c, a});
}

}  // namespace eng
