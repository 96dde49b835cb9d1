#include "engine/gfx/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gfx/FontCache.h"
#include "engine/gfx/RenderUtil.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace eng {

bool Renderer::ReadPixels(PixelBuffer*) {
    LOG_ERROR("Renderer '" << DriverName() << "' cannot read pixels back");
    return false;
}

namespace {

uint64_t ObjectKey(const Object* o) { return (static_cast<uint64_t>(o->SlotIndex()) << 32) | o->Generation(); }

enum class Kind : int { Other, Group, Mask, Image, Label };

// The kind of a component by its class name, learned once per class (a virtual call and a short
// scan instead of several dynamic_casts per component per frame).
Kind KindOf(const Component* c) {
    static std::vector<std::pair<const char*, Kind>> known;
    const char* t = c->TypeName();
    for (auto& [name, kind] : known)
        if (name == t) return kind;
    Kind k = Kind::Other;
    if (dynamic_cast<const CanvasGroup*>(c)) k = Kind::Group;
    else if (dynamic_cast<const RectMask*>(c)) k = Kind::Mask;
    else if (dynamic_cast<const Image*>(c)) k = Kind::Image;
    else if (dynamic_cast<const Label*>(c)) k = Kind::Label;
    known.emplace_back(t, k);
    return k;
}

}  // namespace

SdlRenderer::Turn SdlRenderer::TurnOf(const Affine& f) {
    // Rotations by whole quarter turns leave float dust (cos 90 is not quite 0) in the matrix.
    const float eps = 1e-5f * (std::fabs(f.a) + std::fabs(f.b) + std::fabs(f.c) + std::fabs(f.d));
    if (std::fabs(f.b) <= eps && std::fabs(f.c) <= eps) return Turn::None;
    if (std::fabs(f.a) <= eps && std::fabs(f.d) <= eps) return Turn::Quarter;
    return Turn::Other;
}

SDL_FRect SdlRenderer::PixelBox(const Rect& r, const Affine& f) {
    const Vec2 p = f.Apply({r.x, r.y}), q = f.Apply({r.xMax(), r.yMax()});
    const float x0 = std::round(std::min(p.x, q.x)), x1 = std::round(std::max(p.x, q.x));
    const float y0 = std::round(std::min(p.y, q.y)), y1 = std::round(std::max(p.y, q.y));
    return {x0, y0, x1 - x0, y1 - y0};
}

// --- creation

std::unique_ptr<SdlRenderer> SdlRenderer::Create(const RenderConfig& config, std::string* error) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    const int w = std::max(1, config.width), h = std::max(1, config.height);
    if (config.offscreen) {
        if (!r->CreateOffscreenTarget(w, h, error)) return nullptr;
        return r;
    }
    // One pointer: touches arrive as mouse events, and mouse events do not come back as touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    r->ownsVideo = true;
    r->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!r->window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    r->ren = SDL_CreateRenderer(r->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!r->ren) {
        LOG_WARN("Renderer: no accelerated renderer (" << SDL_GetError() << "); drawing in software");
        r->ren = SDL_CreateRenderer(r->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r->ren) {
        if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    r->driverName = SDL_GetRendererInfo(r->ren, &info) == 0 && info.name ? info.name : "unknown";
    r->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || r->driverName == "software";
    r->premultiplied = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                                  SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    SDL_GetRendererOutputSize(r->ren, &r->targetW, &r->targetH);
    return r;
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
        SDL_FreeSurface(surface);
        surface = nullptr;
        return false;
    }
    driverName = "software (offscreen)";
    software = true;
    targetW = w;
    targetH = h;
    return true;
}

