#pragma once
// Components attach to nodes. Every component gets the lifecycle calls; only Behaviours are
// stepped each frame (Update/LateUpdate), from a flat list of the enabled ones.
#include <string_view>

#include "engine/core/Object.h"

namespace eng {

class Node;

class Component : public Object {
    ENG_CLASS(Component, Object)
public:
    Component() = default;
    ~Component() override = default;

    Node* GetNode() const { return node; }
    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);
    // Enabled and its node active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;
    // Tells the renderer that something visible changed.
    void MarkChanged() const;

    // Lifecycle, driven by the engine in this order. Overrides never call the base.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Application events, sent to enabled components of active nodes.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    bool ReceivesUpdates() const { return receivesUpdates; }

protected:
    bool receivesUpdates = false;

private:
    friend class Node;
    friend class World;
    friend struct WorldAccess;
    Node* node = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool onEnableCalled = false;   // between OnEnable and OnDisable
    int updateIndex = -1;          // position in the world's update list
    bool destroyCalled = false;
};

// A scripted component that is updated each frame while enabled and active.
class Behaviour : public Component {
    ENG_CLASS(Behaviour, Component)
public:
    Behaviour() { receivesUpdates = true; }
};

}  // namespace eng
