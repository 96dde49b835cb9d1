/*
 * Loads named pictures as shared Sprite objects and keeps them in a map by name. For an SVG the
 * text itself is kept: gradients are rewritten first, then the root tag is parsed for size and
 * border, and SvgTextForSize later parses the same text again to write a root tag for a wanted
 * pixel size. For a PNG just the path and pixel size are kept. Failures are logged and turned into
 * a placeholder sprite, so Load and FromSvgText return a usable pointer either way.
 */
#include "engine/gfx/Sprite.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/platform/Assets.h"

namespace eng {

namespace {

// Starts at 1, leaving 0 as the id of a Sprite not yet numbered. ClearCache does not reset it, so
// a reloaded sprite gets a new id and cannot be mistaken for the old picture in a cache keyed by
// id.
uint64_t gNextId = 1;
// The map is built on first use, so a call made during static initialisation of another source
// file still finds it ready.
std::unordered_map<std::string, SpritePtr>& Cache() {
    static std::unordered_map<std::string, SpritePtr> c;
    return c;
}

struct SvgAttr {
    std::string name, value;
    char quote = 0;  // the quote the value stood in ('"' or '\''); 0: a name without a value
};

// The root <svg ...> element: where it sits in the text and its attributes.
struct SvgRoot {
    size_t begin = 0, end = 0;   // [begin, end) covers "<svg ... >"
    bool selfClosing = false;
    std::vector<SvgAttr> attrs;
    // The first attribute of that name wins. The pointer leads into attrs, so it is good only
    // while the root lives and attrs is unchanged.
    const std::string* Find(const char* n) const {
        for (auto& a : attrs)
            if (a.name == n) return &a.value;
        return nullptr;
    }
};

// Finds the root element, skipping the XML declaration, comments and doctype. False with *fault set.
bool ParseSvgRoot(const std::string& t, SvgRoot* root, std::string* fault) {
    size_t i = 0;
    while (true) {
        i = t.find('<', i);
        if (i == std::string::npos) { *fault = "no <svg> element"; return false; }
        // Tested before the "<!" case, which would match too: a comment may contain '>' and has to
        // be skipped up to "-->".
        if (t.compare(i, 4, "<!--") == 0) {
            const size_t e = t.find("-->", i + 4);
            if (e == std::string::npos) { *fault = "unterminated comment"; return false; }
            i = e + 3;
            continue;
        }
        if (t.compare(i, 2, "<?") == 0 || t.compare(i, 2, "<!") == 0) {
            // Stopping at the first '>' also gets past a doctype with declarations inside: after
            // <!DOCTYPE svg [<!ENTITY a "b"> the remaining "]>" is passed over by the search for
            // the next '<'.
            const size_t e = t.find('>', i);
            if (e == std::string::npos) { *fault = "unterminated declaration"; return false; }
            i = e + 1;
            continue;
        }
        break;
    }
    // The character after "<svg" must end the name, so <svgfoo> and <svg:svg> are refused. The
    // size check comes first because t[i + 4] is read next.
    if (t.compare(i, 4, "<svg") != 0 || i + 4 >= t.size() ||
        !(std::isspace(static_cast<unsigned char>(t[i + 4])) || t[i + 4] == '>' || t[i + 4] == '/')) {
        *fault = "the root element is not <svg>";
        return false;
    }
    root->begin = i;
    size_t p = i + 4;
    while (p < t.size()) {
        while (p < t.size() && std::isspace(static_cast<unsigned char>(t[p]))) ++p;
        if (p >= t.size()) break;
        if (t[p] == '>') { root->end = p + 1; return true; }
        if (t[p] == '/' && p + 1 < t.size() && t[p + 1] == '>') { root->selfClosing = true; root->end = p + 2; return true; }
        const size_t nameStart = p;
        while (p < t.size() && t[p] != '=' && t[p] != '>' && t[p] != '/' && !std::isspace(static_cast<unsigned char>(t[p]))) ++p;
        SvgAttr a;
        a.name = t.substr(nameStart, p - nameStart);
        while (p < t.size() && std::isspace(static_cast<unsigned char>(t[p]))) ++p;
        if (p < t.size() && t[p] == '=') {
            ++p;
            while (p < t.size() && std::isspace(static_cast<unsigned char>(t[p]))) ++p;
            if (p >= t.size() || (t[p] != '"' && t[p] != '\'')) { *fault = "attribute '" + a.name + "' has no quoted value"; return false; }
            const char q = t[p++];
            a.quote = q;
            // The value runs to the next quote of the same kind, so a '>' or the other quote
            // inside it does not end the tag or the value.
            const size_t e = t.find(q, p);
            if (e == std::string::npos) { *fault = "unterminated attribute '" + a.name + "'"; return false; }
            a.value = t.substr(p, e - p);
            p = e + 1;
        }
        // An empty name means a stray '/' or '='. Stopping here also keeps the loop from standing
        // still, since a lone '/' does not advance p.
        if (a.name.empty()) { *fault = "malformed <svg> tag"; return false; }
        root->attrs.push_back(std::move(a));
    }
    *fault = "unterminated <svg> tag";
    return false;
}

// "64", "64px", "64.5" -> value; other units or junk -> false.
bool ParseLength(const std::string& s, float* out) {
    const char* b = s.c_str();
    char* e = nullptr;
    const double v = std::strtod(b, &e);
    if (e == b) return false;
    while (*e == ' ') ++e;
    // Spaces before the unit are allowed, so "64 px" passes; "100%" and "4em" fail, and the caller
    // turns to the viewBox.
    if (*e != '\0' && std::string(e) != "px") return false;
    *out = static_cast<float>(v);
    // Zero, negative and NaN values count as unusable, though *out has been written by then.
    return v > 0;
}

// Reads up to maxCount numbers separated by spaces or commas and returns how many it found, or -1
// at something that is not a number. "0 0 24 24" gives 4 and "10,20" gives 2; "4px 1" gives -1
// because "px" stops it. Text after the last wanted number is not looked at.
int ParseNumbers(const std::string& s, float* out, int maxCount) {
    int n = 0;
    const char* p = s.c_str();
    while (*p && n < maxCount) {
        while (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
        if (!*p) break;
        char* e = nullptr;
        const double v = std::strtod(p, &e);
        if (e == p) return -1;
        out[n++] = static_cast<float>(v);
        p = e;
    }
    return n;
}

// SDL_image's SVG reader takes the unitless coordinates of a bounding-box gradient
// (x2="1", r="0.5") as pixels, so such a gradient collapses to its first pixel. Written as
// percentages they mean what the SVG says.
std::string FixBoundingBoxGradients(const std::string& t) {
    static const char* kCoords[] = {"x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"};
    std::string out;
    out.reserve(t.size());
    size_t pos = 0;
    while (true) {
        // npos is the largest size_t, so min picks whichever gradient comes first and gives npos
        // only when neither is left.
        const size_t a = t.find("<linearGradient", pos), b = t.find("<radialGradient", pos);
        const size_t start = std::min(a, b);
        if (start == std::string::npos) break;
        const size_t end = t.find('>', start);
        if (end == std::string::npos) break;
        std::string tag = t.substr(start, end - start);
        // Coordinates in user space really are lengths, so those tags are copied unchanged.
        if (tag.find("userSpaceOnUse") == std::string::npos) {
            for (const char* name : kCoords) {
                const std::string key = std::string(name) + "=";
                // A match counts only after white space, so that "r=" is not found at the end of a
                // longer attribute name. tag[k - 1] exists because the tag begins with '<'.
                size_t k = tag.find(key);
                while (k != std::string::npos && !std::isspace(static_cast<unsigned char>(tag[k - 1]))) k = tag.find(key, k + 1);
                if (k == std::string::npos) continue;
                const size_t q = k + key.size();
                if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) continue;
                const size_t qe = tag.find(tag[q], q + 1);
                if (qe == std::string::npos) continue;
                const std::string v = tag.substr(q + 1, qe - q - 1);
                char* e = nullptr;
                const double d = std::strtod(v.c_str(), &e);
                if (v.empty() || !e || *e != '\0') continue;  // has units or a percent already
                std::ostringstream pct;
                // For example x2="1" becomes "100%" and r="0.5" becomes "50%".
                pct << d * 100 << '%';
                tag.replace(q + 1, qe - q - 1, pct.str());
            }
        }
        out.append(t, pos, start - pos);
        out += tag;
        // The '>' was not part of tag; starting from it lets the next append copy it.
        pos = end;
    }
    out.append(t, pos, std::string::npos);
    return out;
}

// Keeps the default 64 x 64 size and takes an id of its own, so placeholders for different names
// stay distinct.
SpritePtr MakePlaceholder(const std::string& name, const std::string& path) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->path = path;
    s->placeholder = true;
    s->id = gNextId++;
    return s;
}

// Fills size and border from the SVG text. False with *fault set when it cannot be used.
bool ReadSvgInfo(Sprite& s, std::string* fault) {
    SvgRoot root;
    if (!ParseSvgRoot(s.svgText, &root, fault)) return false;
    float w = 0, h = 0, vb[4] = {0, 0, 0, 0};
    bool hasW = false, hasH = false, hasVb = false;
    if (auto* v = root.Find("width")) hasW = ParseLength(*v, &w);
    if (auto* v = root.Find("height")) hasH = ParseLength(*v, &h);
    if (auto* v = root.Find("viewBox")) hasVb = ParseNumbers(*v, vb, 4) == 4 && vb[2] > 0 && vb[3] > 0;
    // A missing side follows the viewBox ratio when the other is known. With viewBox "0 0 200
    // 100", height 50 alone gives width 50 * 200 / 100 = 100, width 50 alone gives height 25, and
    // neither gives 200 x 100.
    if (!hasW && hasVb) w = hasH ? h * vb[2] / vb[3] : vb[2];
    if (!hasH && hasVb) h = hasW ? w * vb[3] / vb[2] : vb[3];
    // Written as a negation so that NaN is refused as well.
    if (!(w > 0 && h > 0)) { *fault = "no usable width/height or viewBox"; return false; }
    if (w > 16384 || h > 16384) { *fault = "size too large"; return false; }
    s.nativeSize = {w, h};
    if (auto* v = root.Find("data-border")) {
        float b[4];
        // Read into a local array first, so a bad border leaves the sprite's border at zero and
        // the sprite usable.
        if (ParseNumbers(*v, b, 4) != 4 || b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0) {
            LOG_WARN("Sprite: " << s.path << ": data-border=\"" << *v << "\" is not four non-negative numbers; ignored");
        } else {
            for (int i = 0; i < 4; ++i) s.border[i] = b[i];
        }
    }
    return true;
}

}  // namespace

