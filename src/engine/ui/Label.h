#pragma once
// Text in the node's rect, in the game's font (DejaVu Sans, regular or bold), with a rich-text
// subset: <color=#RGB|#RRGGBB|#RRGGBBAA> and <color #...>, <size=N>, <b>, and their closers. A closer
// ends the innermost open tag of its kind, unclosed tags end with the text, unknown tags print as
// text. The whole text is laid out once; visibleCharacters reveals a prefix without reflow.
#include <string>
#include <vector>

#include "engine/gfx/RichText.h"  // RichRun, ParseRichText: the markup Label reads
#include "engine/ui/Graphic.h"

namespace eng {

struct TextLayout;

class Label : public Graphic {
    ENG_CLASS(Label, Graphic)
public:
    enum class Align : int32_t {
        UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
    };
    Label() { raycastTarget = false; }
    explicit Label(std::string t, float size = 32) : text(std::move(t)), fontSize(size) { raycastTarget = false; }

    const std::string& Text() const { return text; }
    void SetText(const std::string& t) { if (t != text) { text = t; MarkChanged(); } }
    float FontSize() const { return fontSize; }
    void SetFontSize(float s) { if (s != fontSize) { fontSize = s; MarkChanged(); } }
    bool Bold() const { return bold; }
    void SetBold(bool b) { if (b != bold) { bold = b; MarkChanged(); } }
    Align Alignment() const { return align; }
    void SetAlignment(Align a) { if (a != align) { align = a; MarkChanged(); } }
    bool Wrap() const { return wrap; }
    void SetWrap(bool w) { if (w != wrap) { wrap = w; MarkChanged(); } }
    bool RichText() const { return richText; }
    void SetRichText(bool r) { if (r != richText) { richText = r; MarkChanged(); } }
    // Shrinks the font (down to minFontSize) until the text fits the rect.
    bool autoSize = false;
    float minFontSize = 18;
    float lineSpacing = 1.0f;     // multiple of the font's line height
    Color outlineColor = Color::Clear();  // drawn when alpha > 0
    float outlineWidth = 0;       // reference pixels

    // -1 shows all; otherwise the first n visible characters (tags do not count).
    int VisibleCharacters() const { return visibleCharacters; }
    void SetVisibleCharacters(int n) { if (n != visibleCharacters) { visibleCharacters = n; MarkChanged(); } }
    // Number of visible characters of the text (UTF-8 code points outside tags).
    int CharacterCount() const;
    // The text without tags.
    std::string PlainText() const;
    // Size the text needs at its font size (unwrapped unless wrap is on, then at the rect's width).
    Vec2 PreferredSize() const;
    // The laid-out text in the node's rect (pixels at Screen::scale, y down from the rect's top-left).
    // The same layout is drawn whatever visibleCharacters is.
    TextLayout Layout() const;
    TextLayout LayoutInBox(float width, float height) const;  // reference pixels

    void EmitDraw(DrawEmitter& out) const override;

private:
    std::string text;
    float fontSize = 32;
    bool bold = false;
    Align align = Align::MiddleCenter;
    bool wrap = true;
    bool richText = true;
    int visibleCharacters = -1;
};

}  // namespace eng
