/*
 * Chooses raster scales, converts colours for SDL and edits ARGB8888 pixels in place on the CPU.
 * The surface functions read 32-bit pixels directly and step rows by pitch in bytes, so they need
 * surfaces of that format whose pixels are accessible. Apart from Unpremultiply, which produces
 * straight alpha from premultiplied input, they work on straight alpha and are independent of one
 * another.
 */
#include "engine/gfx/RenderUtil.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"

namespace eng {

float QuantisedPixelScale(float s) {
    const float base = Screen::scale > 0 ? Screen::scale : 1;
    // Written as a negation so that NaN also ends here, before the logarithm.
    if (!(s > 0)) return 0;
    const float rel = s / base;
    if (std::fabs(rel - 1) < 1e-4f) return base;
    // With base 1 and s = 1.5, log2 is about 0.585, or 4.68 eighths; that rounds up to 5, giving a
    // scale of about 1.54. The small subtraction keeps a scale already on a step from being pushed
    // to the next one by float error.
    const float q = std::ceil(std::log2(rel) * 8 - 1e-3f) / 8;
    return base * std::exp2(q);
}

SDL_Color ToSdl(Color c, float alpha) {
    // Clamping precedes the cast, so a colour or alpha above 1 saturates at 255 instead of
    // wrapping.
    auto b = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a * alpha)};
}

void Unpremultiply(uint32_t* px, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = px[i];
        const uint32_t a = p >> 24;
        // Alpha 0 would divide by zero and alpha 255 changes nothing.
        if (a == 0 || a == 255) continue;
        // Rounded division: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap holds
        // channels that exceed their alpha.
        auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        px[i] = (a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
    }
}

void BlendOver(SDL_Surface* dst, const SDL_Surface* src, int ox, int oy) {
    // Clips the source to the destination: with ox = -10 drawing starts at column 0 and reads
    // source column 10. No overlap leaves the loops empty.
    const int x0 = std::max(0, ox), y0 = std::max(0, oy);
    const int x1 = std::min(dst->w, ox + src->w), y1 = std::min(dst->h, oy + src->h);
    for (int y = y0; y < y1; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + (y - oy) * src->pitch);
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch);
        for (int x = x0; x < x1; ++x) {
            const uint32_t sp = s[x - ox];
            const uint32_t sa = sp >> 24;
            if (sa == 0) continue;
            const uint32_t dp = d[x];
            const uint32_t da = dp >> 24;
            // Besides being quicker, copying over a clear destination keeps its meaningless colour
            // out of the mix.
            if (sa == 255 || da == 0) { d[x] = sp; continue; }
            // With both alphas 128, dw is 63 and oa 191; a source channel of 255 over 0 then mixes
            // to 171. oa cannot be zero, since sa is at least 1 here.
            const uint32_t dw = da * (255 - sa) / 255;  // destination's weight
            const uint32_t oa = sa + dw;
            auto mix = [&](int sh) {
                return ((((sp >> sh) & 0xff) * sa + ((dp >> sh) & 0xff) * dw + oa / 2) / oa) & 0xff;
            };
            d[x] = (oa << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
        }
    }
}

void MakeGreyscale(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const uint32_t p = row[x];
            // The weights add up to 256, so after the shift white stays 255 and greys keep their
            // value.
            const uint32_t l = (((p >> 16) & 0xff) * 77 + ((p >> 8) & 0xff) * 150 + (p & 0xff) * 29) >> 8;
            row[x] = (p & 0xff000000u) | (l << 16) | (l << 8) | l;
        }
    }
}

void MultiplyColour(SDL_Surface* s, uint32_t rgb) {
    const uint32_t mr = (rgb >> 16) & 0xff, mg = (rgb >> 8) & 0xff, mb = rgb & 0xff;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const uint32_t p = row[x];
            // Adding 127 rounds to nearest, and a factor of 255 leaves the channel exactly as it
            // was.
            const uint32_t r = (((p >> 16) & 0xff) * mr + 127) / 255, g = (((p >> 8) & 0xff) * mg + 127) / 255,
                           b = ((p & 0xff) * mb + 127) / 255;
            row[x] = (p & 0xff000000u) | (r << 16) | (g << 8) | b;
        }
    }
}

// Stops at the first pixel that is not fully opaque; a surface without pixels counts as opaque.
bool IsOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

}  // namespace eng
