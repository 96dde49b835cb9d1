// The frame's primitives and drawing only the pixels that changed.
//
// The kept frame (SdlRenderer.cpp) knows which primitives appeared, vanished, changed or were drawn
// in another order, and puts the pixels they cover (in both frames) into the damage. The damaged
// rects are merged into a few, each cleared and drawn again from every primitive that touches it,
// clipped to it. A hopping token thus costs a few small rects instead of the whole screen; when
// most of the screen changed, it is drawn whole.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/gfx/PixelOps.h"
#include "engine/gfx/RenderUtil.h"
#include "engine/gfx/SdlRenderer.h"

namespace eng {

namespace {

// Composite walks the whole primitive list once for every rect left in the damage, so this cap
// bounds those walks at 16 per frame.
constexpr size_t kMaxDamageRects = 16;
constexpr double kWholeFrameShare = 0.5;  // damage beyond this share of the target: draw it whole

// One factor is widened before the multiplication, so large rects are multiplied in 64 bits and do
// not overflow int.
long long Area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The comparisons are strict, so rects that merely share an edge do not overlap: x 0..10 and x
// 10..20 give false.
bool Overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}

// Merges rects that overlap, or whose union wastes little; then the cheapest pairs until few remain.
void MergeRects(std::vector<SDL_Rect>& rects) {
    // Two 10x10 rects 2 pixels apart have a 22x10 union, 220 pixels against 100 + 100 + 512, and
    // are merged. Placed at x 0 and x 100 their union is 1100 pixels against 712, and they stay
    // apart.
    constexpr long long kSlack = 512;  // pixels a merge may add for one rect fewer
    // The scan starts over after every merge, because the grown rect may now reach rects it was
    // already compared with. It ends because each merge removes one rect.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const SDL_Rect u = Union(rects[i], rects[j]);
                // Overlapping rects are joined however much the union wastes, so no two rects
                // overlap when this loop is done.
                if (Overlaps(rects[i], rects[j]) || Area(u) <= Area(rects[i]) + Area(rects[j]) + kSlack) {
                    rects[i] = u;
                    // j is greater than i, so erasing it does not move the union just stored at i.
                    rects.erase(rects.begin() + static_cast<long>(j));
                    merged = true;
                    break;
                }
            }
    }
    while (rects.size() > kMaxDamageRects) {
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // The price of a pair is the pixels its union adds: 10x10 rects at x 0 and x 30
                // have a 40x10 union, so joining them costs 400 - 200 = 200.
                const long long grow = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
                if (best < 0 || grow < best) { best = grow; bi = i; bj = j; }
            }
        rects[bi] = Union(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<long>(bj));
    }
}

}  // namespace

// Call this whenever a texture's pixels change. The number comes from one counter shared by all
// textures, and it is how Prim::Same and TurnedTexture see new pixels behind an unchanged handle.
// Lookups take a texture with no entry as version 0.
void SdlRenderer::TouchTexture(SDL_Texture* tex) {
    if (tex) texVersions[tex] = ++nextTexVersion;
}

// Returns a cached copy of the texture turned by the angle, with width and height swapped, so it
// fits quarter turns only. The key folds the flip into the angle (90 and flipped 90 become 90 and
// 91), which stays unique as long as the angles are whole quarter turns. Null means the copy could
// not be made.
SDL_Texture* SdlRenderer::TurnedTexture(SDL_Texture* tex, int texW, int texH, int angle, bool flipV) {
    if (texW <= 0 || texH <= 0) return nullptr;
    uint64_t version = 0;
    if (auto it = texVersions.find(tex); it != texVersions.end()) version = it->second;
    TurnTex& e = turned[TurnKey{tex, angle + (flipV ? 1 : 0)}];
    e.lastFrame = frame;
    // Version 0 means nobody tracks the source's changes, so such a copy is turned again at every
    // call instead of being trusted.
    if (e.tex && e.sourceVersion == version && version != 0) return e.tex;
    if (!e.tex) {
        e.tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, texH, texW);
        if (!e.tex) {
            // The lookup above has already put an entry in the map. It is taken out again so that
            // no entry without a texture stays behind, and e must not be used after this.
            turned.erase(TurnKey{tex, angle + (flipV ? 1 : 0)});
            return nullptr;
        }
        SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeLinear);
    }
    // Turn it once, pixel for pixel: no blending, no tint.
    SDL_Texture* prevTarget = BeginTextureTarget(e.tex);
    // Blend mode and tint live in the source texture itself, so they are saved here and put back
    // right after the copy, whether it worked or not.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(tex, &blend);
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(tex, &r, &g, &b);
    SDL_GetTextureAlphaMod(tex, &a);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    // The unturned size, centred on the swapped target. A 100x40 texture has a 40x100 target and
    // dst {-30, 30, 100, 40}; turned by 90 degrees about its centre (20, 50), it fills the target
    // exactly.
    const SDL_Rect dst{(texH - texW) / 2, (texW - texH) / 2, texW, texH};
    const bool ok = SDL_RenderCopyEx(ren, tex, nullptr, &dst, angle, nullptr, flipV ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE) == 0;
    SDL_SetTextureBlendMode(tex, blend);
    SDL_SetTextureColorMod(tex, r, g, b);
    SDL_SetTextureAlphaMod(tex, a);
    // This reads the current render target, so it has to come before EndTextureTarget. The copy
    // was made without blending and still has straight alpha, hence false.
    if (ok) KeepTargetPixels(e.tex, texH, texW, false);
    EndTextureTarget(prevTarget);
    // On failure the new source version is not recorded.
    if (!ok) return nullptr;
    SDL_SetTextureBlendMode(e.tex, blend);
    e.sourceVersion = version;
    // The copy gets a version of its own, so primitives in the kept frame that draw it compare as
    // changed after it was turned again.
    TouchTexture(e.tex);
    return e.tex;
}

