/*
 * Composites rows of 32-bit pixels, four at a time where SSE2 is available and singly for the rest
 * of the row. Premultiply prepares straight-alpha pixels for the blends, which all rest on the
 * rule that no colour channel exceeds its pixel's alpha. The public functions walk the rows and
 * leave the arithmetic to the helpers above them, whose vector and scalar forms round alike.
 * Nothing here clips: the caller passes blocks that lie inside both buffers.
 */
#include "engine/gfx/PixelOps.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {

// x / 255, rounded, for x up to 255 * 255.
inline uint32_t Div255(uint32_t x) {
    // Avoids a division: 150 * 100 = 15000 becomes 15128, then (15128 + 59) >> 8 = 59, where
    // truncating 15000 / 255 would give 58.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t Scale(uint32_t p, uint32_t a) {  // every channel times a / 255
    return Div255(((p >> 24) & 0xff) * a) << 24 | Div255(((p >> 16) & 0xff) * a) << 16 | Div255(((p >> 8) & 0xff) * a) << 8 |
           Div255((p & 0xff) * a);
}

// Half-transparent red 0x80800000 over opaque blue 0xff0000ff: inv is 127, the blue pixel scales
// to 0x7f00007f, and the sum is 0xff80007f.
inline uint32_t Over(uint32_t s, uint32_t d) {
    const uint32_t inv = 255 - (s >> 24);
    return s + Scale(d, inv);  // no channel overflows: premultiplied s <= its alpha
}

#if defined(__SSE2__)
// Four pixels of d (16-bit lanes, two pixels per register) times inv / 255, rounded.
inline __m128i Mul255(__m128i v, __m128i f) {
    // The lanes hold unsigned values: 255 * 255 + 128 = 65153, and adding its high byte 254 gives
    // 65407, which still fits 16 bits. The shifts must be logical, since such values have the top
    // bit set.
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(v, f), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha copied into its four 16-bit lanes.
inline __m128i AlphaLanes(__m128i v16) {
    // x86 is little-endian, so a 0xAARRGGBB pixel unpacks as blue, green, red, alpha and its alpha
    // is lane 3.
    const __m128i lo = _mm_shufflelo_epi16(v16, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(lo, _MM_SHUFFLE(3, 3, 3, 3));
}

// Bytes are widened to 16 bits for the products, two pixels per half, then packed back in the same
// order.
inline __m128i Over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    const __m128i ilo = _mm_sub_epi16(full, AlphaLanes(slo)), ihi = _mm_sub_epi16(full, AlphaLanes(shi));
    const __m128i rlo = _mm_add_epi16(slo, Mul255(dlo, ilo)), rhi = _mm_add_epi16(shi, Mul255(dhi, ihi));
    return _mm_packus_epi16(rlo, rhi);
}

inline __m128i Scale4(__m128i s, __m128i a16) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = Mul255(_mm_unpacklo_epi8(s, zero), a16), hi = Mul255(_mm_unpackhi_epi8(s, zero), a16);
    return _mm_packus_epi16(lo, hi);
}
#endif

void BlendRow(uint32_t* d, const uint32_t* s, int w, uint32_t alpha) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i a16 = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; x + 4 <= w; x += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        // Scaling comes before the alpha tests below, so they see the alpha that is really
        // blended: with alpha 128 an opaque source pixel no longer counts as opaque.
        if (alpha != 255) sv = Scale4(sv, a16);
        const __m128i am = _mm_and_si128(sv, alphaMask);
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(am, alphaMask));
        // Four opaque pixels replace the destination without reading it; a mixed group goes
        // through the full blend.
        if (opaque == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), sv);
            continue;
        }
        // Clear premultiplied pixels have no colour either, so leaving the destination alone
        // equals blending them.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(am, _mm_setzero_si128())) == 0xffff) continue;  // all clear
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), Over4(sv, dv));
    }
#endif
    for (; x < w; ++x) {
        uint32_t p = s[x];
        if (alpha != 255) p = Scale(p, alpha);
        const uint32_t a = p >> 24;
        if (a == 255) d[x] = p;
        else if (a != 0) d[x] = Over(p, d[x]);
    }
}

}  // namespace

// To be applied once per pixel, as a second pass would darken it again: 0x80ff0000 becomes
// 0x80800000, then 0x80400000. Pixels with alpha 0 become 0 altogether.
void Premultiply(uint32_t* px, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = px[i], a = p >> 24;
        if (a == 255) continue;
        px[i] = (a << 24) | Div255(((p >> 16) & 0xff) * a) << 16 | Div255(((p >> 8) & 0xff) * a) << 8 | Div255((p & 0xff) * a);
    }
}

void BlendPremultiplied(PixelSpan dst, const uint32_t* src, int srcPitch, int w, int h, uint32_t alpha) {
    if (alpha == 0 || w <= 0) return;
    // Both pitches count pixels, not bytes. The row offset is widened before multiplying so that a
    // large image does not overflow int.
    for (int y = 0; y < h; ++y) BlendRow(dst.pixels + static_cast<ptrdiff_t>(y) * dst.pitch, src + static_cast<ptrdiff_t>(y) * srcPitch, w, alpha);
}

void CopyPixels(PixelSpan dst, const uint32_t* src, int srcPitch, int w, int h) {
    if (w <= 0) return;
    // memcpy requires that source and destination rows do not overlap.
    for (int y = 0; y < h; ++y)
        std::memcpy(dst.pixels + static_cast<ptrdiff_t>(y) * dst.pitch, src + static_cast<ptrdiff_t>(y) * srcPitch, static_cast<size_t>(w) * 4);
}

void FillPremultiplied(PixelSpan dst, uint32_t c, int w, int h) {
    if (w <= 0) return;
    const uint32_t a = c >> 24;
    if (a == 0) return;
    for (int y = 0; y < h; ++y) {
        uint32_t* d = dst.pixels + static_cast<ptrdiff_t>(y) * dst.pitch;
        int x = 0;
        if (a == 255) {
            for (; x < w; ++x) d[x] = c;
            continue;
        }
#if defined(__SSE2__)
        const __m128i sv = _mm_set1_epi32(static_cast<int>(c));
        for (; x + 4 <= w; x += 4) {
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), Over4(sv, dv));
        }
#endif
        for (; x < w; ++x) d[x] = Over(c, d[x]);
    }
}

}  // namespace eng
