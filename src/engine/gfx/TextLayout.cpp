/*
 * Turns plain or rich text into positioned segments, each of one style, measured in pixels with y
 * running down from the top of the box. Build gets the styled runs and hands them to Builder::Run,
 * which picks fonts, splits the runs into words, spaces and newlines, breaks lines, merges
 * neighbours of equal style and aligns the result. With autoSize, Build repeats this at smaller
 * sizes until the text fits or the minimum is reached. Characters are numbered over the whole
 * text, dropped spaces and newlines included, and those numbers let CharacterRects and callers map
 * segments back to the text.
 */
#include "engine/gfx/TextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/gfx/FontCache.h"
#include "engine/gfx/RichText.h"

namespace eng {

namespace {

// True for UTF-8 bytes of the form 10xxxxxx, which continue a character. Counting the other bytes
// counts characters: "é" is C3 A9 and counts once.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The font choice and colour of one run, with the size already scaled to whole pixels.
struct Style {
    bool bold;
    int px;
    Color color;
};

// The unit of line breaking. style is the index of its run, and firstChar and chars count
// characters, not bytes. A piece that is not drawn still stays in its line, where it counts
// towards the line height.
struct Piece {
    enum Kind { Word, Space, Newline } kind;
    int style;
    std::string text;
    int firstChar;
    int chars;
    int w = 0;
    bool glued = false;  // a word directly after another word (a style change inside a word)
    bool drawn = true;
};

struct Line {
    std::vector<Piece> pieces;
};

int TextWidth(TTF_Font* f, const std::string& s) {
    if (s.empty() || !f) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Cuts the runs into pieces and numbers their characters. Tabs and carriage returns become one
// space each, which keeps the numbering in step with the source text.
void Tokenise(const std::vector<RichRun>& runs, std::vector<Piece>* out, int* charCount) {
    int ch = 0;
    bool prevWord = false;
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string& t = runs[r].text;
        size_t i = 0;
        while (i < t.size()) {
            const char c = t[i];
            Piece p{Piece::Word, static_cast<int>(r), {}, ch, 0};
            if (c == '\n') {
                p.kind = Piece::Newline;
                p.text = "\n";
                p.chars = 1;
                ++i;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                p.kind = Piece::Space;
                while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r')) {
                    p.text += ' ';
                    ++p.chars;
                    ++i;
                }
            } else {
                while (i < t.size() && t[i] != '\n' && t[i] != ' ' && t[i] != '\t' && t[i] != '\r') {
                    if (!IsContinuation(static_cast<unsigned char>(t[i]))) ++p.chars;
                    p.text += t[i++];
                }
                // prevWord carries over from run to run: if "wo" is plain and "rd" bold, "rd" is
                // marked glued and no line break may fall between them unless the whole word is
                // too wide.
                p.glued = prevWord;
            }
            prevWord = p.kind == Piece::Word;
            ch += p.chars;
            out->push_back(std::move(p));
        }
    }
    *charCount = ch;
}

// Holds what one layout pass needs. styles and fonts run parallel to the runs, so a piece's style
// indexes both. The parameters are held by reference and must outlive the builder.
struct Builder {
    const TextLayoutParams& p;
    std::vector<Style> styles;
    std::vector<TTF_Font*> fonts;
    int basePx = 1;

    explicit Builder(const TextLayoutParams& params) : p(params) {}

    TTF_Font* Font(int style) const { return fonts[static_cast<size_t>(style)]; }

