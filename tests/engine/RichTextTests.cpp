// The rich-text parser, character counting and the text layout (wrap, alignment, shrink, reveal).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gfx/TextLayout.h"
#include "engine/platform/Assets.h"
#include "engine/ui/Label.h"

using namespace eng;

namespace {

// One expected stretch of equally styled text. The parser joins neighbours whose style comes out
// the same, so a tag that changes nothing starts no new run.
struct Run {
    std::string text;
    uint32_t rgba;  // 0xRRGGBBAA; base colour is white
    float size;     // base 32
    bool bold;
    bool hasColor;
};

// Packs the float channels into one integer so a colour can be compared exactly. Adding 0.5 rounds
// to the nearest byte: 0x88 is stored as about 0.5333, and a product of 135.9999 would otherwise
// truncate to 135. Channels must lie within 0 to 1, as nothing clamps them here.
uint32_t Rgba(Color c) {
    auto b = [](float v) { return static_cast<uint32_t>(v * 255 + 0.5f); };
    return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}

struct ParseCase {
    const char* name;
    std::string input;
    std::vector<Run> runs;
};

constexpr uint32_t W = 0xFFFFFFFF;

// A three-digit colour doubles each digit, so #f80 becomes FF8800, and alpha is FF unless eight
// digits are given. A tag that cannot be parsed stays in the text as written. In the crossed case
// </size> ends the size although the colour was opened later: a is 23 and orange, b is 32 and
// still orange, c is back to the base style.
const std::vector<ParseCase> kParseCases = {
    {"plain", "hello", {{"hello", W, 32, false, false}}},
    {"empty", "", {}},
    {"bold then plain", "<b>bold</b> normal", {{"bold", W, 32, true, false}, {" normal", W, 32, false, false}}},
    {"short hex", "<color=#f80>x</color>y", {{"x", 0xFF8800FF, 32, false, true}, {"y", W, 32, false, false}}},
    {"long hex", "<color=#12AB9f>x</color>", {{"x", 0x12AB9FFF, 32, false, true}}},
    {"hex with alpha", "<color=#FF000080>a", {{"a", 0xFF000080, 32, false, true}}},
    {"space form", "<color #00ff00>g</color>", {{"g", 0x00FF00FF, 32, false, true}}},
    {"size", "<size=48>big</size>small", {{"big", W, 48, false, false}, {"small", W, 32, false, false}}},
    {"nested colours", "<color=#f00>r<color=#00f>b</color>r</color>",
     {{"r", 0xFF0000FF, 32, false, true}, {"b", 0x0000FFFF, 32, false, true}, {"r", 0xFF0000FF, 32, false, true}}},
    {"crossed closings", "<size=23><color=#f80>a</size>b</color>c",
     {{"a", 0xFF8800FF, 23, false, true}, {"b", 0xFF8800FF, 32, false, true}, {"c", W, 32, false, false}}},
    {"closer ends innermost of its kind", "<size=40><b><size=20>x</size>y</b>z</size>",
     {{"x", W, 20, true, false}, {"y", W, 40, true, false}, {"z", W, 40, false, false}}},
    {"unclosed tags end with the text", "<b><color=#0f0>never closed", {{"never closed", 0x00FF00FF, 32, true, true}}},
    {"double bold", "<b><b>x</b>y</b>z", {{"xy", W, 32, true, false}, {"z", W, 32, false, false}}},
    {"unknown tag literal", "<i>x</i>", {{"<i>x</i>", W, 32, false, false}}},
    {"bad colour literal", "<color=#12>x", {{"<color=#12>x", W, 32, false, false}}},
    {"named colour literal", "<color=red>x", {{"<color=red>x", W, 32, false, false}}},
    {"bad size literal", "<size=abc>x", {{"<size=abc>x", W, 32, false, false}}},
    {"stray closer literal", "a</b>", {{"a</b>", W, 32, false, false}}},
    {"angle brackets in prose", "1 < 2 > 0", {{"1 < 2 > 0", W, 32, false, false}}},
    {"unterminated tag", "x<b", {{"x<b", W, 32, false, false}}},
    {"tag after a lone bracket", "<<b>x", {{"<", W, 32, false, false}, {"x", W, 32, true, false}}},
    {"only tags", "<color=#abc></color>", {}},
};

TEST(RichTextTest, ParsesTheSubset) {
    for (const auto& c : kParseCases) {
        SCOPED_TRACE(c.name);
        const auto runs = ParseRichText(c.input, Color::White(), 32, false);
        // This has to stop the test on a mismatch, because the loop below indexes the expected
        // runs by the size of the parsed ones.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            EXPECT_EQ(Rgba(runs[i].color), c.runs[i].rgba);
            EXPECT_FLOAT_EQ(runs[i].size, c.runs[i].size);
            EXPECT_EQ(runs[i].bold, c.runs[i].bold);
            EXPECT_EQ(runs[i].hasColor, c.runs[i].hasColor);
        }
    }
}

