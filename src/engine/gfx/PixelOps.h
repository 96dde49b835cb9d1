#pragma once
// Software compositing onto 32-bit 0xAARRGGBB pixels: copies and fills of premultiplied colour,
// source over, exact to within one level of SDL's own blits. Used where the target is a surface in
// memory, where they are several times faster than the general blitter.
#include <cstddef>
#include <cstdint>

namespace eng {

struct PixelSpan {
    uint32_t* pixels = nullptr;
    int pitch = 0;   // pixels per row
};

// Colour multiplied by alpha, in place.
void Premultiply(uint32_t* px, size_t count);
// Source over of a w x h block of premultiplied pixels, scaled by alpha (0..255), onto dst.
void BlendPremultiplied(PixelSpan dst, const uint32_t* src, int srcPitch, int w, int h, uint32_t alpha);
// A straight copy of a w x h block.
void CopyPixels(PixelSpan dst, const uint32_t* src, int srcPitch, int w, int h);
// Source over of one premultiplied colour over a w x h block (a colour with alpha 255 replaces).
void FillPremultiplied(PixelSpan dst, uint32_t colour, int w, int h);

}  // namespace eng
