#pragma once
// When the window loop needs its next frame. A frame is due at once while tweens run, routines
// wait, a scene load is pending or a behaviour needs per-frame updates; otherwise the loop sleeps
// until an event comes (input, window, quit) or the earliest behaviour says it is due.
//
// Behaviours are asked through a policy registered for their class name (TypeName): seconds until
// the behaviour next needs an Update, kEveryFrame or kOnEvents. A class without a policy is taken
// to need every frame, so a behaviour nobody has looked at never misses an Update. Register
// kOnEvents only for classes whose Update and LateUpdate do nothing unless something else changed
// in the same frame (input, a tween, a call from another behaviour): such a class is updated in
// every frame that does run, so it still sees every change.
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>

namespace eng {

class Behaviour;

class FramePacing {
public:
    static constexpr double kEveryFrame = 0;
    static constexpr double kOnEvents = std::numeric_limits<double>::infinity();
    // The longest gap between frames for whatever adds up game time (behaviours summing
    // Time::deltaTime, scaled waits): a frame's delta is cut at Time::maximumDeltaTime, so frames
    // at least this often (ten a second) keep game time in step with real time. The window loop
    // carries a late wake-up's few milliseconds over to the next frame.
    static constexpr double kKeepTime = 0.1;
    using Policy = std::function<double(const Behaviour&)>;

    static void SetPolicy(const std::string& typeName, Policy policy);
    static void SetOnEvents(std::initializer_list<const char*> typeNames);
    static void ClearPolicy(const std::string& typeName);
    static bool HasPolicy(const std::string& typeName);

    // Seconds until the next frame is due (0: at once; kOnEvents: only when an event comes), from
    // tweens, routines, a pending scene load and the active behaviours of the world.
    static double SecondsUntilDue();
    // The behaviours' part of it alone; *reason (optional) gets the class name of the earliest.
    static double BehavioursDue(std::string* reason = nullptr);
    // What made the last SecondsUntilDue answer what it did ("tweens", "routines", "scene load",
    // the class name of the behaviour due first, or "idle"), for debug lines and tests.
    static const std::string& LastReason();

    // The engine's own widgets (buttons, layouts, scroll views, animators, particles, ...).
    static void RegisterEngineDefaults();
};

}  // namespace eng