TEST(RichTextTest, BaseStyleCarriesThrough) {
    const auto runs = ParseRichText("a<b>b</b>", Color::Hex(0x102030), 24, true);
    ASSERT_EQ(runs.size(), 1u);  // bold on a bold base is the same style
    EXPECT_EQ(runs[0].text, "ab");
    // A six-digit Color::Hex value is opaque, hence the FF added at the end.
    EXPECT_EQ(Rgba(runs[0].color), 0x102030FFu);
    EXPECT_FLOAT_EQ(runs[0].size, 24);
    EXPECT_TRUE(runs[0].bold);
}

TEST(RichTextTest, CountsCodePointsOutsideTags) {
    // The é is the two bytes C3 A9 but one character. The count is 5 for the word, 1 for the line
    // break, 1 for the exclamation mark and 3 for <i>, which is no known tag and so stays as text:
    // 10 in all.
    Label l("<b>h\xC3\xA9llo</b>\n<color=#fff>!</color><i>");
    EXPECT_EQ(l.PlainText(), "h\xC3\xA9llo\n!<i>");
    EXPECT_EQ(l.CharacterCount(), 10);
    // With rich text off the tags are ordinary characters, so the plain text equals the raw text
    // and the count includes the markup.
    l.SetRichText(false);
    EXPECT_EQ(l.PlainText(), l.Text());
    EXPECT_EQ(l.CharacterCount(), TextLayout::CountCharacters(l.Text()));
}

// Layout needs the game's fonts (copied into the build's assets) but no display.
class RichTextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset on both sides of a test keeps application state from passing between tests. The
        // asset root is set after it, and the fonts are looked up below that root.
        Application::Reset();
        Assets::SetRoot(std::string(LUDO_BINARY_DIR) + "/assets");
    }
    void TearDown() override { Application::Reset(); }

    // With one pixel per unit, box sizes, text widths and pixel sizes can be compared directly.
    // The default align of 0 puts the text at the top left.
    static TextLayoutParams Params(const std::string& text, float boxW, float boxH, int align = 0) {
        TextLayoutParams p;
        p.text = text;
        p.fontSize = 32;
        p.pixelsPerUnit = 1;
        p.boxWidth = boxW;
        p.boxHeight = boxH;
        p.align = align;
        return p;
    }
};

TEST_F(RichTextLayoutTest, WrapsWithinTheBoxWidth) {
    const auto p = Params("The quick brown fox jumps over the lazy dog again and again", 300, 1000);
    const TextLayout t = TextLayout::Build(p);
    // Without the font the measured widths would mean nothing, so the test stops here rather than
    // fail on each size check.
    ASSERT_FALSE(t.fontMissing);
    EXPECT_GT(t.lineCount, 2);
    EXPECT_LE(t.width, 300);
    for (const auto& s : t.segments) {
        EXPECT_GE(s.x, 0);
        EXPECT_LE(s.x + s.w, 300) << s.text;
    }
    // No wrap: one line, wider than the box.
    auto q = p;
    // Only the wrap flag differs from the first layout, so the extra width can come from nothing
    // else.
    q.wrap = false;
    const TextLayout one = TextLayout::Build(q);
    EXPECT_EQ(one.lineCount, 1);
    EXPECT_GT(one.width, 300);
}

TEST_F(RichTextLayoutTest, BreaksWordsLongerThanTheLine) {
    // There is no space to break at, so the layout has to split inside the word to stay within
    // 120.
    const TextLayout t = TextLayout::Build(Params("Supercalifragilisticexpialidocious", 120, 1000));
    EXPECT_GT(t.lineCount, 2);
    for (const auto& s : t.segments) EXPECT_LE(s.x + s.w, 120) << s.text;
    int chars = 0;
    for (const auto& s : t.segments) chars += s.charCount;
    // The word has 34 letters. The sum over the segments would differ if a split dropped a letter
    // or counted an added hyphen.
    EXPECT_EQ(chars, 34);  // nothing lost
}

