// The frame's primitives, what changed since the last frame, and drawing only that.
//
// Walking the tree records every primitive as an Op (texture and its version, source, destination,
// tint, blend, clip). Composite hashes them and compares with the last frame's list: an op that
// appeared, vanished or changed damages the pixels it covers (in both frames); unchanged ops that
// swapped places damage what they cover too. The damaged rects are merged into a few, each cleared
// and drawn again from every op that touches it, clipped to it. A hopping token thus costs a few
// small rects instead of the whole screen; when most of the screen changed, it is drawn whole.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gfx/SdlRenderer.h"

namespace eng {

namespace {

constexpr size_t kMaxDamageRects = 16;
constexpr double kWholeFrameShare = 0.5;  // damage beyond this share of the target: draw it whole

struct Mix {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void U(uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
    }
    void F(float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        U(b);
    }
    void R(const SDL_Rect& r) {
        U(uint64_t(uint32_t(r.x)) << 32 | uint32_t(r.y));
        U(uint64_t(uint32_t(r.w)) << 32 | uint32_t(r.h));
    }
    void C(SDL_Color c) { U(uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a); }
};

long long Area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}

// Merges rects that overlap, or whose union wastes little; then the cheapest pairs until few remain.
void MergeRects(std::vector<SDL_Rect>& rects) {
    constexpr long long kSlack = 512;  // pixels a merge may add for one rect fewer
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const SDL_Rect u = Union(rects[i], rects[j]);
                if (Overlaps(rects[i], rects[j]) || Area(u) <= Area(rects[i]) + Area(rects[j]) + kSlack) {
                    rects[i] = u;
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
                const long long grow = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
                if (best < 0 || grow < best) { best = grow; bi = i; bj = j; }
            }
        rects[bi] = Union(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<long>(bj));
    }
}

}  // namespace

void SdlRenderer::TouchTexture(SDL_Texture* tex) {
    if (tex) texVersions[tex] = ++nextTexVersion;
}

SDL_Texture* SdlRenderer::TurnedTexture(SDL_Texture* tex, int texW, int texH, int angle, bool flipV) {
    if (texW <= 0 || texH <= 0) return nullptr;
    uint64_t version = 0;
    if (auto it = texVersions.find(tex); it != texVersions.end()) version = it->second;
    TurnTex& e = turned[TurnKey{tex, angle + (flipV ? 1 : 0)}];
    e.lastFrame = frame;
    if (e.tex && e.sourceVersion == version && version != 0) return e.tex;
    if (!e.tex) {
        e.tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, texH, texW);
        if (!e.tex) {
            turned.erase(TurnKey{tex, angle + (flipV ? 1 : 0)});
            return nullptr;
        }
        SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeLinear);
    }
    // Turn it once, pixel for pixel: no blending, no tint.
    SDL_Texture* prevTarget = BeginTextureTarget(e.tex);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(tex, &blend);
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(tex, &r, &g, &b);
    SDL_GetTextureAlphaMod(tex, &a);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    const SDL_Rect dst{(texH - texW) / 2, (texW - texH) / 2, texW, texH};
    const bool ok = SDL_RenderCopyEx(ren, tex, nullptr, &dst, angle, nullptr, flipV ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE) == 0;
    SDL_SetTextureBlendMode(tex, blend);
    SDL_SetTextureColorMod(tex, r, g, b);
    SDL_SetTextureAlphaMod(tex, a);
    EndTextureTarget(prevTarget);
    if (!ok) return nullptr;
    SDL_SetTextureBlendMode(e.tex, blend);
    e.sourceVersion = version;
    TouchTexture(e.tex);
    return e.tex;
}

SDL_Texture* SdlRenderer::BeginTextureTarget(SDL_Texture* target) {
    SDL_Texture* prev = SDL_GetRenderTarget(ren);
    SDL_SetRenderTarget(ren, target);
    SDL_RenderSetClipRect(ren, nullptr);
    return prev;
}

void SdlRenderer::EndTextureTarget(SDL_Texture* prev) {
    SDL_SetRenderTarget(ren, prev);
    // Drawing into a cached subtree's texture goes on under its clip; the frame's own ops carry theirs.
    if (immediate > 0 && !clips.empty()) SDL_RenderSetClipRect(ren, &clips.back());
}

void SdlRenderer::BeginOps() {
    ops.clear();
    opVerts.clear();
    opIndices.clear();
}

