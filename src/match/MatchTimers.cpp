/*
 * Keeps delayed calls in an unsorted list and runs them from the frame update. Static callers go
 * through the current instance, which Awake sets and OnDestroy clears; Advance then picks out due
 * entries one at a time and moves the clock to each. Ids link a scheduled call to its later
 * cancellation.
 */
#include "match/MatchTimers.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Time.h"

MatchTimers* MatchTimers::instance = nullptr;

ENG_ON_RESET(MatchTimers) { MatchTimers::instance = nullptr; }

void MatchTimers::Awake() { instance = this; }

void MatchTimers::OnDestroy() {
    // Another instance may have taken over in its Awake, and its registration must survive this
    // one's end.
    if (instance == this) instance = nullptr;
    entries.clear();
}

uint64_t MatchTimers::After(double delay, eng::Ref<eng::Object> owner, Fn fn) {
    Entry e;
    e.due = now + std::max(0.0, delay);
    // Ids start at 1, leaving 0 to mean no call, as Schedule and CancelScheduled use it.
    e.id = ++nextId;
    // Remembered separately, because a destroyed owner would later look the same as none given.
    e.hasOwner = owner.IsSet();
    e.owner = owner;
    e.fn = std::move(fn);
    entries.push_back(std::move(e));
    return nextId;
}

void MatchTimers::Cancel(uint64_t id) {
    std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
}

bool MatchTimers::IsPending(uint64_t id) const {
    return std::any_of(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
}

void MatchTimers::Advance(double dt) {
    const double end = now + std::max(0.0, dt);
    // The list is searched again after each call, so newly added calls can still run in this step:
    // from 0 with dt 0.5, a chain of 0.16 s hops runs at 0.16, 0.32 and 0.48, and the one due at
    // 0.64 waits.
    for (;;) {
        // Earliest due entry (ties: the one scheduled first).
        size_t best = entries.size();
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            if (e.due > end) continue;
            if (best == entries.size() || e.due < entries[best].due ||
                (e.due == entries[best].due && e.id < entries[best].id))
                best = i;
        }
        if (best == entries.size()) break;
        // Taken out before it runs, since the call may itself add or cancel entries and so move
        // the vector's contents.
        Entry e = std::move(entries[best]);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(best));
        now = std::max(now, e.due);
        if (e.hasOwner && !e.owner) continue;
        if (e.fn) e.fn();
    }
    now = end;
}

void MatchTimers::Update() { Advance(eng::Time::deltaTime); }

uint64_t MatchTimers::Schedule(double delay, eng::Ref<eng::Object> owner, Fn fn) {
    if (!instance) {
        LOG_ERROR("MatchTimers: no match timers in this scene; a delayed call was dropped");
        return 0;
    }
    return instance->After(delay, owner, std::move(fn));
}

void MatchTimers::CancelScheduled(uint64_t id) {
    if (instance && id) instance->Cancel(id);
}
