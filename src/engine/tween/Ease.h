#pragma once
// Easing curves: pure functions on [0, 1] that remap a tween's progress. Every curve returns exactly
// 0 at t <= 0 and exactly 1 at t >= 1; back and elastic overshoot in between.
#include <cstdint>

namespace eng {

enum class Ease : int32_t {
    Linear = 0,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Eased progress for t (clamped to [0, 1]).
float EaseEvaluate(Ease ease, float t);
// Name as written in the enum ("OutBack"); "?" for values outside it.
const char* EaseName(Ease ease);

}  // namespace eng