void SdlRenderer::AddGeometry(Op* op, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx) {
    op->firstVert = static_cast<uint32_t>(opVerts.size());
    op->vertCount = static_cast<uint32_t>(v.size());
    op->firstIndex = static_cast<uint32_t>(opIndices.size());
    op->indexCount = static_cast<uint32_t>(idx.size());
    opVerts.insert(opVerts.end(), v.begin(), v.end());
    opIndices.insert(opIndices.end(), idx.begin(), idx.end());
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (const auto& p : v) {
        x0 = std::min(x0, p.position.x); x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y); y1 = std::max(y1, p.position.y);
    }
    const size_t vertsBefore = op->firstVert, indicesBefore = op->firstIndex;
    Emit(*op, SDL_FRect{x0, y0, x1 - x0, y1 - y0});
    if (immediate > 0) {  // issued already: the frame keeps no copy
        opVerts.resize(vertsBefore);
        opIndices.resize(indicesBefore);
    }
}

void SdlRenderer::Emit(Op& op, const SDL_FRect& cover) {
    ++drawCalls;
    if (immediate > 0) {  // into a cached subtree's texture, with the clip already applied
        Issue(op, nullptr);
        return;
    }
    // One pixel of margin: the rasterisers round edges their own way.
    SDL_Rect box{static_cast<int>(std::floor(cover.x)) - 1, static_cast<int>(std::floor(cover.y)) - 1, 0, 0};
    box.w = static_cast<int>(std::ceil(cover.x + cover.w)) + 1 - box.x;
    box.h = static_cast<int>(std::ceil(cover.y + cover.h)) + 1 - box.y;
    SDL_Rect bounds{0, 0, targetW, targetH};
    if (!clips.empty()) {
        op.hasClip = true;
        op.clip = clips.back();
        bounds = op.clip;
    }
    if (!SDL_IntersectRect(&box, &bounds, &op.box)) return;  // touches no pixel
    op.texVersion = 0;
    if (op.tex)
        if (auto it = texVersions.find(op.tex); it != texVersions.end()) op.texVersion = it->second;
    Mix m;
    m.U(op.kind);
    m.U(reinterpret_cast<uintptr_t>(op.tex));
    m.U(op.texVersion);
    if (op.hasSrc) m.R(op.src);
    m.U(uint64_t(op.hasSrc) | uint64_t(op.hasClip) << 1 | uint64_t(uint32_t(op.flip)) << 2 | uint64_t(uint32_t(op.blend)) << 8);
    m.F(static_cast<float>(op.angle));
    m.F(op.dst.x); m.F(op.dst.y); m.F(op.dst.w); m.F(op.dst.h);
    m.C(op.color);
    if (op.hasClip) m.R(op.clip);
    for (uint32_t i = 0; i < op.vertCount; ++i) {
        const SDL_Vertex& v = opVerts[op.firstVert + i];
        m.F(v.position.x); m.F(v.position.y); m.F(v.tex_coord.x); m.F(v.tex_coord.y);
        m.C(v.color);
    }
    for (uint32_t i = 0; i < op.indexCount; ++i) m.U(static_cast<uint32_t>(opIndices[op.firstIndex + i]));
    op.hash = m.h;
    ops.push_back(op);
}

void SdlRenderer::Issue(const Op& op, const SDL_Rect* dmg) {
    if (dmg) {
        SDL_Rect clip = *dmg;
        if (op.hasClip && !SDL_IntersectRect(&op.clip, dmg, &clip)) return;
        SDL_RenderSetClipRect(ren, &clip);
    }
    switch (op.kind) {
        case Op::Copy:
        case Op::CopyEx:
            SDL_SetTextureColorMod(op.tex, op.color.r, op.color.g, op.color.b);
            SDL_SetTextureAlphaMod(op.tex, op.color.a);
            SDL_SetTextureBlendMode(op.tex, op.blend);
            if (op.kind == Op::Copy) SDL_RenderCopyF(ren, op.tex, op.hasSrc ? &op.src : nullptr, &op.dst);
            else SDL_RenderCopyExF(ren, op.tex, op.hasSrc ? &op.src : nullptr, &op.dst, op.angle, nullptr, static_cast<SDL_RendererFlip>(op.flip));
            break;
        case Op::Fill:
            SDL_SetRenderDrawBlendMode(ren, op.blend);
            SDL_SetRenderDrawColor(ren, op.color.r, op.color.g, op.color.b, op.color.a);
            SDL_RenderFillRectF(ren, &op.dst);
            break;
        case Op::Geometry:
            if (op.tex) {
                SDL_SetTextureColorMod(op.tex, 255, 255, 255);
                SDL_SetTextureAlphaMod(op.tex, 255);
                SDL_SetTextureBlendMode(op.tex, op.blend);
            } else {
                SDL_SetRenderDrawBlendMode(ren, op.blend);
            }
            SDL_RenderGeometry(ren, op.tex, opVerts.data() + op.firstVert, static_cast<int>(op.vertCount), opIndices.data() + op.firstIndex,
                               static_cast<int>(op.indexCount));
            break;
    }
    ++stats.lastIssued;
}

