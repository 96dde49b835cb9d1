#pragma once
// Delayed calls of one match scene on scaled game time (pause freezes them). Calls that fall due
// within one frame run in the order of their due times, and a call made from inside a due call is
// timed from that call's due moment, not from the end of the frame: a chain of hops of 0.16 s
// covers exactly n x 0.16 s whatever the frame length, so the match plays the same at any step.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class MatchTimers : public eng::Behaviour {
    ENG_CLASS(MatchTimers, Behaviour)
public:
    using Fn = std::function<void()>;
    static MatchTimers* instance;

    // Calls fn after delay seconds of game time, unless owner (when given) has been destroyed by then.
    // Returns an id for Cancel.
    uint64_t After(double delay, eng::Ref<eng::Object> owner, Fn fn);
    void Cancel(uint64_t id);
    bool IsPending(uint64_t id) const;
    // Game time of this scene in seconds: during a due call its due moment, otherwise the end of the
    // last frame.
    double Now() const { return now; }
    size_t PendingCount() const { return entries.size(); }
    // Runs every call due within the next dt seconds (the frame does this with Time::deltaTime).
    void Advance(double dt);

    // The scene's timers; a call made without any logs an error and runs nothing.
    static uint64_t Schedule(double delay, eng::Ref<eng::Object> owner, Fn fn);
    static void CancelScheduled(uint64_t id);
    static double GameNow() { return instance ? instance->now : 0.0; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Entry {
        double due;
        uint64_t id;
        eng::Ref<eng::Object> owner;
        bool hasOwner;
        Fn fn;
    };
    std::vector<Entry> entries;
    double now = 0;
    uint64_t nextId = 0;
};