TEST_F(RichTextLayoutTest, NewlinesAndLineSpacing) {
    auto p = Params("a\nb\n\nc", 500, 500);
    const TextLayout t = TextLayout::Build(p);
    // Three line breaks make four lines; the empty one between b and c counts as well.
    EXPECT_EQ(t.lineCount, 4);
    p.lineSpacing = 2;
    const TextLayout wide = TextLayout::Build(p);
    // Doubling the spacing need not double the total height exactly, so the check asks only for
    // clearly more than half as much again.
    EXPECT_GT(wide.height, t.height * 1.5f);
}

TEST_F(RichTextLayoutTest, AlignsInTheBox) {
    struct Case { int align; float expectLeft, expectTop; };  // -1: derived from the text's size
    const float boxW = 600, boxH = 200;
    // Measures the text at the top left first; the expected offsets below are worked out from this
    // width and height.
    const TextLayout probe = TextLayout::Build(Params("Hello", boxW, boxH));
    ASSERT_EQ(probe.segments.size(), 1u);
    const float tw = probe.width, th = probe.height;
    // The value counts through a grid of three columns: align % 3 picks left, centre or right and
    // align / 3 picks top, middle or bottom. So 4 is centred both ways, 6 is bottom left and 8 is
    // bottom right.
    const Case cases[] = {{0, 0, 0}, {1, (boxW - tw) / 2, 0}, {2, boxW - tw, 0},
                          {4, (boxW - tw) / 2, (boxH - th) / 2}, {8, boxW - tw, boxH - th}, {6, 0, boxH - th}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        const TextLayout t = TextLayout::Build(Params("Hello", boxW, boxH, c.align));
        ASSERT_EQ(t.segments.size(), 1u);
        EXPECT_NEAR(t.segments[0].x, c.expectLeft, 1);
        EXPECT_NEAR(t.segments[0].y, c.expectTop, 1);
    }
}

TEST_F(RichTextLayoutTest, AutoSizeShrinksToFit) {
    auto p = Params("A rather long title that cannot fit", 300, 60);
    // With wrapping off the text cannot get narrower by using more lines, so shrinking is the only
    // way to fit 300.
    p.wrap = false;
    p.autoSize = true;
    p.minFontSize = 8;
    const TextLayout t = TextLayout::Build(p);
    EXPECT_LT(t.fontScale, 1);
    EXPECT_LE(t.width, 300.5f);
    EXPECT_LE(t.height, 60.5f);
    // Never below the minimum, even when it still does not fit.
    p.minFontSize = 30;
    const TextLayout floor = TextLayout::Build(p);
    // The scale is relative to the requested size of 32, so a minimum of 30 stops it at 30 / 32 =
    // 0.9375.
    EXPECT_NEAR(floor.fontScale, 30.f / 32.f, 1e-4);
    // Fits already: untouched.
    const TextLayout fits = TextLayout::Build(Params("Hi", 300, 60));
    EXPECT_FLOAT_EQ(fits.fontScale, 1);
}

TEST_F(RichTextLayoutTest, RichSizesAndStylesMakeSegments) {
    const TextLayout t = TextLayout::Build(Params("plain <b>bold</b> <size=64><color=#f00>BIG</color></size>", 2000, 500));
    // The four segments are "plain ", "bold", the single space between the two tags, and "BIG".
    // The space is back in the base style, so it joins neither neighbour.
    ASSERT_EQ(t.segments.size(), 4u);
    EXPECT_EQ(t.segments[0].text, "plain ");
    EXPECT_TRUE(t.segments[1].bold);
    EXPECT_EQ(t.segments[3].text, "BIG");
    EXPECT_EQ(t.segments[3].pixelSize, 64);
    // Segments follow each other on one baseline: the big run starts higher.
    EXPECT_LT(t.segments[3].y, t.segments[0].y);
    // A segment may start up to one unit before the end of the previous one, which leaves room for
    // rounding of widths.
    for (size_t i = 1; i < t.segments.size(); ++i) EXPECT_GE(t.segments[i].x, t.segments[i - 1].x + t.segments[i - 1].w - 1);
}

TEST_F(RichTextLayoutTest, CharacterRectsFollowTheText) {
    const TextLayout t = TextLayout::Build(Params("ab cd", 2000, 100));
    const auto rects = t.CharacterRects();
    // The space gets a rectangle too, so the indexes match the characters of the text.
    ASSERT_EQ(rects.size(), 5u);
    for (size_t i = 1; i < rects.size(); ++i) EXPECT_NEAR(rects[i].x, rects[i - 1].x + rects[i - 1].w, 0.01) << i;
    EXPECT_GT(rects[0].w, 0);
}

}  // namespace