SdlRenderer::~SdlRenderer() {
    shotRenderer.reset();
    ReleaseTextures();
    if (ren) SDL_DestroyRenderer(ren);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlRenderer::ReleaseTextures() {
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
    prevOps.clear();
    fullRedraw = true;
    sprites.clear();
    texts.clear();
    caches.clear();
    spriteBytes = 0;
}

// The target follows Screen::width x height (the app sets it when the window is resized).
bool SdlRenderer::FollowScreenSize() {
    const int w = Screen::width, h = Screen::height;
    if (surface) {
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
    targetW = w;
    targetH = h;
    // A window's back buffer is not kept between frames: the frame is drawn into a canvas texture
    // that is, so that a frame redraws only what changed. Without one, every frame draws whole.
    if (!canvasFailed && (!canvas || canvasW != w || canvasH != h)) {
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
        fullRedraw = true;
    }
    return true;
}

void SdlRenderer::Invalidate(bool texturesLost) {
    if (texturesLost) {
        ReleaseTextures();
    } else {
        // Target textures lost their pixels: cached subtrees and turned copies are drawn again.
        for (auto& [k, e] : caches) e.stamp = 0;
        for (auto& [k, e] : turned) e.sourceVersion = 0;
        for (auto& [k, e] : sliced) SDL_DestroyTexture(e.tex);
        sliced.clear();
    }
    fullRedraw = true;
    drawnOnce = false;
}

// --- frame

bool SdlRenderer::Changed() const {
    const Node* scene = World::SceneRoot();
    const Node* persistent = World::PersistentRoot();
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
    if (!force && !Changed()) {
        ++stats.framesSkipped;
        return false;
    }
    if (!FollowScreenSize()) return false;
    DrawAll();
    Present();
    return true;
}

void SdlRenderer::Present() {
    if (canvas) {
        // The frame is kept in the canvas; the window gets a copy of all of it.
        SDL_SetRenderTarget(ren, nullptr);
        SDL_RenderSetClipRect(ren, nullptr);
        SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(ren, canvas, nullptr, nullptr);
    }
    SDL_RenderPresent(ren);
}

void SdlRenderer::DrawAll() {
    FontCache::Trim();
    ++frame;
    drawCalls = 0;
    clips.clear();
    clipEmpty = false;
    BeginOps();
    SDL_SetRenderTarget(ren, canvas);
    SDL_RenderSetClipRect(ren, nullptr);

    // Canvas (y up, origin at the centre) to target pixels (y down).
    const float s = Screen::scale;
    const Affine toPixels{s, 0, 0, -s, targetW * 0.5f, targetH * 0.5f};
    const std::vector<Node*> order = World::TopLevelDrawOrder();
    for (Node* top : order) {
        const Node* root = top->Parent();
        if (!root) continue;
        Draw rd;
        rd.full = toPixels * root->LocalTransform();
        rd.size = root->Size();
        rd.rect = {-root->Pivot().x * rd.size.x, -root->Pivot().y * rd.size.y, rd.size.x, rd.size.y};
        rd.alpha = 1;
        Walk(top, ChildDraw(top, rd, root->Pivot()), true);
    }
    Composite();
    TrimSpriteCache();
    if (frame % 120 == 0) SweepUnused();
    stats.lastDrawCalls = drawCalls;
    ++stats.framesDrawn;
    RememberState();
}

SdlRenderer::Draw SdlRenderer::ChildDraw(const Node* c, const Draw& p, const Vec2& pp) const {
    // The rect transform computed from the parent's size handed down the walk (Node::LocalRect and
    // LocalToWorld would each walk up to the root).
    const Vec2 amin = c->AnchorMin(), amax = c->AnchorMax(), piv = c->Pivot(), ap = c->AnchoredPosition();
    Draw d;
    d.size = {p.size.x * (amax.x - amin.x) + c->SizeDelta().x, p.size.y * (amax.y - amin.y) + c->SizeDelta().y};
    const Vec2 pos{-pp.x * p.size.x + p.size.x * (amin.x + (amax.x - amin.x) * piv.x) + ap.x,
                   -pp.y * p.size.y + p.size.y * (amin.y + (amax.y - amin.y) * piv.y) + ap.y};
    d.full = p.full * Affine::TRS(pos, c->Rotation(), c->LocalScale());
    d.rect = {-piv.x * d.size.x, -piv.y * d.size.y, d.size.x, d.size.y};
    d.alpha = p.alpha;
    return d;
}

void SdlRenderer::WalkChildren(Node* n, const Draw& d, bool allowCache) {
    const Vec2 piv = n->Pivot();
    for (const auto& ch : n->Children()) {
        Node* c = ch.get();
        if (c->IsDestroyed() || !c->ActiveSelf()) continue;
        Walk(c, ChildDraw(c, d, piv), allowCache);
    }
}

void SdlRenderer::Walk(Node* n, const Draw& in, bool allowCache) {
    Draw d = in;
    bool masked = false;
    const auto& comps = n->Components();
    // Groups and masks first: they apply to the node's own graphics as well.
    for (const auto& cp : comps) {
        const Component* c = cp.get();
        if (c->IsDestroyed() || !c->Enabled()) continue;
        const Kind k = KindOf(c);
        if (k == Kind::Group) {
            const auto* g = static_cast<const CanvasGroup*>(c);
            d.alpha = g->ignoreParentGroups ? g->Alpha() : d.alpha * g->Alpha();
        } else if (k == Kind::Mask && !masked) {
            masked = true;
            if (!PushClip(d.rect, d.full)) {
                PopClip();
                return;  // clipped away entirely
            }
        }
    }
    if (d.alpha > 0) {
        for (const auto& cp : comps) {
            const Component* c = cp.get();
            if (c->IsDestroyed() || !c->Enabled()) continue;
            const Kind k = KindOf(c);
            if (k == Kind::Image) DrawImage(*static_cast<const Image*>(c), d);
            else if (k == Kind::Label) DrawLabel(*static_cast<const Label*>(c), d);
        }
        if (allowCache && n->cacheSubtree && !n->Children().empty()) DrawCached(n, d);
        else WalkChildren(n, d, allowCache);
    }
    if (masked) PopClip();
}

// --- clipping

bool SdlRenderer::PushClip(const Rect& r, const Affine& f) {
    const Vec2 p[4] = {f.Apply({r.x, r.y}), f.Apply({r.xMax(), r.y}), f.Apply({r.x, r.yMax()}), f.Apply({r.xMax(), r.yMax()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) { x0 = std::min(x0, q.x); x1 = std::max(x1, q.x); y0 = std::min(y0, q.y); y1 = std::max(y1, q.y); }
    SDL_Rect c{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
    c.w = static_cast<int>(std::lround(x1)) - c.x;
    c.h = static_cast<int>(std::lround(y1)) - c.y;
    if (!clips.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&clips.back(), &c, &out)) out = {c.x, c.y, 0, 0};
        c = out;
    }
    c.w = std::max(0, c.w);
    c.h = std::max(0, c.h);
    clips.push_back(c);
    ApplyClip();
    return c.w > 0 && c.h > 0;
}

void SdlRenderer::PopClip() {
    if (!clips.empty()) clips.pop_back();
    ApplyClip();
}

void SdlRenderer::ApplyClip() {
    clipEmpty = !clips.empty() && (clips.back().w <= 0 || clips.back().h <= 0);
    if (immediate == 0) return;  // the frame's own ops carry their clip
    if (clips.empty()) SDL_RenderSetClipRect(ren, nullptr);
    else if (!clipEmpty) SDL_RenderSetClipRect(ren, &clips.back());
}

// --- primitives: each becomes one Op of the frame (see SdlRendererFrame.cpp)

bool SdlRenderer::Culled(const Rect& r, const Affine& f) const {
    if (clipEmpty) return true;
    const Vec2 p[4] = {f.Apply({r.x, r.y}), f.Apply({r.xMax(), r.y}), f.Apply({r.x, r.yMax()}), f.Apply({r.xMax(), r.yMax()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) { x0 = std::min(x0, q.x); x1 = std::max(x1, q.x); y0 = std::min(y0, q.y); y1 = std::max(y1, q.y); }
    float cx0 = 0, cy0 = 0, cx1 = static_cast<float>(targetW), cy1 = static_cast<float>(targetH);
    if (!clips.empty()) {
        const SDL_Rect& c = clips.back();
        cx0 = static_cast<float>(c.x); cy0 = static_cast<float>(c.y);
        cx1 = static_cast<float>(c.x + c.w); cy1 = static_cast<float>(c.y + c.h);
    }
    return x1 <= cx0 || y1 <= cy0 || x0 >= cx1 || y0 >= cy1 || x1 - x0 < 0.01f || y1 - y0 < 0.01f;
}

void SdlRenderer::CopyQuad(SDL_Texture* tex, const SDL_Rect* src, int texW, int texH, const Rect& r, const Affine& f, SDL_Color tint,
                           bool opaque) {
    if (!tex || tint.a == 0 || r.w <= 0 || r.h <= 0 || Culled(r, f)) return;
    Op op;
    op.tex = tex;
    op.color = tint;
    if (src) {
        op.src = *src;
        op.hasSrc = true;
    }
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
                if (angle == 90) op.src = flipV ? SDL_Rect{q.y, q.x, q.h, q.w} : SDL_Rect{texH - q.y - q.h, q.x, q.h, q.w};
                else op.src = flipV ? SDL_Rect{texH - q.y - q.h, texW - q.x - q.w, q.h, q.w} : SDL_Rect{q.y, texW - q.x - q.w, q.h, q.w};
            }
            op.kind = Op::Copy;
            op.dst = box;
            op.drawWhole = box.w != float(sh) || box.h != float(sw);  // the turned texture is sh wide
            Emit(op, box);
            return;
        }
        op.kind = Op::CopyEx;
        op.angle = angle;
        op.flip = flipV ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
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
        if (std::fabs(std::fabs(fx1 - fx0) - sw) < 0.5f) x1 = x0 + (fx1 >= fx0 ? sw : -sw);
        if (std::fabs(std::fabs(fy1 - fy0) - sh) < 0.5f) y1 = y0 + (fy1 >= fy0 ? sh : -sh);
        if (x0 == x1 || y0 == y1) return;
        op.dst = {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
        op.flip = (x1 < x0 ? SDL_FLIP_HORIZONTAL : 0) | (y1 < y0 ? SDL_FLIP_VERTICAL : 0);
        op.kind = op.flip ? Op::CopyEx : Op::Copy;
        op.drawWhole = op.dst.w != float(sw) || op.dst.h != float(sh);
        Emit(op, op.dst);
        return;
    }
    // Turned or skewed: a textured quad with the whole transform, tinted through its vertices.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (src && texW > 0 && texH > 0) {
        u0 = static_cast<float>(src->x) / texW;
        v0 = static_cast<float>(src->y) / texH;
        u1 = static_cast<float>(src->x + src->w) / texW;
        v1 = static_cast<float>(src->y + src->h) / texH;
    }
    const Vec2 bl = f.Apply({r.x, r.y}), br = f.Apply({r.xMax(), r.y}), tl = f.Apply({r.x, r.yMax()}), tr = f.Apply({r.xMax(), r.yMax()});
    op.kind = Op::Geometry;
    op.hasSrc = false;
    AddGeometry(&op, {{{tl.x, tl.y}, tint, {u0, v0}}, {{tr.x, tr.y}, tint, {u1, v0}}, {{br.x, br.y}, tint, {u1, v1}}, {{bl.x, bl.y}, tint, {u0, v1}}},
                {0, 1, 2, 0, 2, 3});
}

void SdlRenderer::FillQuad(const Rect& r, const Affine& f, SDL_Color c) {
    if (c.a == 0 || r.w <= 0 || r.h <= 0 || Culled(r, f)) return;
    Op op;
    op.color = c;
    if (TurnOf(f) != Turn::Other) {  // the rect stays a rect on screen
        op.dst = PixelBox(r, f);
        if (op.dst.w <= 0 || op.dst.h <= 0) return;
        op.kind = Op::Fill;
        op.blend = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        Emit(op, op.dst);
        return;
    }
    const Vec2 bl = f.Apply({r.x, r.y}), br = f.Apply({r.xMax(), r.y}), tl = f.Apply({r.x, r.yMax()}), tr = f.Apply({r.xMax(), r.yMax()});
    op.kind = Op::Geometry;
    op.blend = SDL_BLENDMODE_BLEND;
    AddGeometry(&op, {{{tl.x, tl.y}, c, {0, 0}}, {{tr.x, tr.y}, c, {0, 0}}, {{br.x, br.y}, c, {0, 0}}, {{bl.x, bl.y}, c, {0, 0}}},
                {0, 1, 2, 0, 2, 3});
}

void SdlRenderer::Fan(SDL_Texture* tex, const std::vector<Vec2>& pts, const std::vector<SDL_FPoint>& uvs, const Affine& f, SDL_Color c) {
    if (pts.size() < 3 || c.a == 0 || clipEmpty) return;
    Op op;
    op.kind = Op::Geometry;
    op.tex = tex;
    op.color = c;
    op.blend = SDL_BLENDMODE_BLEND;
    if (tex) SDL_GetTextureBlendMode(tex, &op.blend);
    fanVerts.clear();
    fanIndices.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2 p = f.Apply(pts[i]);
        fanVerts.push_back({{p.x, p.y}, c, tex && i < uvs.size() ? uvs[i] : SDL_FPoint{0, 0}});
    }
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        fanIndices.push_back(0);
        fanIndices.push_back(static_cast<int>(i));
        fanIndices.push_back(static_cast<int>(i + 1));
    }
    AddGeometry(&op, fanVerts, fanIndices);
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
        return shotRenderer->ReadPixels(out);
    }
    if (!FollowScreenSize()) return false;
    DrawAll();
    out->width = targetW;
    out->height = targetH;
    out->pixels.assign(static_cast<size_t>(targetW) * targetH, 0);
    int ok = -1;
    if (surface) {  // always, windows read through an offscreen renderer
        SDL_RenderFlush(ren);
        ok = SDL_ConvertPixels(targetW, targetH, surface->format->format, surface->pixels, surface->pitch,
                               SDL_PIXELFORMAT_ARGB8888, out->pixels.data(), targetW * 4);
    }
    Present();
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