// The clip is dropped so that drawing reaches all of the new target. The previous target is handed
// to the caller rather than kept in a member, so these calls can nest; pass it to
// EndTextureTarget.
SDL_Texture* SdlRenderer::BeginTextureTarget(SDL_Texture* target) {
    SDL_Texture* prev = SDL_GetRenderTarget(ren);
    SDL_SetRenderTarget(ren, target);
    SDL_RenderSetClipRect(ren, nullptr);
    return prev;
}

void SdlRenderer::EndTextureTarget(SDL_Texture* prev) {
    SDL_SetRenderTarget(ren, prev);
    // Drawing into a cached subtree's texture goes on under its clip; the frame's own primitives carry theirs.
    if (immediate > 0 && appliedClipOn && !clipEmpty) SDL_RenderSetClipRect(ren, &appliedClip);
}

// Tells whether two primitives would paint the same pixels. Source rect, clip and vertices count
// only where they are in use, which a plain memory compare could not respect. Floats are compared
// exactly, so the smallest move is a change.
bool SdlRenderer::Prim::Same(const Prim& o) const {
    if (kind != o.kind || tex != o.tex || texVersion != o.texVersion || hasSrc != o.hasSrc || hasClip != o.hasClip || flip != o.flip ||
        blend != o.blend || angle != o.angle || vertCount != o.vertCount)
        return false;
    if (hasSrc && !SDL_RectEquals(&src, &o.src)) return false;
    if (hasClip && !SDL_RectEquals(&clip, &o.clip)) return false;
    if (dst.x != o.dst.x || dst.y != o.dst.y || dst.w != o.dst.w || dst.h != o.dst.h) return false;
    if (color.r != o.color.r || color.g != o.color.g || color.b != o.color.b || color.a != o.color.a) return false;
    for (uint8_t i = 0; i < vertCount; ++i) {
        const SDL_Vertex &p = verts[i], &q = o.verts[i];
        if (p.position.x != q.position.x || p.position.y != q.position.y || p.tex_coord.x != q.tex_coord.x ||
            p.tex_coord.y != q.tex_coord.y || p.color.r != q.color.r || p.color.g != q.color.g || p.color.b != q.color.b ||
            p.color.a != q.color.a)
            return false;
    }
    return true;
}

