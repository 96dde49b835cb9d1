/*
 * Saves and reloads rasters as a small header followed by bare pixel rows. Load and Store both
 * turn the text and size into a path through PathFor, so a changed picture or size simply leads to
 * another file. Store writes a temporary file and renames it only when complete; ReadFile checks
 * length, magic and dimensions before it reads pixels. Failures cost only the cached copy: Load
 * returns null and Store gives up quietly.
 */
#include "engine/gfx/RasterCache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/core/Log.h"

namespace eng {

namespace {

constexpr char kMagic[8] = {'L', 'U', 'D', 'O', 'R', 'A', 'S', '1'};

// Written to disk exactly as it lies in memory, 16 bytes with numbers in the machine's byte order.
// Changing a field changes the file format, so kMagic would have to change with it.
struct Header {
    char magic[8];
    uint32_t width, height;  // pixels; rows of width * 4 bytes follow, top to bottom
};

uint64_t Fnv1a(std::string_view text) {
    uint64_t h = 0xcbf29ce484222325ull;
    // unsigned char keeps bytes above 127 from being sign-extended, which would alter the hash.
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

}  // namespace

std::string RasterCache::PathFor(const std::string& svgText, int w, int h) const {
    char name[64];
    // The name ends in the size, such as "-540x960.raster" after 16 hex digits; even the longest
    // int values fit the buffer.
    std::snprintf(name, sizeof name, "%016llx-%dx%d.raster", static_cast<unsigned long long>(Fnv1a(svgText)), w, h);
    return (std::filesystem::path(dir) / name).string();
}

SDL_Surface* RasterCache::Load(const std::string& svgText, int w, int h) const {
    return Keeps(w, h) ? ReadFile(PathFor(svgText, w, h), w, h) : nullptr;
}

void RasterCache::Store(const std::string& svgText, const SDL_Surface* argb) const {
    if (!argb || !Keeps(argb->w, argb->h)) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = PathFor(svgText, argb->w, argb->h);
    // Same folder as the final file, so the rename stays within one file system and a run cut
    // short leaves no half-written file under the real name.
    const std::string part = path + ".part";
    if (!WriteFile(part, argb)) {
        LOG_DEBUG("RasterCache: cannot keep a raster in " << dir);
        std::filesystem::remove(part, ec);
        return;
    }
    std::filesystem::rename(part, path, ec);
    if (ec) std::filesystem::remove(part, ec);
}

bool RasterCache::WriteFile(const std::string& path, const SDL_Surface* argb) {
    if (!argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888 || argb->w <= 0 || argb->h <= 0) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    Header hd{};
    std::memcpy(hd.magic, kMagic, sizeof kMagic);
    hd.width = static_cast<uint32_t>(argb->w);
    hd.height = static_cast<uint32_t>(argb->h);
    bool ok = std::fwrite(&hd, sizeof hd, 1, f) == 1;
    const size_t row = static_cast<size_t>(argb->w) * 4;
    // Rows are stepped by pitch but written at width * 4 bytes, so padding in the surface never
    // reaches the file.
    for (int y = 0; ok && y < argb->h; ++y)
        ok = std::fwrite(static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch, 1, row, f) == row;
    // fclose comes first in the test so the file is closed even after a failed write, and because
    // buffered data may fail only when flushed here.
    return std::fclose(f) == 0 && ok;
}

SDL_Surface* RasterCache::ReadFile(const std::string& path, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    std::error_code ec;
    const size_t row = static_cast<size_t>(w) * 4;
    const auto size = std::filesystem::file_size(path, ec);
    // A 540 x 960 raster must be 16 + 2160 * 960 = 2073616 bytes; any other length is turned down
    // before the file is opened.
    if (ec || size != sizeof(Header) + row * static_cast<size_t>(h)) return nullptr;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    Header hd{};
    SDL_Surface* s = nullptr;
    if (std::fread(&hd, sizeof hd, 1, f) == 1 && std::memcmp(hd.magic, kMagic, sizeof kMagic) == 0 &&
        hd.width == static_cast<uint32_t>(w) && hd.height == static_cast<uint32_t>(h))
        s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = s != nullptr;
    for (int y = 0; ok && y < h; ++y)
        ok = std::fread(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, 1, row, f) == row;
    std::fclose(f);
    // A short read frees the partly filled surface, so the caller gets a whole raster or null.
    if (!ok && s) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    return s;
}

}  // namespace eng