void SdlRenderer::SweepUnused() {
    // Labels, cached subtrees and turned copies not drawn for a while (destroyed or hidden) give
    // back their textures.
    const uint64_t old = frame > 600 ? frame - 600 : 0;
    auto sweep = [&](auto& map) {
        for (auto it = map.begin(); it != map.end();) {
            if (it->second.lastFrame >= old) { ++it; continue; }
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

void SdlRenderer::DrawCached(Node* n, const Draw& d) {
    const Rect r = d.rect;
    // Pixels per local unit, quantised so that a scale tween does not redraw every frame.
    const float kx = QuantisedPixelScale(std::hypot(d.full.a, d.full.b));
    const float ky = QuantisedPixelScale(std::hypot(d.full.c, d.full.d));
    const int tw = std::clamp(static_cast<int>(std::ceil(std::fabs(r.w) * kx - 0.01f)), 0, 4096);
    const int th = std::clamp(static_cast<int>(std::ceil(std::fabs(r.h) * ky - 0.01f)), 0, 4096);
    if (tw <= 0 || th <= 0 || Culled(r, d.full)) return;
    CacheTex& e = caches[ObjectKey(n)];
    e.lastFrame = frame;
    if (e.tex && (e.w != tw || e.h != th)) {
        ForgetTexture(e.tex);
        SDL_DestroyTexture(e.tex);
        e.tex = nullptr;
    }
    if (!e.tex) {
        e.tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
        if (!e.tex) {
            LOG_ERROR("Renderer: cannot cache subtree '" << n->Path() << "' (" << SDL_GetError() << "); drawing it directly");
            caches.erase(ObjectKey(n));
            WalkChildren(n, d, false);
            return;
        }
        e.w = tw;
        e.h = th;
        e.stamp = 0;
        SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeLinear);
        premultipliedTargets = SDL_SetTextureBlendMode(e.tex, premultiplied) == 0 && premultiplied != SDL_BLENDMODE_BLEND;
        if (!premultipliedTargets) SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
    }
    // What the children show: a node's own changes (its transform, its own graphics, drawn
    // directly) do not touch the texture; any change below it, or a child added or removed, does.
    uint64_t sig = 1469598103934665603ull;
    for (const auto& ch : n->Children()) {
        if (ch->IsDestroyed()) continue;
        sig = (sig ^ reinterpret_cast<uintptr_t>(ch.get())) * 1099511628211ull;
        sig = (sig ^ ch->SubtreeStamp()) * 1099511628211ull;
    }
    if (e.stamp != sig || e.kx != kx || e.ky != ky || !(e.rect == r)) {
        ++stats.cacheRedraws;
        ++immediate;  // drawn into the texture now, not kept as ops of the frame
        SDL_Texture* prevTarget = SDL_GetRenderTarget(ren);
        const std::vector<SDL_Rect> savedClips = clips;
        const int savedW = targetW, savedH = targetH;
        clips.clear();
        SDL_SetRenderTarget(ren, e.tex);
        SDL_RenderSetClipRect(ren, nullptr);
        clipEmpty = false;
        SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 0);
        SDL_RenderClear(ren);
        targetW = tw;
        targetH = th;
        Draw inner;
        inner.full = {kx, 0, 0, -ky, -r.x * kx, r.yMax() * ky};
        inner.size = d.size;
        inner.rect = r;
        inner.alpha = 1;
        WalkChildren(n, inner, true);
        if (!premultipliedTargets) {
            // Drawing onto transparent pixels leaves colour multiplied by alpha; undo it so the
            // ordinary blend composites the texture correctly.
            std::vector<uint32_t> px(static_cast<size_t>(tw) * th);
            if (SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), tw * 4) == 0) {
                Unpremultiply(px.data(), px.size());
                SDL_UpdateTexture(e.tex, nullptr, px.data(), tw * 4);
            }
        }
        SDL_SetRenderTarget(ren, prevTarget);
        --immediate;
        TouchTexture(e.tex);
        targetW = savedW;
        targetH = savedH;
        clips = savedClips;
        ApplyClip();
        e.stamp = sig;
        e.kx = kx;
        e.ky = ky;
        e.rect = r;
    }
    const uint8_t a = static_cast<uint8_t>(std::lround(std::clamp(d.alpha, 0.f, 1.f) * 255));
    // A premultiplied texture fades by scaling its colour as well.
    const uint8_t c = premultipliedTargets ? a : 255;
    CopyQuad(e.tex, nullptr, tw, th, r, d.full, SDL_Color{c, c, c, a});
}

}  // namespace eng
