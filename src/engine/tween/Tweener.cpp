// Tweener evaluation: reading and writing the tweened property, and the punch and shake curves.
#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/tween/TweenCore.h"

namespace eng::tweening {

namespace {

// The live node behind a built-in property (null once destroyed).
Object* Live(const Tweener& tw) { return tw.target.Get(); }

void Put2(float* v, Vec2 p) { v[0] = p.x; v[1] = p.y; }
Vec2 Get2(const float* v) { return {v[0], v[1]}; }

// Returns false only when the target has been destroyed. A custom tween without a getter still
// succeeds and leaves out untouched, so in TweenerStart its start value is the zeros already in
// the buffer.
bool Read(Tweener& tw, float* out) {
    if (tw.prop == Prop::Custom) {
        // A custom tween may have no target at all; only one that was set and has since died
        // counts as a failure.
        if (tw.target.IsSet() && !tw.target.Get()) return false;
        if (tw.get) tw.get(out);
        return true;
    }
    Object* o = Live(tw);
    if (!o) return false;
    switch (tw.prop) {
        case Prop::AnchorPos: Put2(out, static_cast<Node*>(o)->AnchoredPosition()); break;
        case Prop::WorldPos: Put2(out, static_cast<Node*>(o)->WorldPosition()); break;
        case Prop::LocalPos: Put2(out, static_cast<Node*>(o)->LocalPosition()); break;
        case Prop::Scale: Put2(out, static_cast<Node*>(o)->LocalScale()); break;
        case Prop::Rotation: out[0] = static_cast<Node*>(o)->Rotation(); break;
        case Prop::Size: Put2(out, static_cast<Node*>(o)->SizeDelta()); break;
        case Prop::Custom: break;
    }
    return true;
}

void Write(Tweener& tw, const float* v) {
    if (tw.prop == Prop::Custom) {
        if (tw.target.IsSet() && !tw.target.Get()) return;
        if (!tw.set) return;
        if (tw.roundToInt) {
            float r[4];
            // Rounds into a copy, so the setter gets whole numbers while from and change keep
            // their fractions for later frames. The buffer holds four channels at most.
            for (int i = 0; i < tw.channels; ++i) r[i] = static_cast<float>(Mathf::RoundHalfEven(v[i]));
            tw.set(r);
        } else {
            tw.set(v);
        }
        return;
    }
    Object* o = Live(tw);
    if (!o) return;
    switch (tw.prop) {
        case Prop::AnchorPos: static_cast<Node*>(o)->SetAnchoredPosition(Get2(v)); break;
        case Prop::WorldPos: static_cast<Node*>(o)->SetWorldPosition(Get2(v)); break;
        case Prop::LocalPos: static_cast<Node*>(o)->SetLocalPosition(Get2(v)); break;
        case Prop::Scale: static_cast<Node*>(o)->SetLocalScale(Get2(v)); break;
        case Prop::Rotation: static_cast<Node*>(o)->SetRotation(v[0]); break;
        case Prop::Size: static_cast<Node*>(o)->SetSizeDelta(Get2(v)); break;
        case Prop::Custom: break;
    }
}

// Shake offset at eased progress e: straight lines between the waypoints.
Vec2 ShakeOffset(const Tweener& tw, float e) {
    const size_t n = tw.waypoints.size();
    // Fewer than two points form no line, and the unsigned n - 2 below would wrap around.
    if (n < 2 || e <= 0 || e >= 1) return {0, 0};
    const float pos = e * static_cast<float>(n - 1);
    // Just below e = 1, float rounding can lift pos to n - 1; the cap keeps i + 1 inside the
    // array. With 5 waypoints and e = 0.6, pos is 2.4: 0.4 of the way from point 2 to point 3.
    const size_t i = std::min(static_cast<size_t>(pos), n - 2);
    const float u = pos - static_cast<float>(i);
    return Vec2::Lerp(tw.waypoints[i], tw.waypoints[i + 1], u);
}

}  // namespace

// Splits progress into equal half waves that alternate in sign and shrink by 1 - e, with
// elasticity scaling the backward ones. For 4 swings, elasticity 0.5 and e = 0.375, phase is 1.5,
// so the second wave is at its peak: 1 * -0.5 * 0.625 = -0.3125.
float PunchCurve(float e, int swings, float elasticity) {
    if (e <= 0 || e >= 1) return 0;
    const float phase = e * static_cast<float>(std::max(1, swings));
    const float k = std::floor(phase);
    const float wave = std::sin(Mathf::PI * (phase - k));  // one half oscillation, 0 at both ends
    const bool back = static_cast<int64_t>(k) % 2 == 1;
    const float side = back ? -Mathf::Clamp01(elasticity) : 1.f;
    return wave * side * (1 - e);
}

// Captures the start value and the distance to travel. From 4 to an absolute 10 the change is 6; a
// relative 10 keeps 10 as the change. On failure started stays false, so the next TweenerApply
// tries again.
bool TweenerStart(Tweener& tw) {
    float cur[4]{};
    if (!Read(tw, cur)) return false;
    for (int i = 0; i < tw.channels; ++i) {
        tw.from[i] = cur[i];
        if (tw.motion != Motion::Lerp) tw.change[i] = 0;
        else tw.change[i] = tw.relative ? tw.endValue[i] : tw.endValue[i] - cur[i];
    }
    tw.started = true;
    return true;
}

void TweenerApply(Tweener& tw, float t, int64_t cycle) {
    if (!tw.started && !TweenerStart(tw)) return;
    const float e = EaseEvaluate(tw.ease, t);
    const float k = static_cast<float>(cycle);
    float v[4];
    switch (tw.motion) {
        case Motion::Lerp:
            for (int i = 0; i < tw.channels; ++i) {
                // Land exactly on the end value rather than start + (end - start).
                if (e >= 1) v[i] = (tw.relative ? tw.from[i] + tw.endValue[i] : tw.endValue[i]) + tw.change[i] * k;
                else v[i] = tw.from[i] + tw.change[i] * (k + e);
            }
            break;
        case Motion::Punch: {
            const float p = PunchCurve(e, tw.swings, tw.elasticity);
            // The curve is 0 at both ends, so the property finishes back on its captured start
            // value.
            v[0] = tw.from[0] + tw.amount.x * p;
            if (tw.channels > 1) v[1] = tw.from[1] + tw.amount.y * p;
            break;
        }
        case Motion::Shake: {
            const Vec2 o = ShakeOffset(tw, e);
            v[0] = tw.from[0] + tw.amount.x * o.x;
            if (tw.channels > 1) v[1] = tw.from[1] + tw.amount.y * o.y;
            break;
        }
    }
    Write(tw, v);
}

// Fills the waypoints that ShakeOffset walks: unit directions, scaled later by amount. Vibrato is
// points per second, so 10 over 0.5 seconds gives 5 segments and 6 points. The first and last stay
// zero, and the minimum of two segments leaves at least one point off centre.
void TweenerBuildShake(Tweener& tw, float duration, int vibrato, float randomness, bool fadeOut) {
    const int segments = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * std::max(0.f, duration))));
    tw.waypoints.assign(static_cast<size_t>(segments) + 1, Vec2{0, 0});
    const float spread = Mathf::Clamp(randomness, 0.f, 180.f);
    float angle = Random::Float(0.f, 360.f);
    for (int i = 1; i < segments; ++i) {
        // Each point lies roughly opposite the one before. A spread of 0 keeps the shake on a
        // single line, while 180 allows any direction.
        if (i > 1) angle += 180.f + Random::Float(-spread, spread);
        // With 5 segments the inner points fade through 0.8, 0.6, 0.4 and 0.2.
        const float amp = fadeOut ? static_cast<float>(segments - i) / static_cast<float>(segments) : 1.f;
        const float rad = angle * Mathf::PI / 180.f;
        tw.waypoints[static_cast<size_t>(i)] = {std::cos(rad) * amp, std::sin(rad) * amp};
    }
}

}  // namespace eng::tweening