// Takes a finished primitive either straight to the renderer or into the frame's list for
// Composite. The passed cover is the area it paints; for geometry it is replaced by the bounding
// box of the vertices.
void SdlRenderer::Emit(Prim& op, const SDL_FRect& coverIn) {
    SDL_FRect cover = coverIn;
    if (op.kind == Prim::Geometry && op.vertCount > 0) {
        float x0 = op.verts[0].position.x, x1 = x0, y0 = op.verts[0].position.y, y1 = y0;
        for (uint8_t i = 1; i < op.vertCount; ++i) {
            const SDL_FPoint& p = op.verts[i].position;
            x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
        }
        cover = {x0, y0, x1 - x0, y1 - y0};
    }
    if (immediate > 0 || !primOut) {  // into a cached subtree's texture, with the clip already applied
        ++drawCalls;
        // Without a damage rect, Issue leaves the renderer's clip alone and skips IssueDirect,
        // which writes to the window surface and not to the texture being drawn.
        Issue(op, nullptr);
        return;
    }
    // One pixel of margin: the rasterisers round edges their own way.
    SDL_Rect box{static_cast<int>(std::floor(cover.x)) - 1, static_cast<int>(std::floor(cover.y)) - 1, 0, 0};
    box.w = static_cast<int>(std::ceil(cover.x + cover.w)) + 1 - box.x;
    box.h = static_cast<int>(std::ceil(cover.y + cover.h)) + 1 - box.y;
    SDL_Rect bounds{0, 0, targetW, targetH};
    // The clip travels with the primitive because Composite sets a different clip for each damaged
    // rect. It also narrows the box, so that hidden parts cause no damage.
    if (clipOn) {
        op.hasClip = true;
        op.clip = clipRect;
        bounds = clipRect;
    }
    if (!SDL_IntersectRect(&box, &bounds, &op.box)) return;  // touches no pixel
    // The version is stamped at this moment, so a texture redrawn before the next frame makes the
    // same draw call compare as different there.
    op.texVersion = 0;
    if (op.tex)
        if (auto it = texVersions.find(op.tex); it != texVersions.end()) op.texVersion = it->second;
    primOut->push_back(op);
}

// SDL may hold draw commands back in a batch. They must reach the surface before the CPU writes to
// it, or they would land later on top of newer pixels.
void SdlRenderer::FlushSdl() {
    if (!sdlPending) return;
    SDL_RenderFlush(ren);
    sdlPending = false;
}

// Keeps a premultiplied copy of a texture's pixels for IssueDirect. Other formats are left without
// one, and their copies then go through SDL.
void SdlRenderer::KeepPixels(SDL_Texture* tex, const SDL_Surface* s) {
    if (!keepCpuPixels || !tex || !s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    CpuPixels& c = cpuPixels[tex];
    c.w = s->w;
    c.h = s->h;
    c.px.resize(static_cast<size_t>(s->w) * s->h);
    // Row by row, because the surface's pitch may be larger than width * 4 while the kept copy is
    // packed tightly.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(c.px.data() + static_cast<size_t>(y) * s->w, static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                    static_cast<size_t>(s->w) * 4);
    Premultiply(c.px.data(), c.px.size());
}

// Does the same for a texture that was drawn by the renderer. It reads whatever target is set, so
// call it between BeginTextureTarget and EndTextureTarget of that texture.
void SdlRenderer::KeepTargetPixels(SDL_Texture* tex, int w, int h, bool premultipliedAlready) {
    if (!keepCpuPixels || !tex || w <= 0 || h <= 0) return;
    CpuPixels& c = cpuPixels[tex];
    c.w = w;
    c.h = h;
    c.px.resize(static_cast<size_t>(w) * h);
    if (SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, c.px.data(), w * 4) != 0) {
        // With the entry gone, IssueDirect finds no pixels for this texture and leaves it to SDL
        // instead of showing a half-filled buffer.
        cpuPixels.erase(tex);
        return;
    }
    if (!premultipliedAlready) Premultiply(c.px.data(), c.px.size());
}

