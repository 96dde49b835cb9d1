#pragma once
// Tweens: timed changes of a value, played by the TweenManager once per frame (after routines,
// before LateUpdate).
//
// Factories are free functions in namespace eng::Tw and return a light handle; the manager owns
// the tween and it starts playing by itself on the next TweenManager::Update:
//
//     Tw::AnchorPos(node, {0, 200}, 0.25f).SetEase(Ease::OutBack).OnComplete([] { ... });
//     Sequence s = Tw::NewSequence();
//     s.Append(Tw::Scale(node, 1.2f, 0.1f)).Join(Tw::Fade(image, 1, 0.1f))
//      .AppendInterval(0.5f).Append(Tw::Scale(node, 1.f, 0.1f)).AppendCallback(fn);
//     (Tw::Fade, Tw::Color and Tw::Fill of the UI widgets are in engine/ui/WidgetTweens.h.)
//     Tw::DelayedCall(0.5f, fn);
//     Tw::Kill(node);
//
// Rules worth knowing:
// - Times are seconds. Tweens run on scaled time unless SetUnscaled(true).
// - The default ease is OutQuad (Linear for punch and shake, whose curve carries its own shape).
//   On a sequence SetEase remaps its whole timeline (default Linear); its tweens keep their own.
// - A tweener takes its start value (and resolves a relative end value) when its step starts,
//   not when it is built.
// - A handle to a finished or killed tween is safe to keep: every call on it does nothing.
// - Tweens bound to a node or component (every factory below; To() with an owner; SetTarget) stop
//   quietly, without callbacks, once it is destroyed.
// - A tween put into a sequence belongs to it: it plays, pauses and dies with the sequence.
// - Anything may be created, killed or completed from inside a callback; new tweens start
//   advancing on the next Update.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Types.h"
#include "engine/tween/Ease.h"

namespace eng {

class Object;
class Node;

// How a tween with several loops repeats (shared by tweens and sequences, like Ease).
enum class LoopType : int32_t {
    Restart = 0,      // every loop plays from the start
    Yoyo = 1,         // every other loop plays backwards
    Incremental = 2,  // every loop goes on from where the last one ended
};

// What every handle can do; the fluent setters live in TweenHandle.
class TweenBase {
public:
    using LoopType = ::eng::LoopType;  // also spelled Tween::LoopType

    TweenBase() = default;
    bool IsActive() const;   // not finished and not killed
    bool IsPlaying() const;  // active and not paused (true while it waits out its delay)
    bool IsNested() const;   // owned by a sequence
    // Seconds, delay excluded; infinity with infinite loops.
    float Duration(bool includeLoops = true) const;
    // Seconds played, delay excluded; within the current loop when includeLoops is false.
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;
    // Finishes at once: every value lands on its end, callbacks run, then the tween is killed.
    // Infinite loops finish at the end of the current loop.
    void Complete();
    // Stops the tween; with complete, Complete() first. Runs OnKill.
    void Kill(bool complete = false);

    bool operator==(const TweenBase& o) const { return slot == o.slot && gen == o.gen; }
    bool operator!=(const TweenBase& o) const { return !(*this == o); }
    uint32_t RawSlot() const { return slot; }
    uint32_t RawGeneration() const { return gen; }

protected:
    TweenBase(uint32_t slot_, uint32_t gen_) : slot(slot_), gen(gen_) {}
    void DoSetEase(Ease e) const;
    void DoSetDelay(float seconds) const;
    void DoSetLoops(int count, LoopType type) const;
    void DoSetUnscaled(bool on) const;
    void DoSetRelative(bool on) const;
    void DoSetId(int id) const;
    void DoSetId(const std::string& id) const;
    void DoSetTarget(const Object* target) const;
    void DoSetPaused(bool paused) const;
    enum class Hook : int32_t { Start = 0, Update = 1, StepComplete = 2, Complete = 3, Kill = 4 };
    void DoSetHook(Hook hook, std::function<void()> fn) const;

