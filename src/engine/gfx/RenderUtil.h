#pragma once
// Small pixel helpers shared by the renderer's parts.
#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "engine/core/Types.h"

namespace eng {

// Pixels per local unit at which to rasterise, from the actual one: exact at the screen's own
// scale, otherwise rounded up to the next 1/8 octave so that a scale tween reuses a few rasters.
float QuantisedPixelScale(float pixelsPerUnit);

// Colour (alpha multiplied in) to the 8-bit form SDL wants.
SDL_Color ToSdl(Color c, float alpha = 1);

// ARGB8888 helpers on straight (not premultiplied) alpha.
void Unpremultiply(uint32_t* px, size_t count);
// Source-over of src onto dst at (x, y); both ARGB8888 surfaces.
void BlendOver(SDL_Surface* dst, const SDL_Surface* src, int x, int y);
// Replaces each pixel's colour by its luminance (alpha kept).
void MakeGreyscale(SDL_Surface* argb);
// Multiplies each pixel's colour by 0xRRGGBB.
void MultiplyColour(SDL_Surface* argb, uint32_t rgb);
bool IsOpaque(const SDL_Surface* argb);

}  // namespace eng
