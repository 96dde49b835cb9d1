/*
 * Runs coroutines in step with the frame. Awaiters store a wait in the coroutine's promise;
 * ResumeDue checks it on each pass and resumes the routines that are due. The lists own the
 * coroutine frames from Start or StartChildOf until ResumeDue or Reset destroys them. Losing the
 * owner, through Stop, StopAll or the node's destruction, is what ends a routine early.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
struct Entry {
    uint64_t id;
    Ref<Node> owner;
    Routine::Handle handle;
    bool started = false;
};
struct State {
    std::vector<Entry> entries;
    std::vector<Entry> added;  // started during a pass; run from the next pass
    uint64_t nextId = 0;
    bool resuming = false;
};
State& S() { static State s; return s; }

bool Ready(const RoutineWait& w) {
    switch (w.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame: return true;
        // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0, yet a
        // wait until 1.0 should end there.
        case RoutineWait::Kind::Scaled: return Time::time >= w.until - 1e-9;
        case RoutineWait::Kind::Unscaled: return Time::unscaledTime >= w.until - 1e-9;
        case RoutineWait::Kind::Until: return !w.predicate || w.predicate();
        case RoutineWait::Kind::Child: return !w.childDone || *w.childDone;
    }
    return true;
}

uint64_t Push(Ref<Node> owner, Routine::Handle h) {
    Entry e{++S().nextId, owner, h};
    // Appending to entries during a pass could move the entry being resumed, and the loop would
    // reach the new one in the same pass.
    if (S().resuming) S().added.push_back(e);
    else S().entries.push_back(e);
    return e.id;
}
}  // namespace

WaitAwaiter Wait(double seconds) {
    RoutineWait w; w.kind = RoutineWait::Kind::Scaled; w.until = Time::time + seconds; return {std::move(w)};
}
WaitAwaiter WaitRealtime(double seconds) {
    RoutineWait w; w.kind = RoutineWait::Kind::Unscaled; w.until = Time::unscaledTime + seconds; return {std::move(w)};
}
WaitAwaiter NextFrame() { RoutineWait w; w.kind = RoutineWait::Kind::NextFrame; return {std::move(w)}; }
WaitAwaiter Until(std::function<bool()> predicate) {
    RoutineWait w; w.kind = RoutineWait::Kind::Until; w.predicate = std::move(predicate); return {std::move(w)};
}

RoutineId Routines::Start(Node* owner, Routine r) {
    if (!owner || owner->IsDestroyed() || !r.Valid()) return {};
    Routine::Handle h = r.Release();
    const uint64_t id = Push(Ref<Node>(owner), h);
    // A started routine runs at once up to its first wait.
    auto& list = S().resuming ? S().added : S().entries;
    // Marked before resuming, because the routine may start others and then back() would be a
    // different entry.
    list.back().started = true;
    h.resume();
    return RoutineId{id};
}

void Routines::StartChildOf(std::coroutine_handle<Routine::promise_type> parent, Routine::Handle child) {
    // Find the parent's owner.
    Ref<Node> owner;
    // The child takes its parent's owner, so destroying that node ends both.
    for (auto* list : {&S().entries, &S().added})
        for (auto& e : *list)
            if (e.handle == parent) owner = e.owner;
    parent.promise().wait.kind = RoutineWait::Kind::Child;
    // Shared, so the parent can still read the flag after the child's frame is freed.
    parent.promise().wait.childDone = child.promise().done;
    // The child runs now up to its first wait, then from the manager's list.
    Entry e{++S().nextId, owner, child, true};
    // Listed before it runs, since a child that awaits another routine at once is looked up here
    // for its owner.
    S().added.push_back(e);
    child.resume();
    if (!S().resuming) {
        for (auto& a : S().added) S().entries.push_back(a);
        S().added.clear();
    }
}

// Clearing the owner rather than destroying the frame lets a routine stop itself while it is
// executing.
void Routines::Stop(RoutineId id) {
    for (auto* list : {&S().entries, &S().added})
        for (auto& e : *list)
            if (e.id == id.value) e.owner = Ref<Node>();  // dropped on the next pass
}

void Routines::StopAll(Node* owner) {
    Ref<Node> r(owner);
    for (auto* list : {&S().entries, &S().added})
        for (auto& e : *list)
            if (e.owner == r) e.owner = Ref<Node>();
}

bool Routines::IsRunning(RoutineId id) {
    for (auto* list : {&S().entries, &S().added})
        for (auto& e : *list)
            if (e.id == id.value) return e.owner.Get() && !e.handle.done();
    return false;
}

void Routines::ResumeDue() {
    auto& s = S();
    s.resuming = true;
    // A child sits behind its parent in the list, so a parent resumes in the pass after the one in
    // which its child finishes.
    for (size_t i = 0; i < s.entries.size(); ++i) {
        Entry& e = s.entries[i];
        if (!e.handle || e.handle.done() || !e.owner.Get()) continue;
        if (!e.started) { e.started = true; e.handle.resume(); continue; }
        if (!Ready(e.handle.promise().wait)) continue;
        // Cleared first, because the resumed code stores its next wait in the same promise.
        e.handle.promise().wait = RoutineWait{};
        auto h = e.handle;  // entries may grow (added goes to the side list), h stays valid
        h.resume();
    }
    s.resuming = false;
    // Free finished and orphaned routines. A parent holds no frame of its child, so each is freed alone.
    std::vector<Entry> keep;
    keep.reserve(s.entries.size() + s.added.size());
    for (auto& e : s.entries) {
        if (e.handle && !e.handle.done() && e.owner.Get()) keep.push_back(e);
        else if (e.handle) e.handle.destroy();
    }
    for (auto& e : s.added) keep.push_back(e);
    s.added.clear();
    s.entries = std::move(keep);
}

size_t Routines::Count() { return S().entries.size() + S().added.size(); }

void Routines::Reset() {
    for (auto* list : {&S().entries, &S().added})
        for (auto& e : *list)
            if (e.handle) e.handle.destroy();
    // nextId is kept, so an id from before the reset cannot match a later routine.
    S().entries.clear();
    S().added.clear();
    S().resuming = false;
}

double Routines::SecondsUntilDue() {
    constexpr double never = std::numeric_limits<double>::infinity();
    double due = never;
    const double speed = Time::speed > 0 ? Time::speed : 1;
    for (auto* list : {&S().entries, &S().added})
        for (auto& e : *list) {
            if (!e.handle || e.handle.done() || !e.owner.Get()) continue;
            if (!e.started) return 0;
            const RoutineWait& w = e.handle.promise().wait;
            double d = 0;
            switch (w.kind) {
                case RoutineWait::Kind::Scaled:
                    // Real time is game time over the rates: 2 seconds left at timeScale 0.5 and
                    // speed 1 take 4.
                    d = Time::timeScale > 0 ? (w.until - Time::time) / (Time::timeScale * speed) : never;
                    break;
                case RoutineWait::Kind::Unscaled: d = (w.until - Time::unscaledTime) / speed; break;
                // The child's own entry says when it resumes; the parent follows once it is done.
                case RoutineWait::Kind::Child: d = !w.childDone || *w.childDone ? 0 : never; break;
                default: return 0;
            }
            // An overdue wait gives a negative difference, which counts as due now.
            due = std::min(due, std::max(0.0, d));
        }
    return due;
}

}  // namespace eng
