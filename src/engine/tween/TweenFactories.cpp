// The Tw factories: each builds one core holding one tweener (or a small sequence).
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenCore.h"

namespace eng::Tw {

using namespace tweening;

namespace {

float Seconds(float v) { return v > 0 ? v : 0.f; }  // also drops NaN

// False when there is nothing to tween: null (a mistake, so it is logged) or already destroyed.
bool Usable(const Object* target, const char* what) {
    if (!target) {
        LOG_WARN("Tw::" << what << ": the target is null; nothing to tween");
        return false;
    }
    return !target->IsDestroyed();
}

// One tweener over `duration` seconds, bound to target (and to the node of a component target).
Tween Single(const Object* target, const Node* node, float duration, Tweener&& tw) {
    TweenCore* c = CreateCore(false);
    c->target = Ref<Object>(target);
    if (node) c->targetNode = Ref<Object>(node);
    tw.target = Ref<Object>(target);
    c->tweeners.push_back(std::move(tw));
    const float d = Seconds(duration);
    c->items.push_back({TweenItem::Kind::Tweener, 0, d, 0});
    c->duration = d;
    return Tween(c->slot, c->generation);
}

Tweener Lerp(Prop prop, int channels, const float* end) {
    Tweener tw;
    tw.prop = prop;
    tw.channels = channels;
    for (int i = 0; i < channels; ++i) tw.endValue[i] = end[i];
    return tw;
}

Tween NodeLerp(Node* node, Prop prop, Vec2 to, float duration, const char* what) {
    if (!Usable(node, what)) return {};
    const float end[2] = {to.x, to.y};
    return Single(node, nullptr, duration, Lerp(prop, 2, end));
}

Tween NodeLerp1(Node* node, Prop prop, float to, float duration, const char* what) {
    if (!Usable(node, what)) return {};
    return Single(node, nullptr, duration, Lerp(prop, 1, &to));
}

int Swings(int vibrato, float duration) {
    return std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * Seconds(duration))));
}

Tween Punch(Node* node, Prop prop, int channels, Vec2 punch, float duration, int vibrato, float elasticity, const char* what) {
    if (!Usable(node, what)) return {};
    Tweener tw;
    tw.prop = prop;
    tw.motion = Motion::Punch;
    tw.ease = Ease::Linear;
    tw.channels = channels;
    tw.amount = punch;
    tw.swings = Swings(vibrato, duration);
    tw.elasticity = elasticity;
    return Single(node, nullptr, duration, std::move(tw));
}

Tween Shake(Node* node, Prop prop, int channels, Vec2 strength, float duration, int vibrato, float randomness,
            bool fadeOut, const char* what) {
    if (!Usable(node, what)) return {};
    Tweener tw;
    tw.prop = prop;
    tw.motion = Motion::Shake;
    tw.ease = Ease::Linear;
    tw.channels = channels;
    tw.amount = strength;
    TweenerBuildShake(tw, Seconds(duration), vibrato, randomness, fadeOut);
    return Single(node, nullptr, duration, std::move(tw));
}

// A getter/setter tween; owner (optional) guards both.
Tween Custom(const Object* owner, int channels, const float* end, float duration, bool roundToInt,
             std::function<void(float*)> get, std::function<void(const float*)> set) {
    if (owner && owner->IsDestroyed()) return {};
    Tweener tw = Lerp(Prop::Custom, channels, end);
    tw.roundToInt = roundToInt;
    tw.get = std::move(get);
    tw.set = std::move(set);
    return Single(owner, nullptr, duration, std::move(tw));
}

bool HasBoth(bool getter, bool setter) {
    if (getter && setter) return true;
    LOG_WARN("Tw::To: needs both a getter and a setter; nothing to tween");
    return false;
}

}  // namespace

Sequence NewSequence() {
    TweenCore* c = CreateCore(true);
    return Sequence(c->slot, c->generation);
}

Tween AnchorPos(Node* node, Vec2 to, float duration) { return NodeLerp(node, Prop::AnchorPos, to, duration, "AnchorPos"); }
Tween Move(Node* node, Vec2 worldTo, float duration) { return NodeLerp(node, Prop::WorldPos, worldTo, duration, "Move"); }
Tween LocalMove(Node* node, Vec2 to, float duration) { return NodeLerp(node, Prop::LocalPos, to, duration, "LocalMove"); }
Tween Scale(Node* node, Vec2 to, float duration) { return NodeLerp(node, Prop::Scale, to, duration, "Scale"); }
Tween Scale(Node* node, float to, float duration) { return NodeLerp(node, Prop::Scale, {to, to}, duration, "Scale"); }
Tween Rotate(Node* node, float degrees, float duration) { return NodeLerp1(node, Prop::Rotation, degrees, duration, "Rotate"); }
Tween Size(Node* node, Vec2 sizeDelta, float duration) { return NodeLerp(node, Prop::Size, sizeDelta, duration, "Size"); }