// Draws a plain copy or fill by writing to the surface's memory. True means the primitive is dealt
// with, also when none of it is visible; false sends it through SDL. All the refusals come before
// the first write, so a refused primitive has left no trace.
bool SdlRenderer::IssueDirect(const Prim& op, const SDL_Rect& rect) {
    if (op.kind != Prim::Copy && op.kind != Prim::Fill) return false;
    if (op.blend != SDL_BLENDMODE_NONE && op.blend != SDL_BLENDMODE_BLEND) return false;
    SDL_Rect area = rect;
    if (op.hasClip && !SDL_IntersectRect(&op.clip, &rect, &area)) return true;
    const SDL_Rect dst{static_cast<int>(op.dst.x), static_cast<int>(op.dst.y), static_cast<int>(op.dst.w), static_cast<int>(op.dst.h)};
    // Only whole-pixel positions and sizes are taken: 10.5 becomes 10, differs from the original,
    // and goes to SDL, which has its own rounding.
    if (float(dst.x) != op.dst.x || float(dst.y) != op.dst.y || float(dst.w) != op.dst.w || float(dst.h) != op.dst.h) return false;
    const CpuPixels* src = nullptr;
    if (op.kind == Prim::Copy) {
        // A tint other than white is refused, but any alpha is fine, since the blend below takes
        // it as a factor.
        if (op.drawWhole || op.color.r != 255 || op.color.g != 255 || op.color.b != 255) return false;
        auto it = cpuPixels.find(op.tex);
        if (it == cpuPixels.end()) return false;
        src = &it->second;
        const int sw = op.hasSrc ? op.src.w : src->w, sh = op.hasSrc ? op.src.h : src->h;
        // There is no scaling here, so source and destination must be the same size.
        if (sw != dst.w || sh != dst.h) return false;
        // A source rect that reaches outside the kept pixels would make the copy read beyond the
        // buffer.
        if (op.hasSrc && (op.src.x < 0 || op.src.y < 0 || op.src.x + op.src.w > src->w || op.src.y + op.src.h > src->h)) return false;
    }
    SDL_Rect part;
    if (!SDL_IntersectRect(&dst, &area, &part)) return true;
    const SDL_Rect bounds{0, 0, surface->w, surface->h};
    // Nothing clips plain memory writes, so the part is cut to the surface itself before any
    // address is formed.
    if (!SDL_IntersectRect(&part, &bounds, &part)) return true;
    FlushSdl();
    // The pitch is in bytes and the span counts 32-bit pixels, hence the division by 4.
    PixelSpan target{static_cast<uint32_t*>(surface->pixels) + static_cast<ptrdiff_t>(part.y) * (surface->pitch / 4) + part.x, surface->pitch / 4};
    if (op.kind == Prim::Fill) {
        const SDL_Color c = op.color;
        uint32_t colour = uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
        if (op.blend == SDL_BLENDMODE_BLEND) Premultiply(&colour, 1);
        else colour |= 0xff000000u;  // written as is; the frame is opaque
        FillPremultiplied(target, colour, part.w, part.h);
    } else {
        // The source starts as far in as clipping cut off the destination: with src.x 64, dst.x
        // 100 and part.x 110, reading begins at column 74.
        const int sx = (op.hasSrc ? op.src.x : 0) + part.x - dst.x, sy = (op.hasSrc ? op.src.y : 0) + part.y - dst.y;
        const uint32_t* from = src->px.data() + static_cast<ptrdiff_t>(sy) * src->w + sx;
        if (op.blend == SDL_BLENDMODE_NONE && op.color.a == 255) CopyPixels(target, from, src->w, part.w, part.h);
        else BlendPremultiplied(target, from, src->w, part.w, part.h, op.color.a);
    }
    ++stats.lastIssued;
    return true;
}

// Draws one primitive within a damaged rect, or, with a null rect, under the clip and target
// already set. The direct way is tried first and only while Composite has switched it on.
void SdlRenderer::Issue(const Prim& op, const SDL_Rect* dmg) {
    if (dmg && directTarget && IssueDirect(op, *dmg)) return;
    sdlPending = true;
    if (dmg) {
        // Set even for primitives without a clip of their own, since the one before may have left
        // a narrower clip in the renderer.
        SDL_Rect clip = *dmg;
        if (op.hasClip && !SDL_IntersectRect(&op.clip, dmg, &clip)) return;
        SDL_RenderSetClipRect(ren, &clip);
    }
    switch (op.kind) {
        case Prim::Copy:
        case Prim::CopyEx:
            // Tint, alpha and blend mode are kept by the texture, which other primitives may share
            // with different values, so they are set before every copy.
            SDL_SetTextureColorMod(op.tex, op.color.r, op.color.g, op.color.b);
            SDL_SetTextureAlphaMod(op.tex, op.color.a);
            SDL_SetTextureBlendMode(op.tex, op.blend);
            if (op.kind == Prim::Copy) SDL_RenderCopyF(ren, op.tex, op.hasSrc ? &op.src : nullptr, &op.dst);
            else SDL_RenderCopyExF(ren, op.tex, op.hasSrc ? &op.src : nullptr, &op.dst, op.angle, nullptr, static_cast<SDL_RendererFlip>(op.flip));
            break;
        case Prim::Fill:
            SDL_SetRenderDrawBlendMode(ren, op.blend);
            SDL_SetRenderDrawColor(ren, op.color.r, op.color.g, op.color.b, op.color.a);
            SDL_RenderFillRectF(ren, &op.dst);
            break;
        case Prim::Geometry: {
            if (op.tex) {
                // The vertices carry their own colours; a tint left by an earlier copy would be
                // multiplied into them.
                SDL_SetTextureColorMod(op.tex, 255, 255, 255);
                SDL_SetTextureAlphaMod(op.tex, 255);
                SDL_SetTextureBlendMode(op.tex, op.blend);
            } else {
                SDL_SetRenderDrawBlendMode(ren, op.blend);
            }
            // A fan around the first vertex.
            static const int kFan[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 7};
            const int tris = op.vertCount >= 3 ? op.vertCount - 2 : 0;
            SDL_RenderGeometry(ren, op.tex, op.verts, op.vertCount, kFan, tris * 3);
            break;
        }
    }
    ++stats.lastIssued;
}

