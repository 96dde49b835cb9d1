#pragma once
// Large vector rasters kept on disk between runs, so a start draws its first frame without
// rasterising the full-screen art again. One file per picture text and size in the folder given
// (named after a hash of the text and the size), holding the ARGB8888 pixels as they are: reading
// one back costs about a copy of its pixels. A file that is not exactly such a raster of the size
// asked for is ignored, and it is made again.
#include <SDL.h>

#include <string>
#include <utility>

namespace eng {

class RasterCache {
public:
    // Rasters smaller than this are quicker to make again than to read back.
    static constexpr long kMinPixels = 256 * 256;

    explicit RasterCache(std::string folder = "") : dir(std::move(folder)) {}
    bool Enabled() const { return !dir.empty(); }
    // Whether a raster of w x h pixels is kept at all.
    bool Keeps(int w, int h) const { return Enabled() && static_cast<long>(w) * h >= kMinPixels; }

    // The kept raster of this text at w x h (ARGB8888; the caller frees it), or null.
    SDL_Surface* Load(const std::string& svgText, int w, int h) const;
    // Keeps an ARGB8888 raster of this text (written beside and renamed into place).
    void Store(const std::string& svgText, const SDL_Surface* argb) const;
    std::string PathFor(const std::string& svgText, int w, int h) const;

    // The file format, also for tests: false when the file cannot be written.
    static bool WriteFile(const std::string& path, const SDL_Surface* argb);
    // Null when the file is missing, torn, or holds another size.
    static SDL_Surface* ReadFile(const std::string& path, int w, int h);

private:
    std::string dir;
};

}  // namespace eng
