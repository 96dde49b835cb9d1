/*
 * Plays one text at a time above a world position, lifting and fading its label. The show methods
 * choose text and colour and hand over to Animate, which marks the object busy until the fade
 * ends. Calls made while it is busy are dropped, so a caller should pick a free one first.
 */
#include "ui/FloaterText.h"

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetTweens.h"
#include "ui/CommonUtilities.h"
#include "ui/UIThemeData.h"

using namespace eng;

void FloaterText::Awake() { GetNode()->SetActive(false); }

void FloaterText::ShowNumber(int64_t number, Vec3 pos, bool isColored, const std::string& formatter) {
    if (!free) return;
    const UIThemeData& theme = UIThemeData::Current();
    std::string text = CommonUtilities::FormatText(formatter.empty() ? "{0}" : formatter, std::to_string(number));
    Color c = theme.clrNormal;
    if (isColored) {
        if (number > 0) {
            // The sign goes in front of the formatted text: 5 with "{0} pts" becomes "+5 pts". A
            // negative number already carries its minus.
            text = "+" + text;
            c = theme.clrPositive;
        } else {
            c = theme.clrNegative;
        }
    }
    Animate(text, c, pos);
}

void FloaterText::ShowText(const std::string& text, Vec3 pos) {
    if (!free) return;
    Animate(text, UIThemeData::Current().clrNormal, pos);
}

void FloaterText::ShowText(const std::string& text, Color textColor, Vec3 pos) {
    if (!free) return;
    Animate(text, textColor, pos);
}

void FloaterText::Animate(const std::string& text, Color color, Vec3 pos) {
    free = false;
    Node* self = GetNode();
    Node* parent = self->Parent();
    self->SetAnchoredPosition(CommonUtilities::WorldToCanvasPosition(parent, pos));
    self->SetActive(true);
    Label* l = textNode.Get();
    // Without a label no tween would ever release the object, so it is freed here.
    if (!l) {
        free = true;
        self->SetActive(false);
        return;
    }
    l->SetText(text);
    l->SetColor(color.WithAlpha(1));
    Node* ln = l->GetNode();
    ln->SetAnchoredPosition({0, 50});
    Ref<FloaterText> me(this);
    Tw::AnchorPos(ln, {0, 100}, duration).SetEase(Ease::Linear);
    // Both tweens share one duration, so the end of the fade also ends the rise.
    Tw::Fade(l, 0, duration).SetEase(Ease::Linear).OnComplete([me] {
        if (FloaterText* f = me.Get()) {
            f->GetNode()->SetActive(false);
            f->free = true;
        }
    });
}
