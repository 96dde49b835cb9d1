/*
 * Builds the UI tweens by handing Property a widget, a count of float channels, the end values and
 * a pair of lambdas. One lambda copies the widget's present look into the float array, the other
 * writes an array back to the widget.
 */
#include "engine/ui/WidgetTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace eng::Tw {

// The accessors run only while the widget is alive: the tween checks its owner before each call.

Tween Fade(Graphic* graphic, float alpha, float duration) {
    return Property(
        graphic, 1, &alpha, duration, [graphic](float* v) { v[0] = graphic->Alpha(); },
        [graphic](const float* v) { graphic->SetAlpha(v[0]); }, "Fade");
}

// The type is spelled ::eng::Color because plain Color names this function inside Tw. The end
// values, the reader and the writer must keep the same r, g, b, a order.
Tween Color(Graphic* graphic, ::eng::Color to, float duration) {
    const float end[4] = {to.r, to.g, to.b, to.a};
    return Property(
        graphic, 4, end, duration,
        [graphic](float* v) {
            const ::eng::Color c = graphic->Colour();
            v[0] = c.r; v[1] = c.g; v[2] = c.b; v[3] = c.a;
        },
        [graphic](const float* v) { graphic->SetColor({v[0], v[1], v[2], v[3]}); }, "Color");
}

Tween Fade(CanvasGroup* group, float alpha, float duration) {
    return Property(
        group, 1, &alpha, duration, [group](float* v) { v[0] = group->Alpha(); },
        [group](const float* v) { group->SetAlpha(v[0]); }, "Fade");
}

Tween Fill(Image* image, float amount, float duration) {
    return Property(
        image, 1, &amount, duration, [image](float* v) { v[0] = image->FillAmount(); },
        [image](const float* v) { image->SetFillAmount(v[0]); }, "Fill");
}

}  // namespace eng::Tw