// Replaces the root tag and copies the text around it as it is. An SVG of 64 x 32 without a
// viewBox, asked for at 128 x 128, gets viewBox "0 0 64 32" and so is scaled by 2 across and 4
// down. Text whose root cannot be parsed comes back unchanged.
std::string Sprite::SvgTextForSize(int widthPx, int heightPx) const {
    SvgRoot root;
    std::string fault;
    if (!ParseSvgRoot(svgText, &root, &fault)) return svgText;
    std::ostringstream o;
    o << svgText.substr(0, root.begin) << "<svg";
    bool hasVb = false;
    for (auto& a : root.attrs) {
        // Dropped because new ones are written below; a repeated attribute would make the XML
        // invalid.
        if (a.name == "width" || a.name == "height" || a.name == "preserveAspectRatio") continue;
        if (a.name == "viewBox") hasVb = true;
        // Written back as it stood: a value may hold the other kind of quote.
        o << ' ' << a.name;
        if (a.quote) o << '=' << a.quote << a.value << a.quote;
    }
    // Without a viewBox a new width and height would enlarge the canvas but not the drawing in it.
    if (!hasVb) o << " viewBox=\"0 0 " << nativeSize.x << ' ' << nativeSize.y << '"';
    o << " width=\"" << widthPx << "\" height=\"" << heightPx << "\" preserveAspectRatio=\"none\"";
    o << (root.selfClosing ? "/>" : ">") << svgText.substr(root.end);
    return o.str();
}