    // One complete layout at this size factor. False when no font is available.
    bool Run(const std::vector<RichRun>& runs, float factor, TextLayout* out) {
        // The same builder serves several passes when the text shrinks, so the previous size's
        // entries must go.
        styles.clear();
        fonts.clear();
        for (auto& r : runs) {
            Style s{r.bold, std::max(1, static_cast<int>(std::lround(r.size * factor * p.pixelsPerUnit))), r.color};
            TTF_Font* f = FontCache::Get(s.bold, s.px);
            if (!f) return false;
            styles.push_back(s);
            fonts.push_back(f);
        }
        // The base font sets the height of lines that have no piece of their own, such as the one
        // after a final newline.
        basePx = std::max(1, static_cast<int>(std::lround(p.fontSize * factor * p.pixelsPerUnit)));
        TTF_Font* baseFont = FontCache::Get(p.bold, basePx);
        if (!baseFont) return false;

        std::vector<Piece> tokens;
        int charCount = 0;
        Tokenise(runs, &tokens, &charCount);
        for (auto& t : tokens)
            if (t.kind != Piece::Newline) t.w = TextWidth(Font(t.style), t.text);

        // Without a box width there is nothing to wrap to, and lines end at newlines alone.
        const bool wrapping = p.wrap && p.boxWidth > 0;
        const int maxW = static_cast<int>(std::floor(p.boxWidth + 0.5f));
        std::vector<Line> lines(1);
        int x = 0;
        // hasWord tells whether the current line holds a word yet; wrapped tells whether it was
        // started by wrapping rather than by a newline.
        bool hasWord = false, wrapped = false;
        auto breakLine = [&](bool byWrap) {
            // Spaces left at the end of a wrapped line are not drawn.
            auto& ps = lines.back().pieces;
            for (size_t k = ps.size(); k-- > 0 && ps[k].kind == Piece::Space;) { ps[k].drawn = false; ps[k].w = 0; }
            lines.emplace_back();
            x = 0;
            hasWord = false;
            wrapped = byWrap;
        };
        for (size_t i = 0; i < tokens.size();) {
            Piece& t = tokens[i];
            if (t.kind == Piece::Newline) {
                t.drawn = false;
                lines.back().pieces.push_back(t);
                breakLine(false);
                ++i;
                continue;
            }
            if (t.kind == Piece::Space) {
                // Spaces at the start of a wrapped line vanish, while those after a newline stay
                // as indentation.
                if (wrapped && !hasWord) { t.drawn = false; t.w = 0; }
                lines.back().pieces.push_back(t);
                x += t.w;
                ++i;
                continue;
            }
            // Gathers the glued pieces after this one, so that a word in several styles is
            // measured and moved as a whole.
            size_t j = i + 1;
            int gw = t.w;
            while (j < tokens.size() && tokens[j].kind == Piece::Word && tokens[j].glued) gw += tokens[j++].w;
            // With maxW 100, x 70 and a group 45 wide, 115 is too much and the group moves down.
            // breakLine clears hasWord, so the same group cannot cause a second break here and the
            // loop goes on.
            if (wrapping && hasWord && x + gw > maxW) {
                breakLine(true);
                continue;  // the same group again, on the new line
            }
            if (!wrapping || x + gw <= maxW) {
                for (size_t k = i; k < j; ++k) lines.back().pieces.push_back(tokens[k]);
                x += gw;
                hasWord = true;
                i = j;
                continue;
            }
            // A word wider than the line: break it between characters.
            for (size_t k = i; k < j; ++k) {
                Piece rest = tokens[k];
                while (!rest.text.empty()) {
                    int extent = 0, count = 0;
                    // Asks how many characters still fit in the space left on this line; count
                    // comes back in characters, as rest.chars does.
                    TTF_MeasureUTF8(Font(rest.style), rest.text.c_str(), std::max(0, maxW - x), &extent, &count);
                    // The remainder fits and the line stays open, so a glued piece or the next
                    // word goes on from x.
                    if (count >= rest.chars) {
                        rest.w = TextWidth(Font(rest.style), rest.text);
                        x += rest.w;
                        lines.back().pieces.push_back(rest);
                        hasWord = true;
                        break;
                    }
                    if (count <= 0) {
                        // Nothing fits beside what is already there, so try again with the full
                        // width. At x = 0 a new line would not help, and taking one character
                        // anyway makes sure the loop ends.
                        if (x > 0) { breakLine(true); continue; }
                        count = 1;  // not even one character fits: one per line
                    }
                    // Splits off what fits. If 4 of 10 characters fit, head keeps the first 4,
                    // while rest moves its firstChar on by 4 and has 6 left for the next line.
                    const size_t bytes = TextLayout::PrefixBytes(rest.text, count);
                    Piece head = rest;
                    head.text = rest.text.substr(0, bytes);
                    head.chars = count;
                    head.w = TextWidth(Font(rest.style), head.text);
                    lines.back().pieces.push_back(head);
                    rest.text = rest.text.substr(bytes);
                    rest.firstChar += count;
                    rest.chars -= count;
                    rest.glued = false;
                    hasWord = true;
                    breakLine(true);
                }
            }
            i = j;
        }
        // Trailing spaces at the very end are not drawn either.
        for (size_t k = lines.back().pieces.size(); k-- > 0 && lines.back().pieces[k].kind == Piece::Space;) {
            lines.back().pieces[k].drawn = false;
            lines.back().pieces[k].w = 0;
        }
        // Splitting a wide word can leave an empty line behind its last character, which is
        // removed. After a final newline the empty line is wanted and stays.
        if (lines.size() > 1 && lines.back().pieces.empty() && !tokens.empty() && tokens.back().kind != Piece::Newline)
            lines.pop_back();

        // Merge pieces of a line into segments of one style; measure each merged segment.
        struct LineOut {
            std::vector<TextSegment> segs;
            int width = 0, ascent = 0, descent = 0, skip = 0;
        };
        std::vector<LineOut> outLines;
        for (auto& line : lines) {
            LineOut lo;
            bool anyStyle = false;
            for (auto& pc : line.pieces) {
                TTF_Font* f = Font(pc.style);
                // Measured before the drawn test, so a blank line takes its height from the style
                // of its newline.
                lo.ascent = std::max(lo.ascent, TTF_FontAscent(f));
                lo.descent = std::max(lo.descent, -TTF_FontDescent(f));
                lo.skip = std::max(lo.skip, TTF_FontLineSkip(f));
                anyStyle = true;
                if (!pc.drawn) continue;
                const Style& st = styles[static_cast<size_t>(pc.style)];
                if (!lo.segs.empty()) {
                    TextSegment& last = lo.segs.back();
                    // Compares the style values, not the run, so equal neighbouring runs join. The
                    // character numbers must also follow on: a segment covering 0 to 4 takes a
                    // piece starting at 5 but not one at 6, which keeps firstChar plus offset
                    // correct inside a segment.
                    if (last.bold == st.bold && last.pixelSize == st.px && last.color == st.color &&
                        last.firstChar + last.charCount == pc.firstChar) {
                        last.text += pc.text;
                        last.charCount += pc.chars;
                        continue;
                    }
                }
                TextSegment s;
                s.text = pc.text;
                s.bold = st.bold;
                s.pixelSize = st.px;
                s.color = st.color;
                s.firstChar = pc.firstChar;
                s.charCount = pc.chars;
                s.h = TTF_FontAscent(f);  // ascent for now; the real height below
                lo.segs.push_back(std::move(s));
            }
            if (!anyStyle) {
                lo.ascent = TTF_FontAscent(baseFont);
                lo.descent = -TTF_FontDescent(baseFont);
                lo.skip = TTF_FontLineSkip(baseFont);
            }
            int sx = 0;
            for (auto& s : lo.segs) {
                TTF_Font* f = FontCache::Get(s.bold, s.pixelSize);
                s.x = sx;
                // Measured again as a whole, since kerning can make joined text differ in width
                // from the sum of its pieces.
                s.w = TextWidth(f, s.text);
                // Puts all styles of a line on one baseline: with a line ascent of 30, a font with
                // ascent 20 starts 10 pixels lower.
                s.y = lo.ascent - TTF_FontAscent(f);
                s.h = TTF_FontHeight(f);
                sx += s.w;
            }
            // Width up to the last drawn segment (spaces before it count, after it not).
            lo.width = sx;
            outLines.push_back(std::move(lo));
        }

        // Place the lines in the box.
        out->segments.clear();
        float total = 0;
        for (size_t li = 0; li < outLines.size(); ++li) {
            const auto& lo = outLines[li];
            // Each line but the last adds its skip times the spacing; the last adds its glyph
            // height. Three lines with skip 40, spacing 1 and ascent plus descent 36 make 40 + 40
            // + 36 = 116.
            total += li + 1 < outLines.size() ? lo.skip * p.lineSpacing : static_cast<float>(lo.ascent + lo.descent);
        }
        // Clamped to the nine positions: 5 gives row 1 and column 2, which is middle right.
        const int row = std::clamp(p.align, 0, 8) / 3, col = std::clamp(p.align, 0, 8) % 3;
        // Text taller than the box gives a negative top: with a height of 100 and a total of 120,
        // middle starts at -10 and overflows evenly, and lower starts at -20.
        float top = row == 0 ? 0 : row == 1 ? (p.boxHeight - total) / 2 : p.boxHeight - total;
        float maxLine = 0;
        for (auto& lo : outLines) {
            const float left = col == 0 ? 0 : col == 1 ? (p.boxWidth - lo.width) / 2 : p.boxWidth - lo.width;
            const int lx = static_cast<int>(std::lround(left)), ly = static_cast<int>(std::lround(top));
            for (auto& s : lo.segs) {
                s.x += lx;
                s.y += ly;
                out->segments.push_back(s);
            }
            maxLine = std::max(maxLine, static_cast<float>(lo.width));
            top += lo.skip * p.lineSpacing;
        }
        out->width = maxLine;
        out->height = total;
        out->charCount = charCount;
        out->lineCount = static_cast<int>(outLines.size());
        out->fontScale = factor;
        return true;
    }
};

}  // namespace

