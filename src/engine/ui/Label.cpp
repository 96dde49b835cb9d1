/*
 * Passes a label's text settings on for drawing and measures the same text through TextLayout.
 * EmitDraw fills a TextDraw, while PreferredSize, Layout and LayoutInBox build a layout from
 * ParamsFor. Measuring happens in pixels, and PreferredSize converts back to reference units.
 */
#include "engine/ui/Label.h"

#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/gfx/DrawEmitter.h"
#include "engine/gfx/TextLayout.h"

namespace eng {

// Box sizes are scaled to pixels here, while the font size stays in reference units beside
// pixelsPerUnit. At scale 2, a box 200 wide becomes 400.
static TextLayoutParams ParamsFor(const Label& l, const std::string& text, bool rich, float boxW, float boxH) {
    TextLayoutParams p;
    p.text = text;
    p.rich = rich;
    p.color = l.Colour();
    p.fontSize = l.FontSize();
    p.bold = l.Bold();
    p.pixelsPerUnit = Screen::scale;
    p.boxWidth = boxW * Screen::scale;
    p.boxHeight = boxH * Screen::scale;
    p.wrap = l.Wrap();
    p.autoSize = l.autoSize;
    p.minFontSize = l.minFontSize;
    p.lineSpacing = l.lineSpacing;
    p.align = static_cast<int>(l.Alignment());
    return p;
}

void Label::EmitDraw(DrawEmitter& out) const {
    if (text.empty() || color.a <= 0) return;
    // The alpha travels in this white tint and the text colour below is made opaque, so it is not
    // applied twice.
    TextDraw& t = out.AddText(Color::White().WithAlpha(color.a), DrawEmitter::KeyOf(*this));
    t.text = text;
    t.fontSize = fontSize;
    t.bold = bold;
    t.align = static_cast<int>(align);
    t.wrap = wrap;
    t.rich = richText;
    t.autoSize = autoSize;
    t.minFontSize = minFontSize;
    t.lineSpacing = lineSpacing;
    t.color = color.WithAlpha(1);
    t.outlineColor = outlineColor;
    t.outlineWidth = outlineWidth;
    t.visibleCharacters = visibleCharacters;
}

int Label::CharacterCount() const { return TextLayout::CountCharacters(PlainText()); }

std::string Label::PlainText() const {
    if (!richText) return text;
    std::string out;
    for (auto& r : ParseRichText(text, color, fontSize, bold)) out += r.text;
    return out;
}

Vec2 Label::PreferredSize() const {
    const Rect r = GetNode() ? GetNode()->LocalRect() : Rect{};
    TextLayoutParams p = ParamsFor(*this, text, richText, wrap ? r.w : 0, 0);
    // Auto-size would shrink the font to the box, and the wanted answer is the size at the full
    // font size.
    p.autoSize = false;
    if (!wrap) p.boxWidth = 0;
    const TextLayout t = TextLayout::Build(p);
    return {t.width / Screen::scale, t.height / Screen::scale};
}

TextLayout Label::Layout() const {
    const Rect r = GetNode() ? GetNode()->LocalRect() : Rect{};
    return TextLayout::Build(ParamsFor(*this, text, richText, r.w, r.h));
}

TextLayout Label::LayoutInBox(float width, float height) const {
    return TextLayout::Build(ParamsFor(*this, text, richText, width, height));
}

}  // namespace eng
