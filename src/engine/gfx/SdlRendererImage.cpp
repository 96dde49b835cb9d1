// Images: sprites rasterised at their on-screen size, in the simple, sliced, tiled and filled modes.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/gfx/RenderUtil.h"
#include "engine/gfx/SdlRenderer.h"

namespace eng {

namespace {

// Upper limit for a raster's width and height; anything larger on screen is stretched from this
// size.
constexpr int kMaxRaster = 4096;  // pixels per side

// Pixels needed for a local length, at least 1. The small subtraction absorbs float error: 10
// units at 2 pixels each may come out as 20.000002, which would otherwise round up to 21. Negative
// lengths count by their size.
int RasterSide(float localSize, float pixelsPerUnit) {
    return std::clamp(static_cast<int>(std::ceil(std::fabs(localSize) * pixelsPerUnit - 0.01f)), 1, kMaxRaster);
}

// The weights add up to 1, so white stays white and greys keep their brightness. Alpha is passed
// through.
Color GreyOf(Color c) {
    const float l = c.r * 0.299f + c.g * 0.587f + c.b * 0.114f;
    return {l, l, l, c.a};
}

// Where a ray from the rect's centre at this angle (degrees, counter-clockwise from +x) leaves it.
Vec2 EdgePoint(const Rect& r, float deg) {
    const float rad = deg * Mathf::PI / 180.f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const float hw = r.w / 2, hh = r.h / 2;
    // The nearer of the two sides the ray runs towards decides. In a 200x100 rect at 45 degrees,
    // the right side is about 141 away and the top about 71, so the ray leaves at (50, 50) from
    // the centre. A direction along an axis skips the side it never meets, which avoids dividing
    // by zero.
    float t = 1e30f;
    if (std::fabs(cs) > 1e-6f) t = std::min(t, hw / std::fabs(cs));
    if (std::fabs(sn) > 1e-6f) t = std::min(t, hh / std::fabs(sn));
    const Vec2 c = r.Center();
    return {c.x + cs * t, c.y + sn * t};
}

}  // namespace

const SdlRenderer::SpriteTex* SdlRenderer::SpriteTexture(const Sprite& s, int w, int h, bool grey, uint32_t tint) {
    if (s.placeholder) return nullptr;
    // With the size zeroed in the key, requests for any size of a bitmap share one entry, and the
    // copy scales it.
    if (!s.isSvg) w = h = 0;  // bitmaps have one size
    const SpriteKey key{s.id, w, h, tint & 0xFFFFFFu, grey};
    if (auto it = sprites.find(key); it != sprites.end()) {
        // The stamp protects the entry from TrimSpriteCache for this frame.
        it->second.lastFrame = frame;
        return &it->second;
    }
    // A sprite that failed once is not decoded and logged again each frame. The test comes after
    // the lookup, so sizes made before the failure are still served.
    if (s.rasterFailed) return nullptr;
    SDL_Surface* raw = nullptr;
    SDL_Surface* argb = nullptr;
    std::string text;
    if (s.isSvg) {
        text = s.SvgTextForSize(w, h);
        // The SVG is rasterised only when this cache does not have the text at this size.
        argb = rasterCache.Load(text, w, h);
        if (!argb)
            if (SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()))) {
                raw = IMG_LoadSizedSVG_RW(rw, w, h);
                SDL_RWclose(rw);
            }
    } else {
        raw = IMG_Load(s.path.c_str());
    }
    if (raw) {
        argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        if (s.isSvg) rasterCache.Store(text, argb);
    }
    if (!argb) {
        s.rasterFailed = true;
        LOG_ERROR("Sprite: cannot decode " << (s.path.empty() ? s.name : s.path) << ": " << IMG_GetError()
                                            << "; drawing a placeholder");
        return nullptr;
    }
    // Grey and tint are applied after the raster was stored, so the stored raster stays neutral
    // and can serve every colour.
    if (grey) MakeGreyscale(argb);
    if ((tint & 0xFFFFFFu) != 0xFFFFFFu) MultiplyColour(argb, tint);
    SpriteTex e;
    e.w = argb->w;
    e.h = argb->h;
    e.opaque = IsOpaque(argb);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(ren, argb);
    // Has to happen before the surface is freed, as this is where the kept pixels come from.
    KeepPixels(tex, argb);
    SDL_FreeSurface(argb);
    if (!tex) {
        LOG_ERROR("Renderer: cannot make a texture for sprite " << s.name << ": " << SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    e.tex = tex;
    TouchTexture(tex);
    e.bytes = static_cast<size_t>(e.w) * e.h * 4;
    e.lastFrame = frame;
    // TrimSpriteCache subtracts the same figure when it evicts the entry. A 256x128 sprite counts
    // as 131072 bytes.
    spriteBytes += e.bytes;
    return &(sprites[key] = e);
}

// Composes a sliced sprite once at its final pixel size. Both edge arrays run left, bottom, right,
// top: edges in pixels of the result, texEdges in pixels of the raster. The corners keep their
// edge sizes and the pieces between them stretch.
const SdlRenderer::SpriteTex* SdlRenderer::SlicedTexture(const Sprite& s, const SpriteTex& raster, int w, int h, const int edges[4],
                                                          const int texEdges[4], bool grey, uint32_t tint) {
    SlicedKey key{s.id, w, h, tint & 0xFFFFFFu, grey, {edges[0], edges[1], edges[2], edges[3]}};
    if (auto it = sliced.find(key); it != sliced.end()) {
        it->second.lastFrame = frame;
        return &it->second;
    }
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) return nullptr;
    SDL_Texture* prevTarget = BeginTextureTarget(tex);
    SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 0);
    // Pieces without any source or target pixels are skipped below; clearing makes their place
    // transparent instead of undefined.
    SDL_RenderClear(ren);
    // The nine pieces do not overlap: copied without blending, pixels and alpha stay exact.
    SDL_SetTextureBlendMode(raster.tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(raster.tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(raster.tex, 255);
    // The left edge takes its share first and the right gets what remains: with width 10 and both
    // edges 6, L is 6, R is 4 and the middle column is empty. L never exceeds w, which keeps the
    // clamp's range valid.
    const int L = std::min(edges[0], w), R = std::clamp(edges[2], 0, w - L);
    const int T = std::min(edges[3], h), B = std::clamp(edges[1], 0, h - T);
    const int xs[4] = {0, L, w - R, w}, ys[4] = {0, T, h - B, h};  // top down
    const int us[4] = {0, texEdges[0], raster.w - texEdges[2], raster.w};
    const int vs[4] = {0, texEdges[3], raster.h - texEdges[1], raster.h};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect dst{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            const SDL_Rect src{us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
            if (dst.w > 0 && dst.h > 0 && src.w > 0 && src.h > 0) SDL_RenderCopy(ren, raster.tex, &src, &dst);
        }
    SDL_SetTextureBlendMode(raster.tex, SDL_BLENDMODE_BLEND);
    // Read back while the texture is still the target.
    KeepTargetPixels(tex, w, h, false);
    EndTextureTarget(prevTarget);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    TouchTexture(tex);
    SpriteTex e;
    e.tex = tex;
    e.w = w;
    e.h = h;
    e.opaque = raster.opaque;
    e.lastFrame = frame;
    return &(sliced[key] = e);
}

// Evicts sprite textures once their total passes the cap. If too many are in use the total may
// stay above it.
void SdlRenderer::TrimSpriteCache() {
    if (spriteBytes <= spriteCacheCap) return;
    // Least recently drawn first, never one drawn in this frame or shown by the kept frame.
    CollectLiveTextures();
    std::vector<std::pair<uint64_t, SpriteKey>> order;  // lastFrame, key
    // Keys are collected rather than iterators, so the map can be changed freely while the sorted
    // list is worked through.
    for (auto& [k, e] : sprites)
        if (e.lastFrame < frame && !IsLive(e.tex)) order.emplace_back(e.lastFrame, k);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [last, k] : order) {
        // Going down to three quarters leaves room for new sprites, so the sort is not repeated
        // for each one added: with a cap of 64 MB, eviction stops at 48 MB.
        if (spriteBytes <= spriteCacheCap * 3 / 4) break;
        auto it = sprites.find(k);
        // The size and the handle are both read from the entry, so erasing it comes last.
        spriteBytes -= it->second.bytes;
        ForgetTexture(it->second.tex);
        SDL_DestroyTexture(it->second.tex);
        sprites.erase(it);
    }
}

// Draws a rect or picture by choosing a mode and breaking it into FillQuad, CopyQuad or Fan calls
// in local coordinates. The transform is passed along with each piece, and the raster size is
// taken from the transform's scale.
void SdlRenderer::DrawPicture(const DrawOp& op) {
    const Rect r = op.rect;
    if (op.kind == DrawOp::Kind::Rect) {
        if (r.w > 0 && r.h > 0) FillQuad(r, op.transform, ToSdl(op.color));
        return;
    }
    const Affine& full = op.transform;
    const bool grey = op.greyscale;
    const Color colour = grey ? GreyOf(op.color) : op.color;
    const SDL_Color tint = ToSdl(colour);
    if (tint.a == 0) return;
    // Software blits are several times slower with colour modulation: there the tint goes into the
    // raster (one per colour in use) and only the alpha is modulated.
    const uint32_t bake = software ? (uint32_t(tint.r) << 16 | uint32_t(tint.g) << 8 | tint.b) : 0xFFFFFFu;
    const SDL_Color texTint = software ? SDL_Color{255, 255, 255, tint.a} : tint;
    const Sprite* sprite = op.sprite;
    if (r.w <= 0 || r.h <= 0) return;
    // The length of the transformed x axis, so rotation does not matter: a quarter turn at double
    // size has a = 0 and b = 2 and still gives 2.
    const float px = QuantisedPixelScale(std::hypot(full.a, full.b));  // pixels per local unit
    const float py = QuantisedPixelScale(std::hypot(full.c, full.d));
    if (px <= 0 || py <= 0) return;

    // A sprite that cannot be drawn shows as magenta; no sprite at all is a plain rect of the colour.
    const SpriteTex* t = nullptr;
    SDL_Color solid = tint;
    // This covers failures known beforehand. A sprite that first fails during this call is caught
    // after each SpriteTexture call.
    if (sprite && (sprite->placeholder || sprite->rasterFailed)) solid = SDL_Color{255, 0, 255, tint.a};

    PictureType type = op.type;
    // The Sliced case below reads the sprite without a null check and relies on this line.
    if (type == PictureType::Sliced && (!sprite || !sprite->HasBorder())) type = PictureType::Simple;
    if (type == PictureType::Filled && op.fillAmount >= 1) type = PictureType::Simple;

    switch (type) {
        case PictureType::Simple: {
            if (sprite) t = SpriteTexture(*sprite, RasterSide(r.w, px), RasterSide(r.h, py), grey, bake);
            if (sprite && !t) solid = SDL_Color{255, 0, 255, tint.a};
            if (t) CopyQuad(t->tex, nullptr, t->w, t->h, r, full, texTint, t->opaque);
            else FillQuad(r, full, solid);
            return;
        }
        case PictureType::Sliced: {
            const float m = op.borderScale > 0 ? op.borderScale : 1;
            const Vec2 n = sprite->nativeSize;
            // Rastered at native size times border scale, not at the size of the rect, so that the
            // corners are copied without stretching.
            t = SpriteTexture(*sprite, RasterSide(n.x * m, px), RasterSide(n.y * m, py), grey, bake);
            if (!t) { FillQuad(r, full, SDL_Color{255, 0, 255, tint.a}); return; }
            float L = sprite->border[0] * m, B = sprite->border[1] * m, R = sprite->border[2] * m, T = sprite->border[3] * m;
            // Borders that do not fit shrink in proportion: left 30 and right 10 in a rect 20 wide
            // are halved to 15 and 5, leaving no middle.
            if (L + R > r.w) { const float f = r.w / (L + R); L *= f; R *= f; }
            if (B + T > r.h) { const float f = r.h / (B + T); B *= f; T *= f; }
            // Borders in raster pixels, from the unscaled values: 8 of a native width of 32 is 16
            // in a raster 64 wide. Shrinking the borders to fit the rect does not alter them, so
            // the whole corner is still shown.
            const int tl = static_cast<int>(std::lround(sprite->border[0] / n.x * t->w));
            const int tr = static_cast<int>(std::lround(sprite->border[2] / n.x * t->w));
            const int tt = static_cast<int>(std::lround(sprite->border[3] / n.y * t->h));
            const int tb = static_cast<int>(std::lround(sprite->border[1] / n.y * t->h));
            // Composed once at its on-screen size, a sliced picture is one 1:1 copy: cheaper, and
            // exact when only part of it is drawn again.
            const int ow = RasterSide(r.w, px), oh = RasterSide(r.h, py);
            const int edges[4] = {static_cast<int>(std::lround(L * px)), static_cast<int>(std::lround(B * py)),
                                  static_cast<int>(std::lround(R * px)), static_cast<int>(std::lround(T * py))};
            const int texEdges[4] = {tl, tb, tr, tt};
            if (const SpriteTex* c = SlicedTexture(*sprite, *t, ow, oh, edges, texEdges, grey, bake)) {
                CopyQuad(c->tex, nullptr, c->w, c->h, r, full, texTint, c->opaque);
                return;
            }
            // Reached only when the composed texture could not be made: the nine pieces are then
            // drawn one by one.
            const float xs[4] = {r.x, r.x + L, r.xMax() - R, r.xMax()};
            const float ys[4] = {r.y, r.y + B, r.yMax() - T, r.yMax()};       // local, bottom up
            const int us[4] = {0, tl, t->w - tr, t->w};
            // Local y runs up and texture rows run down. With a 64-row raster and both edges 16
            // the rows are 64, 48, 16, 0, so the lowest piece takes 16 rows starting at row 48.
            const int vs[4] = {t->h, t->h - tb, tt, 0};                        // texture rows, matching ys
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) {
                    const Rect piece{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
                    const SDL_Rect src{us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]};
                    if (piece.w <= 0 || piece.h <= 0 || src.w <= 0 || src.h <= 0) continue;
                    CopyQuad(t->tex, &src, t->w, t->h, piece, full, texTint, t->opaque);
                }
            return;
        }
        case PictureType::Tiled: {
            Vec2 tile = op.tileSize;
            if (sprite && (tile.x <= 0 || tile.y <= 0)) tile = sprite->nativeSize;
            if (!sprite || tile.x <= 0 || tile.y <= 0) { FillQuad(r, full, solid); return; }
            const float nx = std::ceil(r.w / tile.x), ny = std::ceil(r.h / tile.y);
            // The limit is 64 by 64 tiles. A 1000x1000 rect with tiles of size 1 would need a
            // million copies and gets tiles of 15.625 instead.
            if (nx * ny > 4096) tile = {r.w / 64, r.h / 64};  // absurdly many tiles: fewer, larger ones
            t = SpriteTexture(*sprite, RasterSide(tile.x, px), RasterSide(tile.y, py), grey, bake);
            if (!t) { FillQuad(r, full, SDL_Color{255, 0, 255, tint.a}); return; }
            // Tiles run from the bottom-left corner; the last column and row are cut.
            for (float y = r.y; y < r.yMax() - 1e-3f; y += tile.y) {
                const float h = std::min(tile.y, r.yMax() - y);
                // The cut row shows the matching part of the raster: with 4 of 10 units left and a
                // raster 20 high, it takes 8 rows. They come from the raster's bottom, since a
                // tile is cut at its top.
                const int sh = std::max(1, static_cast<int>(std::lround(t->h * h / tile.y)));
                for (float x = r.x; x < r.xMax() - 1e-3f; x += tile.x) {
                    const float w = std::min(tile.x, r.xMax() - x);
                    const int sw = std::max(1, static_cast<int>(std::lround(t->w * w / tile.x)));
                    const SDL_Rect src{0, t->h - sh, sw, sh};
                    CopyQuad(t->tex, &src, t->w, t->h, Rect{x, y, w, h}, full, texTint, t->opaque);
                }
            }
            return;
        }
        case PictureType::Filled: {
            const float f = Mathf::Clamp01(op.fillAmount);
            if (f <= 0) return;
            if (sprite) t = SpriteTexture(*sprite, RasterSide(r.w, px), RasterSide(r.h, py), grey, bake);
            if (sprite && !t) solid = SDL_Color{255, 0, 255, tint.a};
            // Without a texture the source sizes are 1, which keeps the arithmetic below valid
            // although FillQuad ignores the result.
            const int tw = t ? t->w : 1, th = t ? t->h : 1;
            const PictureFill method = op.fill;
            if (method == PictureFill::Horizontal || method == PictureFill::Vertical) {
                Rect part = r;
                SDL_Rect src{0, 0, tw, th};
                if (method == PictureFill::Horizontal) {
                    part.w = r.w * f;
                    // The source is cut by the same share as the rect, so the picture is uncovered
                    // and not squeezed: a quarter of a raster 100 wide takes 25 columns, from
                    // column 75 if it fills from the right.
                    src.w = std::max(1, static_cast<int>(std::lround(tw * f)));
                    if (op.fillOrigin == 1) { part.x = r.xMax() - part.w; src.x = tw - src.w; }
                } else {
                    part.h = r.h * f;
                    src.h = std::max(1, static_cast<int>(std::lround(th * f)));
                    if (op.fillOrigin == 1) part.y = r.yMax() - part.h;  // from the top
                    else src.y = th - src.h;                              // from the bottom
                }
                if (t) CopyQuad(t->tex, &src, tw, th, part, full, texTint, t->opaque);
                else FillQuad(part, full, solid);
                return;
            }
            // Radial: a fan from the centre, sweeping from the origin side.
            static const float startDeg[4] = {-90, 0, 90, 180};  // bottom, right, top, left
            const float start = startDeg[std::clamp(static_cast<int>(op.fillOrigin), 0, 3)];
            const float dir = op.fillClockwise ? -1.f : 1.f;
            const float sweep = f * 360.f;
            // Angles swept from the start, beginning with 0. Start, at most four corners and the
            // end fill all six places; with the centre that makes seven points, within the arrays
            // of eight below.
            float deltas[6] = {0};
            size_t nd = 1;
            // The angle from the centre to the top-right corner; the other three follow by
            // symmetry. For a square they are 45, 135, 225 and 315.
            const float c1 = std::atan2(r.h, r.w) * 180.f / Mathf::PI;
            for (float corner : {c1, 180 - c1, 180 + c1, 360 - c1}) {
                // How far the sweep must go to meet this corner. Adding 720 keeps the value
                // positive before fmod: from the bottom (-90), clockwise, the corner at 45 gives
                // -135 + 720 = 585, thus 225.
                float delta = std::fmod((corner - start) * dir + 720.f, 360.f);
                // Only corners inside the sweep become points. The margins drop a corner that
                // coincides with the start or the end, which would add an empty triangle.
                if (delta > 1e-3f && delta < sweep - 1e-3f) deltas[nd++] = delta;
            }
            // The corners come in order of angle, not of sweep. Half a square, clockwise from the
            // bottom, yields 0, 135, 45; the fan needs 0, 45, 135 and then the end at 180, or its
            // triangles would overlap.
            for (size_t i = 1; i < nd; ++i)  // a handful: insertion sort
                for (size_t j = i; j > 0 && deltas[j - 1] > deltas[j]; --j) std::swap(deltas[j - 1], deltas[j]);
            deltas[nd++] = sweep;
            Vec2 pts[8];
            SDL_FPoint uvs[8];
            size_t np = 0;
            pts[np++] = r.Center();
            for (size_t i = 0; i < nd; ++i) pts[np++] = EdgePoint(r, start + dir * deltas[i]);
            // Texture coordinates follow each point's place in the full rect, so the picture does
            // not move as the fill grows. The vertical one is flipped because local y runs up.
            for (size_t i = 0; i < np; ++i) uvs[i] = {(pts[i].x - r.x) / r.w, 1 - (pts[i].y - r.y) / r.h};
            Fan(t ? t->tex : nullptr, pts, uvs, np, full, t ? texTint : solid);
            return;
        }
    }
}

}  // namespace eng
