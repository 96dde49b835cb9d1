/*
 * Opens fonts on demand and keeps them in one process-wide map keyed by boldness and pixel size.
 * Get answers from that map first; on a miss it starts SDL_ttf if need be and tries the candidate
 * files in order. Clear and Trim close what the map holds, so a pointer from an earlier Get is
 * dead after them. A failed start of SDL_ttf is remembered and not retried, while a missing font
 * is looked for again on the next Get.
 */
#include "engine/gfx/FontCache.h"

#include <filesystem>
#include <map>
#include <set>
#include <vector>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Assets.h"

namespace eng {

namespace {

constexpr size_t kMaxFonts = 48;  // sizes kept open; autoSize can try many

struct State {
    ~State() {
        for (auto& [k, f] : fonts) TTF_CloseFont(f);
    }
    std::map<std::pair<bool, int>, TTF_Font*> fonts;
    bool ttfReady = false;
    bool ttfFailed = false;
    bool missingLogged[2] = {false, false};
    std::set<std::string> badFiles;  // logged once each
};
State& S() {
    static State s;
    return s;
}

// Font files to try, best first: the game's own, then the system's; bold falls back to regular.
std::vector<std::string> FontFiles(bool bold) {
    std::vector<std::string> out;
    std::error_code ec;
    // Bold gives up to four paths: the bold file in both folders, then the regular one in both. So
    // a system bold wins over the game's own regular.
    for (const bool b : bold ? std::vector<bool>{true, false} : std::vector<bool>{false})
        for (const std::string& dir : {Assets::Root() + "/Fonts/", std::string("/usr/share/fonts/truetype/dejavu/")}) {
            const std::string p = dir + (b ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
            if (std::filesystem::is_regular_file(p, ec)) out.push_back(p);
        }
    return out;
}

}  // namespace

TTF_Font* FontCache::Get(bool bold, int pixelSize) {
    auto& s = S();
    // Clamped before the lookup, so sizes 0 and 1 share one entry, as do 1024 and 5000.
    if (pixelSize < 1) pixelSize = 1;
    if (pixelSize > 1024) pixelSize = 1024;
    if (auto it = s.fonts.find({bold, pixelSize}); it != s.fonts.end()) return it->second;
    if (!s.ttfReady) {
        if (s.ttfFailed) return nullptr;
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            LOG_ERROR("Text: SDL_ttf did not start (" << TTF_GetError() << "); text will not be drawn");
            s.ttfFailed = true;
            return nullptr;
        }
        s.ttfReady = true;
    }
    // A file that will not open (damaged) is named once; the next one in line stands in for it.
    const std::vector<std::string> files = FontFiles(bold);
    TTF_Font* f = nullptr;
    for (const std::string& path : files) {
        f = TTF_OpenFont(path.c_str(), pixelSize);
        if (f) break;
        if (s.badFiles.insert(path).second) LOG_ERROR("Text: cannot open font " << path << ": " << TTF_GetError());
    }
    if (!f) {
        if (!s.missingLogged[bold]) {
            s.missingLogged[bold] = true;
            LOG_ERROR("Text: no usable font (looked for " << (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf") << " in "
                      << Assets::Root() << "/Fonts/ and /usr/share/fonts/truetype/dejavu/); text will not be drawn");
        }
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // Kept under the key asked for, even when the regular file stood in for bold, so later bold
    // requests at this size skip the search.
    s.fonts[{bold, pixelSize}] = f;
    return f;
}

void FontCache::Clear() {
    for (auto& [k, f] : S().fonts) TTF_CloseFont(f);
    S().fonts.clear();
}

void FontCache::Trim() {
    // 48 open fonts stay; with a 49th the next call closes them all, not just the surplus.
    if (S().fonts.size() > kMaxFonts) Clear();
}

size_t FontCache::OpenCount() { return S().fonts.size(); }

}  // namespace eng
