// The pool of tweens and their playback. Tweens are played from a flat list of slot indices; tweens
// created during a pass wait in `pending` and killed ones are only freed once nothing of ours is on
// the stack, so no list changes while it is walked and no callback ever runs on freed memory.
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenCore.h"

namespace eng {

using namespace tweening;

namespace {



struct Pool {
    std::vector<std::unique_ptr<TweenCore>> slots;  // slot 0 stays empty so a zero handle names nothing
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> active;   // top-level tweens being played, oldest first
    std::vector<uint32_t> pending;  // created since the last Update began; played from the next one
    std::vector<uint32_t> dead;     // killed, freed once nothing runs
    std::vector<uint32_t> freeing;  // scratch for Collect
    int depth = 0;                  // > 0 while a pass (or a callback it runs) is on the stack
    size_t alive = 0;               // top-level tweens neither finished nor killed
    bool dirty = false;             // `active` or `pending` holds entries to drop
};

Pool& P() {
    static Pool p;
    if (p.slots.empty()) p.slots.emplace_back();
    return p;
}

void Collect();

// Held by every entry point that may run callbacks; the last one out frees the dead.
struct Busy {
    Busy() { ++P().depth; }
    ~Busy() { if (--P().depth == 0) Collect(); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

void ClearCore(TweenCore& c) {
    uint32_t gen = c.generation + 1;
    if (gen == 0) gen = 1;
    const uint32_t slot = c.slot;
    // Keep the vectors' storage for the next tween that reuses this slot.
    std::vector<TweenItem> items = std::move(c.items);
    std::vector<Tweener> tweeners = std::move(c.tweeners);
    std::vector<std::function<void()>> calls = std::move(c.calls);
    items.clear();
    tweeners.clear();
    calls.clear();
    c = TweenCore{};
    c.items = std::move(items);
    c.tweeners = std::move(tweeners);
    c.calls = std::move(calls);
    c.slot = slot;
    c.generation = gen;
}

void FreeCore(TweenCore& c) {
    Pool& p = P();
    if (!c.inUse) return;
    c.inUse = false;
    for (const TweenItem& it : c.items)
        if (it.kind == TweenItem::Kind::Child)
            if (TweenCore* ch = CoreAt(it.index)) FreeCore(*ch);
    ClearCore(c);
    p.freeSlots.push_back(c.slot);
}

bool Droppable(uint32_t slot) {
    const TweenCore* c = CoreAt(slot);
    return !c || !c->inUse || c->killed || c->nested;
}

void Compact(std::vector<uint32_t>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), Droppable), list.end());
}

void Collect() {
    Pool& p = P();
    if (p.dead.empty() && !p.dirty) return;
    ++p.depth;  // destructors of captured state may call back into us
    while (!p.dead.empty() || p.dirty) {
        p.dirty = false;
        Compact(p.active);
        Compact(p.pending);
        p.freeing.swap(p.dead);
        for (size_t k = 0; k < p.freeing.size(); ++k)
            if (TweenCore* c = CoreAt(p.freeing[k])) FreeCore(*c);
        p.freeing.clear();
    }
    --p.depth;
}

void MarkKilled(TweenCore& c) {
    if (c.killed) return;
    c.killed = true;
    for (const TweenItem& it : c.items)
        if (it.kind == TweenItem::Kind::Child)
            if (TweenCore* ch = CoreAt(it.index)) MarkKilled(*ch);
    if (!c.nested) {
        Pool& p = P();
        --p.alive;
        p.dead.push_back(c.slot);
    }
}

bool TargetAlive(const TweenCore& c) { return !c.target.IsSet() || c.target.Get() != nullptr; }

// Runs a hook (unless the tween's target is gone); false when the tween is dead afterwards.
bool Fire(TweenCore& c, std::function<void()>& hook) {
    if (hook && TargetAlive(c)) {
        // Moved out while it runs, so a hook may replace itself without destroying running code.
        std::function<void()> fn = std::move(hook);
        hook = nullptr;
        fn();
        if (!hook && c.inUse) hook = std::move(fn);
    }
    return !c.killed;
}

void Begin(TweenCore& c) {
    c.begun = true;
    // Timeline order by start time, insertion order among equals (insertion sort: no allocation,
    // and items are nearly sorted already).
    auto& v = c.items;
    for (size_t i = 1; i < v.size(); ++i) {
        const TweenItem x = v[i];
        size_t j = i;
        while (j > 0 && v[j - 1].start > x.start) { v[j] = v[j - 1]; --j; }
        v[j] = x;
    }
}

float ProgressForward(float pos, const TweenItem& it) {
    if (pos >= it.start + it.duration) return 1;
    if (pos <= it.start) return 0;
    return (pos - it.start) / it.duration;
}

float ProgressBackward(float pos, const TweenItem& it) {
    if (it.duration <= 0) return pos > it.start ? 1.f : 0.f;
    return ProgressForward(pos, it);
}

bool Seek(TweenCore& c, double target, bool silent, int64_t outerCycle);

// Moves a nested core to `local` seconds of its slot in the parent, delay included. outerCycle is
// the parent's incremental loop count, added to the child's own.
bool SeekChild(TweenCore& parent, const TweenItem& it, float local, bool silent, int64_t outerCycle) {
    TweenCore* ch = CoreAt(it.index);
    if (!ch || !ch->inUse || ch->killed) return !parent.killed;
    const double inner = static_cast<double>(local) - ch->delay;
    if (inner < 0 && !ch->begun) return !parent.killed;  // still waiting out its delay
    const double total = TotalDuration(*ch);
    const bool wasDone = ch->begun && ch->position >= total;
    const double before = ch->position;
    const bool wasBegun = ch->begun;
    if (!Seek(*ch, std::max(0.0, inner), silent, outerCycle)) return !parent.killed;
    if (!silent && (!wasBegun || ch->position != before)) {
        if (!Fire(*ch, ch->onUpdate)) return !parent.killed;
        if (!wasDone && ch->position >= total && !Fire(*ch, ch->onComplete)) return !parent.killed;
    }
    return !parent.killed;
}

// Moves the playhead of one loop from a to b (seconds on the timeline, either direction) and
// evaluates everything it crosses. include: a callback exactly at a fires too.
bool Playhead(TweenCore& c, float a, float b, bool include, int64_t cycle, bool silent) {
    auto& items = c.items;
    if (b >= a) {
        for (size_t k = 0; k < items.size(); ++k) {
            const TweenItem it = items[k];
            if (it.start > b) break;
            const float end = it.start + it.duration;
            switch (it.kind) {
                case TweenItem::Kind::Tweener:
                    if (end >= a) TweenerApply(c.tweeners[it.index], ProgressForward(b, it), cycle);
                    break;
                case TweenItem::Kind::Callback:
                    if (!silent && (include ? it.start >= a : it.start > a) && TargetAlive(c)) {
                        c.calls[it.index]();
                        if (c.killed) return false;
                    }
                    break;
                case TweenItem::Kind::Child:
                    if (end >= a && !SeekChild(c, it, b - it.start, silent, cycle)) return false;
                    break;
            }
        }
    } else {
        for (size_t k = items.size(); k-- > 0;) {
            const TweenItem it = items[k];
            const float end = it.start + it.duration;
            if (it.start > a || end < b) continue;
            switch (it.kind) {
                case TweenItem::Kind::Tweener:
                    TweenerApply(c.tweeners[it.index], ProgressBackward(b, it), cycle);
                    break;
                case TweenItem::Kind::Callback:
                    if (!silent && (include ? it.start <= a : it.start < a) && it.start >= b && TargetAlive(c)) {
                        c.calls[it.index]();
                        if (c.killed) return false;
                    }
                    break;
                case TweenItem::Kind::Child:
                    if (!SeekChild(c, it, b - it.start, silent, cycle)) return false;
                    break;
            }
        }
    }
    return !c.killed;
}

// Incremental loops: how many whole changes loop i of c adds to its tweeners' values.
int64_t CycleOf(const TweenCore& c, int64_t i, int64_t outerCycle) {
    return (c.loopType == LoopType::Incremental ? i : 0) + outerCycle;
}

// One loop's share of a move: from and to are seconds into loop i.
bool Pass(TweenCore& c, int64_t i, double from, double to, bool include, bool silent, int64_t outerCycle) {
    const float d = c.duration;
    float a = static_cast<float>(std::clamp(from, 0.0, static_cast<double>(d)));
    float b = static_cast<float>(std::clamp(to, 0.0, static_cast<double>(d)));
    if (c.loopType == LoopType::Yoyo && (i & 1)) { a = d - a; b = d - b; }
    if (c.isSequence && c.ease != Ease::Linear && d > 0) {
        a = d * Mathf::Clamp01(EaseEvaluate(c.ease, a / d));
        b = d * Mathf::Clamp01(EaseEvaluate(c.ease, b / d));
    }
    return Playhead(c, a, b, include, CycleOf(c, i, outerCycle), silent);
}

// Entering loop i from the end of the one before; returns whether a callback at its start fires.
// Restart and incremental loops rewind quietly (incremental ones onto the values the last loop
// ended on), so items later in the loop show their start values again.
bool EnterLoop(TweenCore& c, int64_t i, int64_t outerCycle) {
    if (c.loopType == LoopType::Yoyo) return false;
    Playhead(c, c.duration, 0, false, CycleOf(c, i, outerCycle), true);
    return true;
}

bool Forward(TweenCore& c, int64_t i, double local, bool include, double target, bool silent, int64_t outerCycle) {
    const double d = c.duration;
    for (;;) {
        const double loopStart = static_cast<double>(i) * d;
        const double loopEnd = static_cast<double>(i + 1) * d;  // same product as TotalDuration
        const double stop = std::min(target, loopEnd);
        const bool loopDone = stop >= loopEnd;
        if (!Pass(c, i, local, loopDone ? d : stop - loopStart, include, silent, outerCycle)) return false;
        c.position = stop;
        if (loopDone && !silent && !Fire(c, c.onStepComplete)) return false;
        if (target <= loopEnd) return true;
        ++i;
        local = 0;
        include = EnterLoop(c, i, outerCycle);
    }
}

bool Backward(TweenCore& c, int64_t i, double local, double target, bool silent, int64_t outerCycle) {
    const double d = c.duration;
    for (;;) {
        const double loopStart = static_cast<double>(i) * d;
        const double stop = std::max(target, loopStart);
        if (!Pass(c, i, local, stop - loopStart, false, silent, outerCycle)) return false;
        c.position = stop;
        if (target >= loopStart || i == 0) return true;
        --i;
        local = d;
        // Entering the loop before at its end: restart and incremental loops land everything there first.
        if (c.loopType != LoopType::Yoyo && !Playhead(c, 0, c.duration, true, CycleOf(c, i, outerCycle), true)) return false;
    }
}

// Moves the playhead to `target` seconds (clamped to the loops), running what it crosses.
// False when the tween died on the way.
bool Seek(TweenCore& c, double target, bool silent, int64_t outerCycle) {
    const double total = TotalDuration(c);
    target = std::clamp(target, 0.0, total);
    if (!c.begun) {
        Begin(c);
        if (!silent && !Fire(c, c.onStart)) return false;
        return Forward(c, 0, 0.0, true, target, silent, outerCycle);
    }
    if (target == c.position) return true;
    int64_t i = LoopIndexAt(c, c.position);
    double local = c.position - static_cast<double>(i) * c.duration;
    if (target > c.position) {
        bool include = false;
        if (local >= c.duration) {
            ++i;
            local = 0;
            include = EnterLoop(c, i, outerCycle);
        }
        return Forward(c, i, local, include, target, silent, outerCycle);
    }
    return Backward(c, i, local, target, silent, outerCycle);
}

void Finish(TweenCore& c) {
    c.finishing = true;
    Fire(c, c.onComplete);
    c.finishing = false;
    if (c.killed) return;
    MarkKilled(c);
    Fire(c, c.onKill);
}

void Step(TweenCore& c, float dt) {
    double target;
    if (!c.begun) {
        c.delayElapsed += dt;
        if (c.delayElapsed < c.delay) return;
        target = c.delayElapsed - c.delay;  // leftover time goes into the first pass
    } else {
        if (!(dt > 0)) return;
        target = c.position + dt;
    }
    c.inPass = true;
    const bool ok = Seek(c, target, false, 0);
    c.inPass = false;
    if (!ok || c.killed) return;
    if (!Fire(c, c.onUpdate)) return;
    if (c.completeRequested) {
        c.completeRequested = false;
        CompleteCore(c);
    } else if (c.position >= TotalDuration(c)) {
        Finish(c);
    }
}

}  // namespace

