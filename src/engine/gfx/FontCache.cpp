#include "engine/gfx/FontCache.h"

#include <filesystem>
#include <map>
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
};
State& S() {
    static State s;
    return s;
}

std::string FindFontFile(bool bold) {
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::error_code ec;
    for (const std::string& dir : {Assets::Root() + "/Fonts/", std::string("/usr/share/fonts/truetype/dejavu/")}) {
        const std::string p = dir + file;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    if (bold) return FindFontFile(false);  // regular rather than nothing
    return {};
}

}  // namespace

TTF_Font* FontCache::Get(bool bold, int pixelSize) {
    auto& s = S();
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
    const std::string path = FindFontFile(bold);
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        if (!s.missingLogged[bold]) {
            s.missingLogged[bold] = true;
            if (path.empty())
                LOG_ERROR("Text: no font found (looked for " << (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf") << " in "
                          << Assets::Root() << "/Fonts/ and /usr/share/fonts/truetype/dejavu/); text will not be drawn");
            else
                LOG_ERROR("Text: cannot open font " << path << ": " << TTF_GetError());
        }
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    s.fonts[{bold, pixelSize}] = f;
    return f;
}

void FontCache::Clear() {
    for (auto& [k, f] : S().fonts) TTF_CloseFont(f);
    S().fonts.clear();
}

void FontCache::Trim() {
    if (S().fonts.size() > kMaxFonts) Clear();
}

size_t FontCache::OpenCount() { return S().fonts.size(); }

}  // namespace eng
