#pragma once
// Tweens of the UI widgets' looks: a graphic's alpha or colour, a canvas group's alpha and an image's
// fill. Each is a Tw::Property bound to the widget (and to its node: Tw::Kill(node) finds it too),
// so it stops quietly once the widget is destroyed and takes its start value when its step starts.
//
//     Tw::Fade(image, 0, 0.2f).OnComplete([] { ... });
//     Tw::Fade(group, 1, 0.3f).SetUnscaled();
#include "engine/core/Types.h"
#include "engine/tween/Tween.h"

namespace eng {

class Graphic;
class CanvasGroup;
class Image;

namespace Tw {

Tween Fade(Graphic* graphic, float alpha, float duration);
Tween Color(Graphic* graphic, ::eng::Color to, float duration);
Tween Fade(CanvasGroup* group, float alpha, float duration);
Tween Fill(Image* image, float amount, float duration);

}  // namespace Tw
}  // namespace eng