int TextLayout::CountCharacters(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) n += !IsContinuation(c);
    return n;
}

// Byte length of the first n characters, found as the start of character n, so a multi-byte
// character is not cut. In "né!" with n = 2 the scan stops at '!' and returns 3. When n exceeds
// the length the whole size is returned.
size_t TextLayout::PrefixBytes(const std::string& s, int n) {
    if (n <= 0) return 0;
    int seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
            if (seen == n) return i;
            ++seen;
        }
    }
    return s.size();
}

TextLayout TextLayout::Build(const TextLayoutParams& p) {
    TextLayout out;
    std::vector<RichRun> runs;
    if (p.rich) runs = ParseRichText(p.text, p.color, p.fontSize, p.bold);
    else if (!p.text.empty()) runs.push_back(RichRun{p.text, p.color, p.fontSize, p.bold, false});
    Builder b(p);
    float size = p.fontSize;
    int lastPx = -1;
    // Shrinking needs a box with both sides and a positive font size to scale from; otherwise the
    // loop below makes one pass.
    const bool shrink = p.autoSize && p.boxWidth > 0 && p.boxHeight > 0 && p.fontSize > 0;
    while (true) {
        const float factor = p.fontSize > 0 ? size / p.fontSize : 1;
        const int px = static_cast<int>(std::lround(size * p.pixelsPerUnit));
        // Sizes that round to the same base pixel size are skipped, except at the minimum, where a
        // pass always runs so that the result belongs to the final size.
        if (px != lastPx || !shrink || size <= p.minFontSize) {
            lastPx = px;
            // Without a font the result holds no segments, only the flag and the character count.
            // Rich text is counted over its runs, so that markup does not count as characters.
            if (!b.Run(runs, factor, &out)) {
                TextLayout none;
                none.fontMissing = true;
                none.charCount = CountCharacters(p.rich ? [&] {
                    std::string s;
                    for (auto& r : runs) s += r.text;
                    return s;
                }() : p.text);
                return none;
            }
            // Allows half a pixel for rounding. Width matters only without wrapping, as wrapping
            // already keeps lines to the box.
            const bool fits = out.height <= p.boxHeight + 0.5f && (p.wrap || out.width <= p.boxWidth + 0.5f);
            if (!shrink || fits || size <= p.minFontSize) break;
        }
        if (size <= p.minFontSize) break;
        // Steps down by 5 percent but at least 1, and not below the minimum: 40 goes to 38, then
        // 36.1; 18.5 with a minimum of 18 goes to 18.
        size = std::max(p.minFontSize, size - std::max(1.f, size * 0.05f));
    }
    return out;
}

// One rectangle per character, indexed by its number in the text. Newlines and dropped spaces
// belong to no segment and keep a default Rect.
std::vector<Rect> TextLayout::CharacterRects() const {
    std::vector<Rect> rects(static_cast<size_t>(std::max(0, charCount)));
    for (const auto& s : segments) {
        TTF_Font* f = FontCache::Get(s.bold, s.pixelSize);
        int prev = 0;
        for (int k = 1; k <= s.charCount; ++k) {
            // Each width is the difference between two prefix widths, so kerning is included and
            // neighbours meet exactly: prefixes of 10 and 18 pixels put the second character at
            // s.x + 10 with width 8.
            const int w = TextWidth(f, s.text.substr(0, PrefixBytes(s.text, k)));
            const size_t idx = static_cast<size_t>(s.firstChar + k - 1);
            if (idx < rects.size())
                rects[idx] = Rect(static_cast<float>(s.x + prev), static_cast<float>(s.y), static_cast<float>(w - prev), static_cast<float>(s.h));
            prev = w;
        }
    }
    return rects;
}

}  // namespace eng
