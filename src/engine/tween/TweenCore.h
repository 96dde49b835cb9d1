#pragma once
// Internal to the tween library: the data a tween is made of and the functions that play it.
// User code goes through the handles in Tween.h.
//
// A tween (simple or sequence) is one TweenCore: a timeline of items, each a tweener, a callback or
// a nested core, placed at an absolute start time. Playing is a seek: the playhead moves from its
// last position to the new one and every item it crosses is evaluated at the new position, in
// timeline order, so a long frame still lands every item on its end value and runs callbacks in
// order.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace eng::tweening {

// What a tweener reads and writes. Node properties are a switch (no function objects per frame);
// anything else (component properties of the layers above) goes through a getter and a setter.
enum class Prop : int32_t {
    Custom = 0,     // getter and setter given by the caller
    AnchorPos,      // Node anchored position
    WorldPos,       // Node world position
    LocalPos,       // Node local position (pivot in the parent's space)
    Scale,          // Node local scale
    Rotation,       // Node rotation, degrees
    Size,           // Node size delta
};

enum class Motion : int32_t { Lerp = 0, Punch = 1, Shake = 2 };

struct Tweener {
    Prop prop = Prop::Custom;
    Motion motion = Motion::Lerp;
    Ease ease = Ease::OutQuad;
    int channels = 1;             // 1 (float), 2 (Vec2) or 4 (Color)
    bool relative = false;        // endValue is an offset from the start value
    bool started = false;         // start value captured
    bool roundToInt = false;      // the setter gets whole numbers
    Ref<Object> target;           // the node; for Custom the optional owner (neither accessor runs once it is gone)
    float endValue[4]{};          // as given
    float from[4]{};              // start value, captured when the tweener starts
    float change[4]{};            // end minus start, resolved when the tweener starts
    Vec2 amount{0, 0};            // punch vector or shake strength
    float elasticity = 1;         // punch: 0..1, how far it swings back past the start
    int swings = 2;               // punch: half oscillations over the whole tween
    std::vector<Vec2> waypoints;  // shake: offsets in units of strength, first and last zero
    std::function<void(float*)> get;        // Custom only
    std::function<void(const float*)> set;  // Custom only
};

// Captures the start value; false when the target is gone.
bool TweenerStart(Tweener& tw);
// Writes the value at raw progress t (0..1) of loop `cycle` (incremental loops add one change per cycle).
void TweenerApply(Tweener& tw, float t, int64_t cycle);
// Random offsets of a shake lasting `duration` seconds (uses eng::Random).
void TweenerBuildShake(Tweener& tw, float duration, int vibrato, float randomness, bool fadeOut);
// Punch offset at eased progress e, in units of the punch vector: decaying swings, exactly 0 at both ends.
float PunchCurve(float e, int swings, float elasticity);

struct TweenItem {
    enum class Kind : int32_t { Tweener = 0, Callback = 1, Child = 2 };
    Kind kind = Kind::Tweener;
    float start = 0;     // seconds from the start of the loop
    float duration = 0;  // seconds (a child: its delay plus all its loops)
    uint32_t index = 0;  // into tweeners or calls, or the child's slot
};

struct TweenCore {
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool inUse = false;         // allocated from the pool
    bool killed = false;        // finished or killed; freed once nothing runs
    bool nested = false;        // owned by a sequence (not played on its own)
    bool isSequence = false;
    bool begun = false;         // first pass done (delay over)
    bool paused = false;
    bool unscaled = false;      // plays on real time (ignores Time::timeScale)
    bool inPass = false;        // its playhead is moving right now
    bool completeRequested = false;
    bool finishing = false;     // OnComplete is running
    Ease ease = Ease::Linear;   // sequences: remaps the whole loop
    float delay = 0;            // seconds before the first pass
    double delayElapsed = 0;    // seconds
    int loops = 1;              // -1 = infinite
    LoopType loopType = LoopType::Restart;
    float duration = 0;         // seconds, one loop
    float lastStepStart = 0;    // seconds, where Join places items
    double position = 0;        // seconds played over all loops (delay excluded)
    Ref<Object> target;         // bound object: the tween dies quietly with it
    Ref<Object> targetNode;     // the node of a component target (Kill(node) finds it too)
    int intId = 0;
    bool hasIntId = false;
    std::string stringId;
    std::vector<TweenItem> items;
    std::vector<Tweener> tweeners;
    std::vector<std::function<void()>> calls;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
};

// --- pool and playback (TweenManager.cpp)
// A new core, playing from the next TweenManager::Update.
TweenCore* CreateCore(bool sequence);
// The core a handle names while it is allocated (killed cores included), else null.
TweenCore* Resolve(uint32_t slot, uint32_t generation);
TweenCore* CoreAt(uint32_t slot);
void KillCore(TweenCore& c, bool complete);
void CompleteCore(TweenCore& c);
// Nests child into seq at `start` seconds; false (and a warning) when it cannot be nested.
bool NestCore(TweenCore& seq, TweenCore& child, float start);
// Seconds over all loops; infinity for infinite loops.
double TotalDuration(const TweenCore& c);
// Seconds a nested core takes in its parent (delay plus loops, infinite counted once).
float NestedLength(const TweenCore& c);
int64_t LoopIndexAt(const TweenCore& c, double position);
// Kills every top-level tween matching pred; returns how many.
int KillWhere(const std::function<bool(const TweenCore&)>& pred, bool complete);
bool AnyWhere(const std::function<bool(const TweenCore&)>& pred);

}  // namespace eng::tweening