    uint32_t slot = 0;
    uint32_t gen = 0;  // 0 = names nothing
};

template <class Self>
class TweenHandle : public TweenBase {
public:
    using TweenBase::TweenBase;
    Self& SetEase(Ease e) { DoSetEase(e); return Me(); }
    // Seconds before it starts (before its start values are taken). Only before it has begun.
    Self& SetDelay(float seconds) { DoSetDelay(seconds); return Me(); }
    // count plays in all; -1 = forever. Only before it has begun.
    Self& SetLoops(int count, LoopType type = LoopType::Restart) { DoSetLoops(count, type); return Me(); }
    // Real time: keeps running while Time::timeScale is 0.
    Self& SetUnscaled(bool on = true) { DoSetUnscaled(on); return Me(); }
    // The end value is an offset from the start value.
    Self& SetRelative(bool on = true) { DoSetRelative(on); return Me(); }
    Self& SetId(int id) { DoSetId(id); return Me(); }
    Self& SetId(const std::string& id) { DoSetId(id); return Me(); }
    // Binds the tween to an object: Tw::Kill(target) finds it and it dies quietly with the object.
    Self& SetTarget(const Object* target) { DoSetTarget(target); return Me(); }
    Self& OnStart(std::function<void()> fn) { DoSetHook(Hook::Start, std::move(fn)); return Me(); }  // after the delay
    Self& OnUpdate(std::function<void()> fn) { DoSetHook(Hook::Update, std::move(fn)); return Me(); }  // every frame it moves
    Self& OnStepComplete(std::function<void()> fn) { DoSetHook(Hook::StepComplete, std::move(fn)); return Me(); }  // every loop
    Self& OnComplete(std::function<void()> fn) { DoSetHook(Hook::Complete, std::move(fn)); return Me(); }
    Self& OnKill(std::function<void()> fn) { DoSetHook(Hook::Kill, std::move(fn)); return Me(); }  // killed or completed
    Self& Pause() { DoSetPaused(true); return Me(); }
    Self& Play() { DoSetPaused(false); return Me(); }

private:
    Self& Me() { return static_cast<Self&>(*this); }
};

class Tween : public TweenHandle<Tween> {
public:
    Tween() = default;
    Tween(uint32_t slot_, uint32_t gen_) : TweenHandle(slot_, gen_) {}  // engine internal
};

// A timeline of steps. Append puts a tween after everything so far (a new step), Join runs it with
// the last appended step, Insert places it at an absolute time. Building is only possible before
// the sequence begins playing.
class Sequence : public TweenHandle<Sequence> {
public:
    Sequence() = default;
    Sequence(uint32_t slot_, uint32_t gen_) : TweenHandle(slot_, gen_) {}  // engine internal

    Sequence& Append(const TweenBase& t);
    Sequence& Join(const TweenBase& t);
    Sequence& Insert(float time, const TweenBase& t);  // seconds from the start
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);           // shifts everything so far later
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float time, std::function<void()> fn);

    operator Tween() const { return Tween(slot, gen); }  // NOLINT: a sequence is a tween
};

// Factories. Every one returns an inactive handle when its target is null or destroyed.
namespace Tw {

Sequence NewSequence();

// Node transform.
Tween AnchorPos(Node* node, Vec2 to, float duration);
Tween Move(Node* node, Vec2 worldTo, float duration);
Tween LocalMove(Node* node, Vec2 to, float duration);
Tween Scale(Node* node, Vec2 to, float duration);
Tween Scale(Node* node, float to, float duration);
Tween Rotate(Node* node, float degrees, float duration);
Tween Size(Node* node, Vec2 sizeDelta, float duration);

// A property of `channels` floats (1 to 4) of an owner, read by getter and written by setter.
// Bound like the node factories: it dies quietly with the owner (neither accessor is called once
// it is destroyed), and Kill(owner) finds it, as does Kill(node) for a component owner. The start
// value is read when its step starts. `what` names the caller in warnings. The layers above build
// their own tweens on it (engine/ui/WidgetTweens.h).
using PropertyGetter = std::function<void(float* out)>;
using PropertySetter = std::function<void(const float* value)>;
Tween Property(Object* owner, int channels, const float* endValue, float duration, PropertyGetter getter,
               PropertySetter setter, const char* what = "Property");

// Punch: swings around the start value, decaying, and ends exactly on it. vibrato is swings per
// second (at least two in all); elasticity 0..1 is how far it swings back past the start.
Tween PunchPosition(Node* node, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Node* node, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchRotation(Node* node, float punch, float duration, int vibrato = 10, float elasticity = 1);

// Shake: random offsets (eng::Random) up to strength, ending exactly on the start value. vibrato is
// direction changes per second, randomness how far (degrees) each change may turn from straight back,
// fadeOut makes the strength decay to zero.
Tween ShakePosition(Node* node, Vec2 strength, float duration, int vibrato = 10, float randomness = 90, bool fadeOut = true);
Tween ShakePosition(Node* node, float strength, float duration, int vibrato = 10, float randomness = 90, bool fadeOut = true);
Tween ShakeScale(Node* node, Vec2 strength, float duration, int vibrato = 10, float randomness = 90, bool fadeOut = true);
Tween ShakeScale(Node* node, float strength, float duration, int vibrato = 10, float randomness = 90, bool fadeOut = true);
Tween ShakeRotation(Node* node, float strength, float duration, int vibrato = 10, float randomness = 90, bool fadeOut = true);

// Any value through a getter and a setter. With an owner, neither is called once it is destroyed
// (and the tween dies with it). Int tweens hand the setter rounded values.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration, const Object* owner = nullptr);
Tween To(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration, const Object* owner = nullptr);
Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 endValue, float duration, const Object* owner = nullptr);
Tween To(std::function<::eng::Color()> getter, std::function<void(::eng::Color)> setter, ::eng::Color endValue, float duration, const Object* owner = nullptr);

// A sequence of an interval and a call. Even 0 s fires on the next TweenManager::Update, never at once.
Sequence DelayedCall(float seconds, std::function<void()> fn, bool unscaled = false);

// Kill every top-level tween bound to target (or to a component of the node target); returns how many.
int Kill(const Object* target, bool complete = false);
int KillById(int id, bool complete = false);
int KillById(const std::string& id, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const Object* target);

}  // namespace Tw
}  // namespace eng
