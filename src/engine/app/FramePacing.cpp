#include "engine/app/FramePacing.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Animator.h"
#include "engine/ui/ParticleBurst.h"
#include "engine/ui/ScrollView.h"

namespace eng {

static_assert(FramePacing::kKeepTime <= Time::maximumDeltaTime, "frames this far apart would lose game time");

namespace {

struct State {
    std::unordered_map<std::string, FramePacing::Policy> policies;
    std::string reason = "idle";
    bool defaults = false;
};
State& S() { static State s; return s; }

double Sanitise(double seconds) { return std::isnan(seconds) || seconds < 0 ? 0 : seconds; }

// Walks the active part of a tree; stops early once something is due at once.
void Scan(const Node* n, double& due, std::string& reason) {
    if (!n || !n->ActiveInHierarchy()) return;
    for (const auto& c : n->Components()) {
        if (!c->ReceivesUpdates() || !c->Enabled() || c->IsDestroyed()) continue;
        const auto* b = static_cast<const Behaviour*>(c.get());
        const auto& policies = S().policies;
        const auto it = policies.find(b->TypeName());
        const double d = it == policies.end() || !it->second ? FramePacing::kEveryFrame : Sanitise(it->second(*b));
        if (d < due) {
            due = d;
            reason = b->TypeName();
            if (due <= 0) return;
        }
    }
    for (size_t i = 0; i < n->ChildCount() && due > 0; ++i) Scan(n->Child(i), due, reason);
}

// Real seconds until a routine resumes: a timed wait tells when; the next frame and conditions are
// due at once.
double RoutinesDue() { return Routines::SecondsUntilDue(); }

}  // namespace

void FramePacing::SetPolicy(const std::string& typeName, Policy policy) { S().policies[typeName] = std::move(policy); }

void FramePacing::SetOnEvents(std::initializer_list<const char*> typeNames) {
    for (const char* n : typeNames) SetPolicy(n, [](const Behaviour&) { return kOnEvents; });
}

void FramePacing::ClearPolicy(const std::string& typeName) { S().policies.erase(typeName); }
bool FramePacing::HasPolicy(const std::string& typeName) { return S().policies.count(typeName) != 0; }
const std::string& FramePacing::LastReason() { return S().reason; }

double FramePacing::SecondsUntilDue() {
    auto& s = S();
    // Tweens move every frame.
    if (TweenManager::ActiveCount() > 0) { s.reason = "tweens"; return 0; }
    if (SceneManager::HasPendingLoad()) { s.reason = "scene load"; return 0; }
    const double routines = RoutinesDue();
    if (routines <= 0) { s.reason = "routines"; return 0; }
    const double behaviours = BehavioursDue(&s.reason);
    // A screen paced at frames this close resumes a timed wait at its next frame, as a screen
    // running at that rate would.
    if (behaviours <= kKeepTime || behaviours <= routines) return behaviours;
    s.reason = "routines";
    return routines;
}

double FramePacing::BehavioursDue(std::string* reason) {
    double due = kOnEvents;
    std::string why = "idle";
    Scan(World::SceneRoot(), due, why);
    if (due > 0) Scan(World::PersistentRoot(), due, why);
    if (reason) *reason = why;
    return due;
}

void FramePacing::RegisterEngineDefaults() {
    auto& s = S();
    if (s.defaults) return;
    s.defaults = true;
    // Their LateUpdates bring the look or the layout up to date with what changed in the frame.
    SetOnEvents({"Button", "LayoutGroup", "LinearLayoutGroup", "HorizontalLayoutGroup", "VerticalLayoutGroup",
                 "GridLayoutGroup", "ContentSizeFitter", "InputField", "Slider"});
    SetPolicy("Animator", [](const Behaviour& b) {
        return static_cast<const Animator&>(b).IsPlaying() ? kEveryFrame : kOnEvents;
    });
    SetPolicy("ParticleBurst", [](const Behaviour& b) {
        return static_cast<const ParticleBurst&>(b).IsPlaying() ? kEveryFrame : kOnEvents;
    });
    // Gliding, or springing back from beyond its edge, moves the content every frame.
    SetPolicy("ScrollView", [](const Behaviour& b) {
        const auto& v = static_cast<const ScrollView&>(b);
        const Vec2 vel = v.Velocity(), at = v.NormalizedPosition();
        const bool inside = at.x >= -1e-4f && at.x <= 1 + 1e-4f && at.y >= -1e-4f && at.y <= 1 + 1e-4f;
        return v.IsDragging() || vel.x != 0 || vel.y != 0 || !inside ? kEveryFrame : kOnEvents;
    });
}

}  // namespace eng
