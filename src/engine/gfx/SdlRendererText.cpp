// Labels: laid out once, composed into one texture per label and redrawn only when they change.
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/gfx/FontCache.h"
#include "engine/gfx/RenderUtil.h"
#include "engine/gfx/SdlRenderer.h"
#include "engine/gfx/TextLayout.h"

namespace eng {

namespace {

// Everything the picture of a text depends on (its alpha is applied when drawing).
std::string TextKey(const TextDraw& l, const Rect& r, float ppu) {
    // The text colour goes in without its alpha, because fading is applied at draw time; the
    // outline's alpha goes in because it is baked into the picture. Box size and ppu belong here
    // since they change wrapping and pixel sizes. A new TextDraw field that alters the picture has
    // to be added too, or the label would keep showing its old texture.
    const Color c = l.color, o = l.outlineColor;
    char buf[320];
    std::snprintf(buf, sizeof buf, "|%g|%d|%d|%d|%d|%d|%g|%g|%g,%g,%g|%g,%g,%g,%g|%g|%g,%g|%g|%d", l.fontSize, l.bold, l.align, l.wrap,
                  l.rich, l.autoSize, l.minFontSize, l.lineSpacing, c.r, c.g, c.b, o.r, o.g, o.b, o.a, l.outlineWidth, r.w, r.h, ppu,
                  l.visibleCharacters);
    return l.text + buf;
}

// Draws one run on a surface of its own, in ARGB8888. Null when there is no font, no text or SDL
// fails; otherwise the caller owns the surface and must free it.
SDL_Surface* RenderRun(const TextSegment& s, const std::string& text, Color colour) {
    TTF_Font* f = FontCache::Get(s.bold, s.pixelSize);
    if (!f || text.empty()) return nullptr;
    SDL_Surface* raw = TTF_RenderUTF8_Blended(f, text.c_str(), ToSdl(colour));
    if (!raw) return nullptr;
    if (raw->format->format == SDL_PIXELFORMAT_ARGB8888) return raw;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return conv;
}

}  // namespace

// Finds the owner's entry, rebuilds its texture when the key differs from the stored one, then
// draws that texture as a quad. Empty and fully transparent labels return before the entry is
// touched, so their lastFrame is not refreshed.
void SdlRenderer::DrawText(const DrawOp& op, const TextDraw& label) {
    if (label.text.empty()) return;
    const float alpha = op.color.a;
    if (alpha <= 0) return;
    const float ppu = Screen::scale;
    TextTex& e = texts[op.owner];
    e.lastFrame = frame;
    const Node* node = op.node;
    {
        std::string key = TextKey(label, op.rect, ppu);
        if (key != e.key) {
            if (e.tex) {
                ForgetTexture(e.tex);
                SDL_DestroyTexture(e.tex);
            }
            e.tex = nullptr;
            // Stored before the build, so a label that ends up without a texture is not laid out
            // again each frame but waits until its key changes.
            e.key = std::move(key);
            TextLayoutParams p;
            p.text = label.text;
            p.rich = label.rich;
            p.color = label.color.WithAlpha(1);
            p.fontSize = label.fontSize;
            p.bold = label.bold;
            p.pixelsPerUnit = ppu;
            p.boxWidth = op.rect.w * ppu;
            p.boxHeight = op.rect.h * ppu;
            p.wrap = label.wrap;
            p.autoSize = label.autoSize;
            p.minFontSize = label.minFontSize;
            p.lineSpacing = label.lineSpacing;
            p.align = label.align;
            // The whole text is laid out even while part of it is hidden, so characters already
            // shown stay in place as visibleCharacters grows.
            const TextLayout layout = TextLayout::Build(p);
            const int visible = label.visibleCharacters < 0 ? INT_MAX : label.visibleCharacters;
            const bool outline = label.outlineWidth > 0 && label.outlineColor.a > 0;
            // Outline reach in pixels, at least 1 so that a thin outline does not round away:
            // width 2 at ppu 1.5 gives 3, width 0.2 at ppu 1 gives 1.
            const int pad = outline ? std::max(1, static_cast<int>(std::lround(label.outlineWidth * ppu))) : 0;

            // Render each visible run once; the revealed prefix of a partly visible one.
            struct Piece { SDL_Surface* text; SDL_Surface* edge; int x, y; };
            std::vector<Piece> pieces;
            int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
            for (const auto& s : layout.segments) {
                // Segments come in text order, so the first one starting at or past the limit ends
                // the loop. With visible = 5, a segment with firstChar 3 and charCount 4 reaches 7
                // and is cut to its first 2 characters.
                if (s.firstChar >= visible) break;
                const std::string text = s.firstChar + s.charCount <= visible
                                             ? s.text
                                             : s.text.substr(0, TextLayout::PrefixBytes(s.text, visible - s.firstChar));
                SDL_Surface* surf = RenderRun(s, text, s.color);
                if (!surf) continue;
                // The outline fades with its run: outline alpha 0.5 on a run of alpha 0.5 is drawn
                // at 0.25.
                SDL_Surface* edge = outline ? RenderRun(s, text, label.outlineColor.WithAlpha(label.outlineColor.a * s.color.a)) : nullptr;
                pieces.push_back({surf, edge, s.x, s.y});
                // The bounds grow by pad on each side to leave room for the shifted outline
                // copies.
                x0 = std::min(x0, s.x - pad);
                y0 = std::min(y0, s.y - pad);
                x1 = std::max(x1, s.x + surf->w + pad);
                y1 = std::max(y1, s.y + surf->h + pad);
            }
            if (!pieces.empty()) {
                // Caps the canvas at 4096 pixels a side; a larger label loses what lies beyond
                // that on the right and at the bottom.
                const int w = std::min(x1 - x0, 4096), h = std::min(y1 - y0, 4096);
                SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
                if (canvas) {
                    // Outlines beneath everything: the glyphs offset in eight directions.
                    static const int dirs[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
                    for (auto& pc : pieces)
                        if (pc.edge)
                            for (auto& dv : dirs) BlendOver(canvas, pc.edge, pc.x - x0 + dv[0] * pad, pc.y - y0 + dv[1] * pad);
                    for (auto& pc : pieces) BlendOver(canvas, pc.text, pc.x - x0, pc.y - y0);
                    e.tex = SDL_CreateTextureFromSurface(ren, canvas);
                    if (e.tex) {
                        KeepPixels(e.tex, canvas);
                        TouchTexture(e.tex);
                        SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
                        SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeLinear);
                    } else {
                        LOG_ERROR("Renderer: cannot make a texture for label '" << node->Path() << "': " << SDL_GetError());
                    }
                    e.w = w;
                    e.h = h;
                    // Where the canvas starts in layout pixels, kept with its size and ppu so that
                    // later frames can place the texture without a new layout.
                    e.ox = x0;
                    e.oy = y0;
                    e.ppu = ppu;
                    SDL_FreeSurface(canvas);
                }
            }
            // Runs whether or not a canvas or texture was made, as the pieces own their surfaces.
            for (auto& pc : pieces) {
                SDL_FreeSurface(pc.text);
                if (pc.edge) SDL_FreeSurface(pc.edge);
            }
        }
    }
    if (!e.tex) return;
    const Rect& r = op.rect;
    // Layout pixels count down from the top of the box while local y counts up, hence the flip.
    // With yMax 100, ppu 2, oy 20 and h 40, the quad starts at 100 - 60 / 2 = 70 and is 20 high,
    // so its top is at 90.
    const Rect local{r.x + e.ox / e.ppu, r.yMax() - (e.oy + e.h) / e.ppu, e.w / e.ppu, e.h / e.ppu};
    // White leaves the baked colours as they are; just the op's alpha varies here.
    CopyQuad(e.tex, nullptr, e.w, e.h, local, op.transform, ToSdl(Color::White(), alpha));
}

}  // namespace eng