Tween Property(Object* owner, int channels, const float* endValue, float duration, PropertyGetter getter,
               PropertySetter setter, const char* what) {
    if (!what) what = "Property";
    if (!Usable(owner, what)) return {};
    if (channels < 1 || channels > 4 || !endValue || !getter || !setter) {
        LOG_WARN("Tw::" << what << ": needs 1 to 4 values, an end value, a getter and a setter; nothing to tween");
        return {};
    }
    Tweener tw = Lerp(Prop::Custom, channels, endValue);
    tw.get = std::move(getter);
    tw.set = std::move(setter);
    const auto* comp = dynamic_cast<const Component*>(owner);
    return Single(owner, comp ? comp->GetNode() : nullptr, duration, std::move(tw));
}

Tween PunchPosition(Node* node, Vec2 punch, float duration, int vibrato, float elasticity) {
    return Punch(node, Prop::AnchorPos, 2, punch, duration, vibrato, elasticity, "PunchPosition");
}
Tween PunchScale(Node* node, Vec2 punch, float duration, int vibrato, float elasticity) {
    return Punch(node, Prop::Scale, 2, punch, duration, vibrato, elasticity, "PunchScale");
}
Tween PunchRotation(Node* node, float punch, float duration, int vibrato, float elasticity) {
    return Punch(node, Prop::Rotation, 1, {punch, 0}, duration, vibrato, elasticity, "PunchRotation");
}

Tween ShakePosition(Node* node, Vec2 strength, float duration, int vibrato, float randomness, bool fadeOut) {
    return Shake(node, Prop::AnchorPos, 2, strength, duration, vibrato, randomness, fadeOut, "ShakePosition");
}
Tween ShakePosition(Node* node, float strength, float duration, int vibrato, float randomness, bool fadeOut) {
    return ShakePosition(node, Vec2{strength, strength}, duration, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Node* node, Vec2 strength, float duration, int vibrato, float randomness, bool fadeOut) {
    return Shake(node, Prop::Scale, 2, strength, duration, vibrato, randomness, fadeOut, "ShakeScale");
}
Tween ShakeScale(Node* node, float strength, float duration, int vibrato, float randomness, bool fadeOut) {
    return ShakeScale(node, Vec2{strength, strength}, duration, vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Node* node, float strength, float duration, int vibrato, float randomness, bool fadeOut) {
    return Shake(node, Prop::Rotation, 1, {strength, 0}, duration, vibrato, randomness, fadeOut, "ShakeRotation");
}

Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration, const Object* owner) {
    if (!HasBoth(bool(getter), bool(setter))) return {};
    return Custom(owner, 1, &endValue, duration, false,
                  [g = std::move(getter)](float* v) { v[0] = g(); },
                  [s = std::move(setter)](const float* v) { s(v[0]); });
}

Tween To(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration, const Object* owner) {
    if (!HasBoth(bool(getter), bool(setter))) return {};
    const float end = static_cast<float>(endValue);
    return Custom(owner, 1, &end, duration, true,
                  [g = std::move(getter)](float* v) { v[0] = static_cast<float>(g()); },
                  [s = std::move(setter)](const float* v) { s(static_cast<int>(v[0])); });
}

Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 endValue, float duration, const Object* owner) {
    if (!HasBoth(bool(getter), bool(setter))) return {};
    const float end[2] = {endValue.x, endValue.y};
    return Custom(owner, 2, end, duration, false,
                  [g = std::move(getter)](float* v) { const Vec2 p = g(); v[0] = p.x; v[1] = p.y; },
                  [s = std::move(setter)](const float* v) { s({v[0], v[1]}); });
}

Tween To(std::function<::eng::Color()> getter, std::function<void(::eng::Color)> setter, ::eng::Color endValue,
         float duration, const Object* owner) {
    if (!HasBoth(bool(getter), bool(setter))) return {};
    const float end[4] = {endValue.r, endValue.g, endValue.b, endValue.a};
    return Custom(owner, 4, end, duration, false,
                  [g = std::move(getter)](float* v) { const ::eng::Color c = g(); v[0] = c.r; v[1] = c.g; v[2] = c.b; v[3] = c.a; },
                  [s = std::move(setter)](const float* v) { s({v[0], v[1], v[2], v[3]}); });
}

Sequence DelayedCall(float seconds, std::function<void()> fn, bool unscaled) {
    Sequence s = NewSequence();
    s.AppendInterval(seconds).AppendCallback(std::move(fn)).SetUnscaled(unscaled);
    return s;
}

int Kill(const Object* target, bool complete) {
    const Ref<Object> r(target);
    if (!r.IsSet()) return 0;
    return KillWhere([r](const TweenCore& c) { return c.target == r || c.targetNode == r; }, complete);
}

int KillById(int id, bool complete) {
    return KillWhere([id](const TweenCore& c) { return c.hasIntId && c.intId == id; }, complete);
}

int KillById(const std::string& id, bool complete) {
    if (id.empty()) return 0;
    return KillWhere([&id](const TweenCore& c) { return c.stringId == id; }, complete);
}

int KillAll(bool complete) {
    return KillWhere([](const TweenCore&) { return true; }, complete);
}

bool IsTweening(const Object* target) {
    const Ref<Object> r(target);
    if (!r.IsSet()) return false;
    return AnyWhere([r](const TweenCore& c) { return c.target == r || c.targetNode == r; });
}

}  // namespace eng::Tw