// Returns the cached sprite or reads the file, choosing the reader by extension. Placeholders are
// cached too, so a missing file is reported once and not looked for again until ClearCache.
SpritePtr Sprite::Load(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const std::string base = Assets::Root() + "/Sprites/" + name;
    const std::string path = Assets::Resolve("Sprites/" + name, {".svg", ".png"});
    SpritePtr s;
    if (path.empty()) {
        LOG_ERROR("Sprite: '" << name << "' not found: no file " << base << ".svg or " << base << ".png");
        s = MakePlaceholder(name, "");
    } else if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0) {
        // Decoded just to learn the size; the pixels are dropped again and the sprite keeps the
        // path.
        SDL_Surface* surf = IMG_Load(path.c_str());
        if (!surf) {
            LOG_ERROR("Sprite: cannot read " << path << ": " << IMG_GetError());
            s = MakePlaceholder(name, path);
        } else {
            s = std::make_shared<Sprite>();
            s->name = name;
            s->path = path;
            s->nativeSize = {static_cast<float>(surf->w), static_cast<float>(surf->h)};
            s->id = gNextId++;
            SDL_FreeSurface(surf);
        }
    } else {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        if (in) ss << in.rdbuf();
        if (!in) {
            LOG_ERROR("Sprite: cannot read " << path);
            s = MakePlaceholder(name, path);
        } else {
            s = std::make_shared<Sprite>();
            s->name = name;
            s->path = path;
            s->isSvg = true;
            s->svgText = FixBoundingBoxGradients(ss.str());
            s->id = gNextId++;
            std::string fault;
            if (!ReadSvgInfo(*s, &fault)) {
                LOG_ERROR("Sprite: " << path << " is not a usable SVG: " << fault);
                // Drops the half-filled sprite; the id it took is not used again.
                s = MakePlaceholder(name, path);
            }
        }
    }
    cache[name] = s;
    return s;
}

// Bypasses the cache: each call makes a new sprite with a new id, and the name cannot clash with
// one from Load. The path stays empty.
SpritePtr Sprite::FromSvgText(const std::string& name, const std::string& svg) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->isSvg = true;
    s->svgText = FixBoundingBoxGradients(svg);
    s->id = gNextId++;
    std::string fault;
    if (!ReadSvgInfo(*s, &fault)) {
        LOG_ERROR("Sprite: '" << name << "' is not a usable SVG: " << fault);
        return MakePlaceholder(name, "");
    }
    return s;
}

// One shared instance held outside the cache, so it keeps its id across ClearCache.
SpritePtr Sprite::Placeholder() {
    static SpritePtr p = MakePlaceholder("placeholder", "");
    return p;
}

// Releases just the map's references: sprites held elsewhere live on, and the next Load of their
// name makes a separate object.
void Sprite::ClearCache() { Cache().clear(); }

// A fresh start (another assets folder, files changed) reads every sprite again.
ENG_ON_RESET(SpriteCache) { Sprite::ClearCache(); }

}  // namespace eng