namespace tweening {

TweenCore* CreateCore(bool sequence) {
    Pool& p = P();
    uint32_t slot;
    if (!p.freeSlots.empty()) {
        slot = p.freeSlots.back();
        p.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(p.slots.size());
        p.slots.push_back(std::make_unique<TweenCore>());
        p.slots.back()->slot = slot;
        p.slots.back()->generation = 1;
    }
    TweenCore& c = *p.slots[slot];
    c.inUse = true;
    c.isSequence = sequence;
    c.ease = Ease::Linear;
    p.pending.push_back(slot);
    ++p.alive;
    return &c;
}

TweenCore* CoreAt(uint32_t slot) {
    Pool& p = P();
    return slot < p.slots.size() ? p.slots[slot].get() : nullptr;
}

TweenCore* Resolve(uint32_t slot, uint32_t generation) {
    if (generation == 0) return nullptr;
    TweenCore* c = CoreAt(slot);
    return c && c->inUse && c->generation == generation ? c : nullptr;
}

double TotalDuration(const TweenCore& c) {
    if (!(c.duration > 0)) return 0;  // zero length: one pass completes it, whatever its loops
    if (c.loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(std::max(1, c.loops)) * c.duration;
}

float NestedLength(const TweenCore& c) {
    return c.delay + c.duration * static_cast<float>(std::max(1, c.loops));
}

int64_t LoopIndexAt(const TweenCore& c, double position) {
    if (!(c.duration > 0) || position <= 0) return 0;
    // A position exactly on a loop boundary belongs to the loop that ends there.
    const double i = std::ceil(position / c.duration) - 1;
    return i > 0 ? static_cast<int64_t>(i) : 0;
}

void CompleteCore(TweenCore& c) {
    if (!c.inUse || c.killed || c.finishing) return;
    if (c.nested) {
        LOG_WARN("Tween: a tween inside a sequence completes with its sequence");
        return;
    }
    if (c.inPass) { c.completeRequested = true; return; }  // after the pass that is running
    Busy busy;
    const double total = TotalDuration(c);
    const double end = std::isinf(total) ? static_cast<double>(LoopIndexAt(c, c.position) + 1) * c.duration : total;
    c.delayElapsed = std::max<double>(c.delayElapsed, c.delay);
    c.inPass = true;
    const bool ok = Seek(c, end, false, 0);
    c.inPass = false;
    c.completeRequested = false;
    if (!ok || c.killed) return;
    Finish(c);
}

void KillCore(TweenCore& c, bool complete) {
    if (!c.inUse || c.killed) return;
    if (c.nested) {
        LOG_WARN("Tween: a tween inside a sequence is killed with its sequence");
        return;
    }
    Busy busy;
    if (complete && !c.finishing) {
        CompleteCore(c);  // ends in a kill, now or after the running pass
        return;
    }
    MarkKilled(c);
    Fire(c, c.onKill);
}

bool NestCore(TweenCore& seq, TweenCore& child, float start) {
    if (!seq.inUse || seq.killed || !child.inUse || child.killed) return false;
    if (seq.begun || seq.nested) {
        LOG_WARN("Sequence: cannot add to a sequence that has started playing or sits inside another");
        return false;
    }
    if (&seq == &child || child.nested || child.begun) {
        LOG_WARN("Sequence: a tween joins one sequence, before it starts playing; this one is ignored");
        return false;
    }
    if (child.loops < 0) {
        LOG_WARN("Sequence: a tween with infinite loops plays once inside a sequence");
        child.loops = 1;
    }
    Pool& p = P();
    child.nested = true;
    --p.alive;
    p.dirty = true;
    const float length = NestedLength(child);
    seq.items.push_back({TweenItem::Kind::Child, start, length, child.slot});
    seq.duration = std::max(seq.duration, start + length);
    return true;
}

int KillWhere(const std::function<bool(const TweenCore&)>& pred, bool complete) {
    Pool& p = P();
    Busy busy;
    std::vector<std::pair<uint32_t, uint32_t>> hits;
    for (const auto* list : {&p.active, &p.pending})
        for (uint32_t s : *list) {
            const TweenCore* c = CoreAt(s);
            if (c && c->inUse && !c->killed && !c->nested && pred(*c)) hits.emplace_back(s, c->generation);
        }
    int n = 0;
    for (const auto& [slot, gen] : hits)
        if (TweenCore* c = Resolve(slot, gen); c && !c->killed) {
            KillCore(*c, complete);
            ++n;
        }
    return n;
}

bool AnyWhere(const std::function<bool(const TweenCore&)>& pred) {
    Pool& p = P();
    for (const auto* list : {&p.active, &p.pending})
        for (uint32_t s : *list) {
            const TweenCore* c = CoreAt(s);
            if (c && c->inUse && !c->killed && !c->nested && pred(*c)) return true;
        }
    return false;
}

}  // namespace tweening

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    Pool& p = P();
    Busy busy;
    for (uint32_t s : p.pending)
        if (!Droppable(s)) p.active.push_back(s);
    p.pending.clear();
    const float scaled = scaledDelta > 0 ? scaledDelta : 0.f;  // also drops NaN
    const float unscaled = unscaledDelta > 0 ? unscaledDelta : 0.f;
    // Tweens created from here on wait in `pending`, so this walk sees a fixed list.
    const size_t n = p.active.size();
    for (size_t k = 0; k < n; ++k) {
        TweenCore& c = *p.slots[p.active[k]];
        if (c.killed || c.nested) continue;
        if (!TargetAlive(c)) { MarkKilled(c); continue; }  // quietly, paused or not
        if (!c.paused) Step(c, c.unscaled ? unscaled : scaled);
    }
}

size_t TweenManager::ActiveCount() { return P().alive; }

void TweenManager::Reset() {
    Pool& p = P();
    if (p.depth > 0) {
        // Called from a callback: mark everything dead now; the memory goes once the pass unwinds.
        for (auto& c : p.slots)
            if (c && c->inUse && !c->nested) MarkKilled(*c);
        return;
    }
    ++p.depth;
    for (size_t s = 1; s < p.slots.size(); ++s)
        if (p.slots[s] && p.slots[s]->inUse) FreeCore(*p.slots[s]);
    p.active.clear();
    p.pending.clear();
    p.dead.clear();
    p.alive = 0;
    p.dirty = false;
    --p.depth;
}

}  // namespace eng