// Turns the collected damage into pixels and returns false if there was nothing to draw. boxes[i]
// must belong to prims[i], as both are walked by the same index.
bool SdlRenderer::Composite(bool wholeTarget) {
    stats.lastIssued = 0;
    stats.lastDamagedPixels = 0;
    const SDL_Rect whole{0, 0, targetW, targetH};
    bool drawWhole = wholeTarget;
    if (!drawWhole && !damage.empty()) {
        MergeRects(damage);
        // A damaged rect that cuts through a copy drawn only whole grows to take all of it.
        for (bool grew = true; grew;) {
            grew = false;
            for (SDL_Rect& d : damage)
                for (uint32_t i : wholeOnly)
                    if (Overlaps(boxes[i], d) && !Contains(d, boxes[i])) {
                        d = Union(d, boxes[i]);
                        grew = true;
                    }
            if (grew) MergeRects(damage);
        }
        long long area = 0;
        for (SDL_Rect& r : damage) {
            SDL_Rect c;
            // Cut to the target only after growing, as the boxes may have pulled a rect past its
            // edge. Rects wholly outside become empty and are removed below.
            r = SDL_IntersectRect(&r, &whole, &c) ? c : SDL_Rect{0, 0, 0, 0};
            area += Area(r);
        }
        // On an 800x600 target of 480000 pixels, damage above 240000 switches to drawing
        // everything.
        if (area > static_cast<long long>(kWholeFrameShare * static_cast<double>(Area(whole)))) drawWhole = true;
        damage.erase(std::remove_if(damage.begin(), damage.end(), [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }), damage.end());
    }
    // A full redraw is just a single rect of target size, so the loop below needs no second path.
    if (drawWhole) damage.assign(1, whole);
    fullRedraw = false;
    // Makes the first direct write flush SDL's queue before it touches the surface.
    sdlPending = true;  // textures drawn while the frame was made
    if (damage.empty()) return false;
    // A first primitive that paints the whole target opaquely makes clearing needless.
    bool covered = false;
    if (!prims.empty()) {
        const Prim& o = prims[0];
        // The first primitive lies beneath all others, so only it can stand in for the clear. With
        // any clip, blending or alpha, black would have to show through.
        covered = (o.kind == Prim::Copy || o.kind == Prim::Fill) && !o.hasClip && o.blend == SDL_BLENDMODE_NONE && o.color.a == 255 &&
                  o.dst.x <= 0 && o.dst.y <= 0 && o.dst.x + o.dst.w >= targetW && o.dst.y + o.dst.h >= targetH;
    }
    // A surface in memory of 32-bit pixels, drawn into unscaled: plain copies and fills go straight in.
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(ren, &lw, &lh);
    // A logical size of 0 means none is set, so primitive coordinates are surface pixels. The two
    // accepted formats keep red, green and blue in the same bits, matching the kept copies.
    directTarget = keepCpuPixels && surface && !canvas && lw == 0 && !SDL_MUSTLOCK(surface) && surface->format->BytesPerPixel == 4 &&
                   (surface->format->format == SDL_PIXELFORMAT_ARGB8888 || surface->format->format == SDL_PIXELFORMAT_RGB888);
    for (const SDL_Rect& d : damage) {
        stats.lastDamagedPixels += static_cast<long>(Area(d));
        SDL_RenderSetClipRect(ren, &d);
        if (!covered) {
            if (directTarget) {
                Prim clear;
                clear.kind = Prim::Fill;
                clear.blend = SDL_BLENDMODE_NONE;
                clear.color = {0, 0, 0, 255};
                clear.dst = {float(d.x), float(d.y), float(d.w), float(d.h)};
                IssueDirect(clear, d);
                // Takes back the count made by IssueDirect, because the clear is not one of the
                // frame's primitives.
                --stats.lastIssued;
            } else {
                SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
                SDL_RenderFillRect(ren, &d);
                sdlPending = true;
            }
        }
        // The list order is the paint order. Everything touching the rect is drawn again, changed
        // or not, since the clear has wiped it all.
        for (size_t i = 0; i < boxes.size(); ++i)
            if (Overlaps(boxes[i], d)) Issue(prims[i], &d);
    }
    // The clip of the last primitive would otherwise stay and cut off later drawing.
    SDL_RenderSetClipRect(ren, nullptr);
    FlushSdl();
    directTarget = false;
    return true;
}

}  // namespace eng
