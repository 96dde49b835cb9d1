/*
 * Turns label markup into a flat list of styled runs. ParseRichText walks the text once, gathering
 * characters in the current run and keeping the open tags on a stack; a recognised tag closes the
 * run through flush, changes the stack and has restyle work out the next style. ParseHexColor and
 * ParseSize check the tag values, and a value they refuse leaves the tag to print as plain text.
 */
#include "engine/gfx/RichText.h"

#include <cstdlib>

namespace eng {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RGB", "#RRGGBB" or "#RRGGBBAA" (quotes allowed around it).
bool ParseHexColor(std::string v, Color* out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (v.empty() || v[0] != '#') return false;
    const std::string h = v.substr(1);
    if (h.size() != 3 && h.size() != 6 && h.size() != 8) return false;
    int d[8];
    for (size_t i = 0; i < h.size(); ++i)
        if ((d[i] = HexDigit(h[i])) < 0) return false;
    // A short digit d stands for the pair dd, and d * 16 + d is d * 17: "#F80" gives 255, 136, 0.
    if (h.size() == 3) {
        *out = Color::RGBA8(uint8_t(d[0] * 17), uint8_t(d[1] * 17), uint8_t(d[2] * 17));
        return true;
    }
    auto byte = [&](int i) { return uint8_t(d[i] * 16 + d[i + 1]); };
    *out = Color::RGBA8(byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : uint8_t(255));
    return true;
}

bool ParseSize(const std::string& v, float* out) {
    if (v.empty()) return false;
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    // The number must fill the whole string, so "24px" fails. Written as !(d > 0), the test also
    // refuses NaN; sizes above 1000 fail too.
    if (!end || *end != '\0' || !(d > 0) || d > 1000) return false;
    *out = static_cast<float>(d);
    return true;
}

struct OpenTag {
    enum Kind { ColorTag, SizeTag, BoldTag } kind;
    Color color;
    float size = 0;
};

}  // namespace

std::vector<RichRun> ParseRichText(const std::string& text, Color baseColor, float baseSize, bool baseBold) {
    std::vector<RichRun> runs;
    std::vector<OpenTag> open;
    RichRun cur{"", baseColor, baseSize, baseBold, false};
    // Builds the style afresh from the base through the open tags, oldest first, so the innermost
    // colour or size wins and an erased tag leaves no trace.
    auto restyle = [&]() {
        RichRun s{"", baseColor, baseSize, baseBold, false};
        for (auto& t : open) {
            if (t.kind == OpenTag::ColorTag) { s.color = t.color; s.hasColor = true; }
            else if (t.kind == OpenTag::SizeTag) s.size = t.size;
            else s.bold = true;
        }
        return s;
    };
    auto flush = [&]() {
        if (cur.text.empty()) return;
        if (!runs.empty()) {
            RichRun& last = runs.back();
            if (last.color == cur.color && last.size == cur.size && last.bold == cur.bold && last.hasColor == cur.hasColor) {
                last.text += cur.text;
                cur.text.clear();
                return;
            }
        }
        runs.push_back(cur);
        cur.text.clear();
    };
    // Applies a recognised tag; false leaves it to print as text.
    auto apply = [&](const std::string& tag) {
        OpenTag t{OpenTag::BoldTag, {}, 0};
        if (tag == "b") {
            t.kind = OpenTag::BoldTag;
        } else if (tag.compare(0, 6, "color=") == 0 || tag.compare(0, 6, "color ") == 0) {
            size_t p = 6;
            while (p < tag.size() && tag[p] == ' ') ++p;
            if (!ParseHexColor(tag.substr(p), &t.color)) return false;
            t.kind = OpenTag::ColorTag;
        } else if (tag.compare(0, 5, "size=") == 0) {
            if (!ParseSize(tag.substr(5), &t.size)) return false;
            t.kind = OpenTag::SizeTag;
        } else if (tag == "/b" || tag == "/color" || tag == "/size") {
            const OpenTag::Kind k = tag == "/b" ? OpenTag::BoldTag : tag == "/color" ? OpenTag::ColorTag : OpenTag::SizeTag;
            for (size_t i = open.size(); i-- > 0;) {
                if (open[i].kind != k) continue;
                flush();
                // The tag may sit below others: in "<b><size=30></b>" the bold goes and the size
                // stays open.
                open.erase(open.begin() + static_cast<long>(i));
                cur = restyle();
                return true;
            }
            return false;  // a closer with nothing open of its kind
        } else {
            return false;
        }
        flush();
        open.push_back(t);
        cur = restyle();
        return true;
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            // When apply refuses, just the '<' is printed and the scan goes on one character
            // later. In "1 < 2 <b>x</b>" the first try is " 2 <b", which fails, yet "<b>" is still
            // found.
            if (close != std::string::npos && apply(text.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        cur.text += text[i++];
    }
    flush();
    return runs;
}

}  // namespace eng