void SdlRenderer::KeepCommon(const std::vector<OpTrace>& these, const std::vector<OpTrace>& others, std::vector<size_t>& kept) {
    opCounts.clear();
    for (const OpTrace& o : others) ++opCounts[o.hash];
    kept.reserve(these.size());
    for (size_t i = 0; i < these.size(); ++i) {
        auto it = opCounts.find(these[i].hash);
        if (it != opCounts.end() && it->second > 0) {
            --it->second;
            kept.push_back(i);
        } else {
            damage.push_back(these[i].box);
        }
    }
}

void SdlRenderer::Composite() {
    stats.lastIssued = 0;
    stats.lastDamagedPixels = 0;
    const SDL_Rect whole{0, 0, targetW, targetH};
    damage.clear();
    std::vector<OpTrace> frameOps;
    frameOps.reserve(ops.size());
    for (const Op& o : ops) frameOps.push_back({o.hash, o.box});
    // Only a target that keeps its pixels can be drawn in part.
    bool drawWhole = fullRedraw || (!surface && !canvas);
    if (!drawWhole) {
        // Ops of one frame not in the other damage their pixels.
        std::vector<size_t> keptNew, keptOld;  // indices of those in both frames, in order
        KeepCommon(frameOps, prevOps, keptNew);
        KeepCommon(prevOps, frameOps, keptOld);
        // Unchanged ops whose order changed: everything between the first and the last difference.
        size_t lo = 0, hi = keptNew.size();
        while (lo < hi && frameOps[keptNew[lo]].hash == prevOps[keptOld[lo]].hash) ++lo;
        while (hi > lo && frameOps[keptNew[hi - 1]].hash == prevOps[keptOld[hi - 1]].hash) --hi;
        for (size_t i = lo; i < hi; ++i) damage.push_back(ops[keptNew[i]].box);
        if (!damage.empty()) {
            MergeRects(damage);
            // A damaged rect that cuts through a copy drawn only whole grows to take all of it.
            for (bool grew = true; grew;) {
                grew = false;
                for (SDL_Rect& d : damage)
                    for (const Op& o : ops)
                        if (o.drawWhole && Overlaps(o.box, d) && !Contains(d, o.box)) {
                            d = Union(d, o.box);
                            grew = true;
                        }
                if (grew) MergeRects(damage);
            }
            long long area = 0;
            for (SDL_Rect& r : damage) {
                SDL_Rect c;
                r = SDL_IntersectRect(&r, &whole, &c) ? c : SDL_Rect{0, 0, 0, 0};
                area += Area(r);
            }
            if (area > static_cast<long long>(kWholeFrameShare * static_cast<double>(Area(whole)))) drawWhole = true;
        }
    }
    if (drawWhole) {
        damage.assign(1, whole);
    }
    // A first op that paints the whole target opaquely makes clearing needless.
    bool covered = false;
    if (!ops.empty()) {
        const Op& o = ops[0];
        covered = (o.kind == Op::Copy || o.kind == Op::Fill) && !o.hasClip && o.blend == SDL_BLENDMODE_NONE && o.color.a == 255 &&
                  o.dst.x <= 0 && o.dst.y <= 0 && o.dst.x + o.dst.w >= targetW && o.dst.y + o.dst.h >= targetH;
    }
    for (const SDL_Rect& d : damage) {
        if (d.w <= 0 || d.h <= 0) continue;
        stats.lastDamagedPixels += static_cast<long>(Area(d));
        SDL_RenderSetClipRect(ren, &d);
        if (!covered) {
            SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
            SDL_RenderFillRect(ren, &d);
        }
        for (const Op& o : ops)
            if (Overlaps(o.box, d)) Issue(o, &d);
    }
    SDL_RenderSetClipRect(ren, nullptr);
    prevOps = std::move(frameOps);
    fullRedraw = false;
}

}  // namespace eng
