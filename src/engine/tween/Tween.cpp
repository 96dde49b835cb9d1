// Handles: every call resolves the tween first, so a handle to a finished or killed tween is a no-op.
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenCore.h"

namespace eng {

using namespace tweening;

namespace {
// The tween behind a handle while it is alive.
TweenCore* Live(uint32_t slot, uint32_t gen) {
    TweenCore* c = Resolve(slot, gen);
    // Resolve can still return a core already marked killed; treating it as gone makes later calls
    // on the handle do nothing.
    return c && !c->killed ? c : nullptr;
}
}  // namespace

bool TweenBase::IsActive() const { return Live(slot, gen) != nullptr; }

bool TweenBase::IsPlaying() const {
    const TweenCore* c = Live(slot, gen);
    return c && !c->paused;
}

bool TweenBase::IsNested() const {
    const TweenCore* c = Live(slot, gen);
    return c && c->nested;
}

float TweenBase::Duration(bool includeLoops) const {
    const TweenCore* c = Live(slot, gen);
    if (!c) return 0;
    // Without loops this is the length of one pass.
    return includeLoops ? static_cast<float>(TotalDuration(*c)) : c->duration;
}

float TweenBase::Elapsed(bool includeLoops) const {
    const TweenCore* c = Live(slot, gen);
    if (!c) return 0;
    if (includeLoops) return static_cast<float>(c->position);
    // Time within the current loop: with duration 2, position 5 and loop index 2, the result is 1.
    // The subtraction runs in double and is narrowed last, so a long-running tween loses less
    // precision.
    return static_cast<float>(c->position - static_cast<double>(LoopIndexAt(*c, c->position)) * c->duration);
}

int TweenBase::CompletedLoops() const {
    const TweenCore* c = Live(slot, gen);
    // A zero-length tween has no position to divide, so it counts as one loop once it has begun. A
    // dead handle gives 0.
    if (!c || !(c->duration > 0)) return c && c->begun ? 1 : 0;
    return static_cast<int>(std::floor(c->position / c->duration));
}

void TweenBase::Complete() { if (TweenCore* c = Live(slot, gen)) CompleteCore(*c); }
void TweenBase::Kill(bool complete) { if (TweenCore* c = Live(slot, gen)) KillCore(*c, complete); }

void TweenBase::DoSetEase(Ease e) const {
    TweenCore* c = Live(slot, gen);
    if (!c) return;
    // A sequence has one ease of its own, while a plain tween keeps the ease on each of its
    // tweeners. Setting it on a sequence leaves its children's eases alone.
    if (c->isSequence) c->ease = e;
    else for (Tweener& tw : c->tweeners) tw.ease = e;
}

void TweenBase::DoSetDelay(float seconds) const {
    TweenCore* c = Live(slot, gen);
    if (!c) return;
    // The delay and the loop count are fixed once the tween has begun or been nested; a late call
    // warns and changes nothing.
    if (c->begun || c->nested) {
        LOG_WARN("Tween: SetDelay comes before the tween starts and before it joins a sequence; ignored");
        return;
    }
    // Negative and NaN delays both fail the comparison and become 0.
    c->delay = seconds > 0 ? seconds : 0.f;
}

void TweenBase::DoSetLoops(int count, LoopType type) const {
    TweenCore* c = Live(slot, gen);
    if (!c) return;
    if (c->begun || c->nested) {
        LOG_WARN("Tween: SetLoops comes before the tween starts and before it joins a sequence; ignored");
        return;
    }
    // Any negative count is stored as -1 and 0 is raised to 1, so -5 becomes -1 and 0 plays once.
    c->loops = count < 0 ? -1 : std::max(1, count);
    c->loopType = type;
}

void TweenBase::DoSetUnscaled(bool on) const { if (TweenCore* c = Live(slot, gen)) c->unscaled = on; }

void TweenBase::DoSetRelative(bool on) const {
    TweenCore* c = Live(slot, gen);
    if (!c) return;
    for (Tweener& tw : c->tweeners)
        if (!tw.started) tw.relative = on;
}

void TweenBase::DoSetId(int id) const {
    // The flag tells an id of 0 apart from no id.
    if (TweenCore* c = Live(slot, gen)) { c->intId = id; c->hasIntId = true; }
}

void TweenBase::DoSetId(const std::string& id) const { if (TweenCore* c = Live(slot, gen)) c->stringId = id; }

void TweenBase::DoSetTarget(const Object* target) const {
    TweenCore* c = Live(slot, gen);
    if (!c) return;
    c->target = Ref<Object>(target);
    // Cleared first, so that changing from a component to another kind of object, or to null,
    // leaves no old node behind.
    c->targetNode.Reset();
    if (const auto* comp = dynamic_cast<const Component*>(target)) c->targetNode = Ref<Object>(comp->GetNode());
}

void TweenBase::DoSetPaused(bool paused) const {
    TweenCore* c = Live(slot, gen);
    if (!c) return;
    if (c->nested) {
        LOG_WARN("Tween: a tween inside a sequence pauses and plays with its sequence");
        return;
    }
    c->paused = paused;
}

void TweenBase::DoSetHook(Hook hook, std::function<void()> fn) const {
    TweenCore* c = Live(slot, gen);
    if (!c) return;
    // Each hook holds one function: setting it again replaces the earlier one, and an empty
    // function removes it.
    switch (hook) {
        case Hook::Start: c->onStart = std::move(fn); break;
        case Hook::Update: c->onUpdate = std::move(fn); break;
        case Hook::StepComplete: c->onStepComplete = std::move(fn); break;
        case Hook::Complete: c->onComplete = std::move(fn); break;
        case Hook::Kill: c->onKill = std::move(fn); break;
    }
}

// --- Sequence building

namespace {
// The sequence behind a handle while it can still be built.
TweenCore* Buildable(uint32_t slot, uint32_t gen) {
    TweenCore* c = Live(slot, gen);
    if (!c) return nullptr;
    if (!c->isSequence) {
        LOG_WARN("Sequence: this handle names a tween, not a sequence");
        return nullptr;
    }
    // Adding stops once the sequence has begun or has a parent, so its items and duration no
    // longer change through these builder calls.
    if (c->begun || c->nested) {
        LOG_WARN("Sequence: cannot add to a sequence that has started playing or sits inside another");
        return nullptr;
    }
    return c;
}

float NonNegative(float v) { return v > 0 ? v : 0.f; }  // also drops NaN
}  // namespace

Sequence& Sequence::Append(const TweenBase& t) {
    TweenCore* s = Buildable(slot, gen);
    TweenCore* child = Live(t.RawSlot(), t.RawGeneration());
    if (!s || !child) return *this;
    // Read before nesting, so it is the sequence's end without the new child. lastStepStart moves
    // there only if NestCore accepts the child; otherwise a later Join still lines up with the
    // previous step.
    const float at = s->duration;
    if (NestCore(*s, *child, at)) s->lastStepStart = at;
    return *this;
}

Sequence& Sequence::Join(const TweenBase& t) {
    TweenCore* s = Buildable(slot, gen);
    TweenCore* child = Live(t.RawSlot(), t.RawGeneration());
    // Starts with the latest appended step and leaves lastStepStart alone, so several Joins in a
    // row share one start time.
    if (s && child) NestCore(*s, *child, s->lastStepStart);
    return *this;
}

Sequence& Sequence::Insert(float time, const TweenBase& t) {
    TweenCore* s = Buildable(slot, gen);
    TweenCore* child = Live(t.RawSlot(), t.RawGeneration());
    // Placed at an absolute time; lastStepStart stays put, so a following Join still refers to the
    // last appended step.
    if (s && child) NestCore(*s, *child, NonNegative(time));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenCore* s = Buildable(slot, gen)) {
        // The interval counts as a step. With duration 1, adding 0.5 sets lastStepStart to 1 and
        // duration to 1.5, so a Join then starts at 1 and an Append at 1.5.
        s->lastStepStart = s->duration;
        s->duration += NonNegative(seconds);
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    TweenCore* s = Buildable(slot, gen);
    if (!s) return *this;
    const float d = NonNegative(seconds);
    // Everything shifts together: with d = 0.5, items at 0 and 1 move to 0.5 and 1.5.
    // lastStepStart must move too, or a later Join would start too early.
    for (TweenItem& it : s->items) it.start += d;
    s->lastStepStart += d;
    s->duration += d;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    TweenCore* s = Buildable(slot, gen);
    if (!s || !fn) return *this;
    s->lastStepStart = s->duration;
    // The item stores the index its function is about to get in calls, so it must be built before
    // the push_back below. A callback takes no time: duration is unchanged and the next Append
    // starts at the same moment.
    s->items.push_back({TweenItem::Kind::Callback, s->duration, 0, static_cast<uint32_t>(s->calls.size())});
    s->calls.push_back(std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
    TweenCore* s = Buildable(slot, gen);
    if (!s || !fn) return *this;
    const float at = NonNegative(time);
    s->items.push_back({TweenItem::Kind::Callback, at, 0, static_cast<uint32_t>(s->calls.size())});
    s->calls.push_back(std::move(fn));
    // A callback past the end lengthens the sequence to reach it: with duration 2, time 3 makes it
    // 3, while time 1 leaves it at 2.
    s->duration = std::max(s->duration, at);
    return *this;
}

}  // namespace eng
