#pragma once
// The world drives the component lifecycle: it keeps the flat update list, brings behaviours in a
// subtree into their right state after a change (Awake, OnEnable, OnDisable) and frees destroyed
// objects at the end of the frame. While a Batch is open (template instantiation), lifecycle calls
// wait until the whole subtree is built.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Node.h"

namespace eng {

class World {
public:
    // Defers Awake/OnEnable until the outermost batch closes.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    static Node* SceneRoot();
    static Node* PersistentRoot();
    // Replaces the scene root with a fresh one (old one destroyed at once with its lifecycle).
    static void ReplaceSceneRoot();

    // Brings every component under n into the state its flags call for.
    static void Sync(Node* n);
    // The same at once, even while a template is being built or another sync runs (a singleton
    // made on first use from someone's Awake must be awake when it is handed out).
    static void SyncNow(Node* n);
    static bool InBatch();

    static void RunStart();
    static void RunUpdate();
    static void RunLateUpdate();
    static void BroadcastPause(bool paused);
    static void BroadcastFocus(bool focused);
    static void BroadcastQuit();

    static void QueueDestroy(Node* n);
    static void QueueDestroy(Component* c);
    static void FlushDestroyed();

    // Children of the scene root, then of the persistent root, stably ordered by sortingOrder:
    // the order in which top-level nodes are drawn (and the reverse of pointer hit order).
    static std::vector<Node*> TopLevelDrawOrder();

    static size_t UpdateListSize();
    // Destroys everything (persistent root too) and starts empty.
    static void Reset();
    // Sets the size of both roots (the canvas in reference pixels).
    static void SetCanvasSize(Vec2 size);

private:
    friend class Node;
    friend class Component;
    static void AddToUpdate(Component* c);
    static void RemoveFromUpdate(Component* c);
public:
    static void RemoveFromUpdateAccess(Component* c);  // engine internal
    static void DisableAndDestroyCallbacks(Node* n);
};

}  // namespace eng
