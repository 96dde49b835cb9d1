/*
 * Runs component lifecycles over two node trees, the scene root and the persistent root, with all
 * shared state in one lazily built State. Sync is the centre: it disables what should be off,
 * awakens what is new, then enables it and enters it in the update list and start queue. Requests
 * that arrive during a batch or another Sync wait in pendingSync. RunStart, RunUpdate and
 * RunLateUpdate consume those lists, and destruction is two-step: QueueDestroy marks an object,
 * FlushDestroyed runs its callbacks and frees it.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

namespace {
struct State {
    std::unique_ptr<Node> sceneRoot;
    std::unique_ptr<Node> persistentRoot;
    std::vector<Component*> updateList;     // null entries are compacted after each pass
    // Weak references: a component freed before its Start resolves to null and is skipped.
    std::vector<Ref<Component>> startQueue;
    std::vector<Ref<Node>> pendingSync;
    // Raw pointers, so an entry must leave the queue before its node is freed by another route, as
    // ReplaceSceneRoot and Reset take care to do.
    std::vector<Node*> destroyNodes;
    std::vector<Component*> destroyComponents;
    int batchDepth = 0;
    bool syncing = false;
    Vec2 canvas{1080, 1920};
};
State& S() { static State s; return s; }
}  // namespace

struct WorldAccess {

static Node* MakeRoot(const char* name) {
    auto* n = new Node(name);
    n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    n->SetSizeDelta(S().canvas);
    return n;
}

// Closes the gaps while keeping the order. [A, null, B] becomes [A, B] and B's updateIndex drops
// from 2 to 1; without that renumbering RemoveFromUpdate would look in the wrong slot.
static void Compact(std::vector<Component*>& list) {
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
        if (!list[r]) continue;
        list[w] = list[r];
        list[w]->updateIndex = static_cast<int>(w);
        ++w;
    }
    list.resize(w);
}

// Awake for every component of active nodes that has not had it, parents first.
static void AwakePass(Node* n, std::vector<Component*>& toEnable) {
    if (n->IsDestroyed() || !n->ActiveInHierarchy()) return;
    // Index loop: Awake may add components or children.
    for (size_t i = 0; i < n->Components().size(); ++i) {
        Component* c = n->Components()[i].get();
        if (c->IsDestroyed()) continue;
        // The flag is set before the call, so a sync triggered from inside Awake cannot awaken the
        // same component twice. Disabled components on active nodes are awakened too.
        if (!c->awoken) { c->awoken = true; c->Awake(); }
        // Collects disabled components as well; Sync checks each one again just before enabling
        // it.
        toEnable.push_back(c);
    }
    for (size_t i = 0; i < n->ChildCount(); ++i) AwakePass(n->Child(i), toEnable);
}

// Visits inactive nodes too, since those are the ones whose components need turning off. Clearing
// onEnableCalled first keeps a nested pass from repeating OnDisable.
static void DisablePass(Node* n) {
    const bool active = n->ActiveInHierarchy();
    for (size_t i = 0; i < n->Components().size(); ++i) {
        Component* c = n->Components()[i].get();
        if (c->onEnableCalled && (!active || !c->Enabled() || c->IsDestroyed())) {
            c->onEnableCalled = false;
            World::RemoveFromUpdateAccess(c);
            c->OnDisable();
        }
    }
    for (size_t i = 0; i < n->ChildCount(); ++i) DisablePass(n->Child(i));
}
};
namespace {
Node* MakeRoot(const char* name) { return WorldAccess::MakeRoot(name); }
void Compact(std::vector<Component*>& list) { WorldAccess::Compact(list); }
void AwakePass(Node* n, std::vector<Component*>& t) { WorldAccess::AwakePass(n, t); }
void DisablePass(Node* n) { WorldAccess::DisablePass(n); }
}  // namespace

World::Batch::Batch() { ++S().batchDepth; }
World::Batch::~Batch() {
    // Inside a Sync (a template built from an Awake) the running Sync drains the queue when it ends.
    if (--S().batchDepth > 0 || S().syncing) return;
    // Run deferred syncs; new ones may queue while running.
    while (!S().pendingSync.empty()) {
        // Takes the queue into a local, because Sync can append to pendingSync while this loop
        // runs.
        auto pending = std::move(S().pendingSync);
        S().pendingSync.clear();
        for (auto& r : pending)
            if (Node* n = r.Get()) Sync(n);
    }
}

bool World::InBatch() { return S().batchDepth > 0; }

Node* World::SceneRoot() {
    if (!S().sceneRoot) S().sceneRoot.reset(MakeRoot("SceneRoot"));
    return S().sceneRoot.get();
}

Node* World::PersistentRoot() {
    if (!S().persistentRoot) S().persistentRoot.reset(MakeRoot("PersistentRoot"));
    return S().persistentRoot.get();
}

// The stored size also applies to roots made later, for example by ReplaceSceneRoot.
void World::SetCanvasSize(Vec2 size) {
    S().canvas = size;
    SceneRoot()->SetSizeDelta(size);
    PersistentRoot()->SetSizeDelta(size);
}

void World::ReplaceSceneRoot() {
    auto& s = S();
    if (s.sceneRoot) {
        Node* old = s.sceneRoot.get();
        if (!old->IsDestroyed()) {
            // Callbacks run before the subtree is marked, so they still see their own nodes
            // unmarked.
            DisableAndDestroyCallbacks(old);
            old->MarkSubtreeDestroyed();
        }
        // Anything queued under the old root goes with it.
        auto under = [old](Node* n) { return n == old || n->IsChildOf(old); };
        // Must happen while the old tree still exists, because the test walks parent links.
        // Entries left behind would dangle at the next FlushDestroyed.
        s.destroyNodes.erase(std::remove_if(s.destroyNodes.begin(), s.destroyNodes.end(), under), s.destroyNodes.end());
        s.destroyComponents.erase(std::remove_if(s.destroyComponents.begin(), s.destroyComponents.end(),
                                                 [&](Component* c) { return under(c->GetNode()); }),
                                  s.destroyComponents.end());
        s.sceneRoot.reset();
    }
    s.sceneRoot.reset(MakeRoot("SceneRoot"));
}

// The phases are ordered: OnDisable across the subtree, then Awake for the whole subtree, and only
// then OnEnable. A component's OnEnable can therefore rely on its active neighbours in the subtree
// being awake.
void World::Sync(Node* n) {
    if (!n) return;
    auto& s = S();
    if (s.batchDepth > 0 || s.syncing) { s.pendingSync.push_back(Ref<Node>(n)); return; }
    s.syncing = true;
    DisablePass(n);
    std::vector<Component*> toEnable;
    AwakePass(n, toEnable);
    // An earlier component's OnEnable may destroy or disable a later one, so weak references are
    // kept and the state is tested again at each turn.
    std::vector<Ref<Component>> refs(toEnable.begin(), toEnable.end());
    for (auto& r : refs) {
        Component* c = r.Get();
        if (!c || c->onEnableCalled || !c->IsActiveAndEnabled()) continue;
        c->onEnableCalled = true;
        if (c->ReceivesUpdates()) {
            AddToUpdate(c);
            // Only components that receive updates get a Start. One that is switched off and on
            // before starting may be queued twice; RunStart's started check drops the repeat.
            if (!c->started) s.startQueue.push_back(r);
        }
        c->OnEnable();
    }
    s.syncing = false;
    while (!s.pendingSync.empty() && s.batchDepth == 0) {
        auto pending = std::move(s.pendingSync);
        s.pendingSync.clear();
        for (auto& r : pending)
            if (Node* p = r.Get()) Sync(p);
    }
}

void World::SyncNow(Node* n) {
    if (!n) return;
    auto& s = S();
    const int depth = s.batchDepth;
    const bool wasSyncing = s.syncing;
    if (depth == 0 && !wasSyncing) { Sync(n); return; }
    // Run this subtree's sync as if nothing else were going on; what others queued stays queued.
    s.batchDepth = 0;
    // Clearing both guards lets the Sync below run at once instead of queueing itself. They are
    // restored afterwards so that the interrupted batch or sync carries on as before.
    s.syncing = false;
    auto queued = std::move(s.pendingSync);
    s.pendingSync.clear();
    Sync(n);
    // Puts the set-aside requests back at the front, keeping their original order.
    s.pendingSync.insert(s.pendingSync.begin(), queued.begin(), queued.end());
    s.batchDepth = depth;
    s.syncing = wasSyncing;
}

void World::AddToUpdate(Component* c) {
    if (c->updateIndex >= 0) return;
    c->updateIndex = static_cast<int>(S().updateList.size());
    S().updateList.push_back(c);
}

void World::RemoveFromUpdate(Component* c) {
    auto& list = S().updateList;
    // The slot is nulled, not erased: erasing would shift later entries under a running update
    // pass and make it skip one. The checks make a repeated removal harmless.
    if (c->updateIndex >= 0 && c->updateIndex < static_cast<int>(list.size()) && list[c->updateIndex] == c)
        list[c->updateIndex] = nullptr;
    c->updateIndex = -1;
}

void World::RemoveFromUpdateAccess(Component* c) { RemoveFromUpdate(c); }

void World::RunStart() {
    auto& s = S();
    // Repeats because a Start may enable further components, which then start in the same call.
    while (!s.startQueue.empty()) {
        auto q = std::move(s.startQueue);
        s.startQueue.clear();
        for (auto& r : q) {
            Component* c = r.Get();
            // A component that is inactive now is dropped with started still false, so Sync queues
            // it again the next time it enables it.
            if (!c || c->started || !c->IsActiveAndEnabled()) continue;
            c->started = true;
            c->Start();
        }
    }
}

void World::RunUpdate() {
    auto& list = S().updateList;
    const size_t n = list.size();  // entries added during the pass start next frame
    for (size_t i = 0; i < n; ++i) {
        // Read by index on each turn, since an Update that enables something may reallocate the
        // vector.
        Component* c = list[i];
        if (c && c->started) c->Update();
    }
    // Compaction waits until the pass is over, because it moves entries.
    Compact(list);
}

void World::RunLateUpdate() {
    auto& list = S().updateList;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // A component enabled during this frame's Update may already be listed but has not
        // started, so it is passed over.
        if (c && c->started) c->LateUpdate();
    }
    Compact(list);
}

static void CollectEnabled(Node* n, std::vector<Ref<Component>>& out) {
    // ActiveSelf is enough here: the walk stops at an inactive node and does not reach its
    // descendants.
    if (n->IsDestroyed() || !n->ActiveSelf()) return;
    for (const auto& c : n->Components())
        if (!c->IsDestroyed() && c->Enabled()) out.emplace_back(c.get());
    for (size_t i = 0; i < n->ChildCount(); ++i) CollectEnabled(n->Child(i), out);
}

// App events go to every enabled component of an active node (rare events: a walk of the tree).
template <class F>
static void Broadcast(F f) {
    // The targets are gathered before any handler runs, so handlers may change the tree without
    // upsetting the walk.
    std::vector<Ref<Component>> refs;
    CollectEnabled(World::SceneRoot(), refs);
    CollectEnabled(World::PersistentRoot(), refs);
    for (auto& r : refs) if (Component* c = r.Get()) f(c);
}

void World::BroadcastPause(bool paused) { Broadcast([&](Component* c) { c->OnApplicationPause(paused); }); }
void World::BroadcastFocus(bool focused) { Broadcast([&](Component* c) { c->OnApplicationFocus(focused); }); }
void World::BroadcastQuit() { Broadcast([](Component* c) { c->OnApplicationQuit(); }); }

std::vector<Node*> World::TopLevelDrawOrder() {
    std::vector<Node*> out;
    for (Node* root : {SceneRoot(), PersistentRoot()})
        for (size_t i = 0; i < root->ChildCount(); ++i)
            if (Node* c = root->Child(i); !c->IsDestroyed() && c->ActiveSelf()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Node* a, Node* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

size_t World::UpdateListSize() {
    size_t n = 0;
    // Skips the null slots left by removals since the last compaction.
    for (Component* c : S().updateList) n += c != nullptr;
    return n;
}

void World::QueueDestroy(Node* n) {
    if (!n || n->IsDestroyed()) return;
    if (n == S().sceneRoot.get() || n == S().persistentRoot.get()) {
        LOG_ERROR("World: a root node cannot be destroyed");
        return;
    }
    // Marks the subtree now but keeps its memory until FlushDestroyed. A descendant queued later
    // is already marked and returns early, so a child can only precede its parent in the queue and
    // is not freed twice.
    n->MarkSubtreeDestroyed();
    n->MarkChanged();
    S().destroyNodes.push_back(n);
}

void World::QueueDestroy(Component* c) {
    if (!c || c->IsDestroyed()) return;
    // Updates stop immediately, while OnDisable and OnDestroy wait for FlushDestroyed.
    RemoveFromUpdate(c);
    c->MarkDestroyed();
    c->MarkChanged();
    S().destroyComponents.push_back(c);
}

// Works from the leaves up, so a parent's OnDestroy follows those of its descendants. OnDestroy
// needs an earlier Awake, and destroyCalled limits it to one call even when several destruction
// paths reach the component.
void World::DisableAndDestroyCallbacks(Node* n) {
    for (size_t i = 0; i < n->ChildCount(); ++i) DisableAndDestroyCallbacks(n->Child(i));
    for (size_t i = 0; i < n->Components().size(); ++i) {
        Component* c = n->Components()[i].get();
        if (c->onEnableCalled) { c->onEnableCalled = false; c->OnDisable(); }
        if (c->awoken && !c->destroyCalled) { c->destroyCalled = true; c->OnDestroy(); }
    }
}

void World::FlushDestroyed() {
    auto& s = S();
    // Callbacks may destroy more objects; loop until nothing is left.
    while (!s.destroyNodes.empty() || !s.destroyComponents.empty()) {
        auto comps = std::move(s.destroyComponents);
        s.destroyComponents.clear();
        for (Component* c : comps) {
            if (c->onEnableCalled) { c->onEnableCalled = false; c->OnDisable(); }
            if (c->awoken && !c->destroyCalled) { c->destroyCalled = true; c->OnDestroy(); }
        }
        // A separate loop, so that callbacks for the whole group finish before any member is
        // freed. Erasing the unique_ptr deletes the component.
        for (Component* c : comps) {
            Node* owner = c->GetNode();
            auto& list = owner->components;
            auto it = std::find_if(list.begin(), list.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        auto nodes = std::move(s.destroyNodes);
        s.destroyNodes.clear();
        for (Node* n : nodes) DisableAndDestroyCallbacks(n);
        for (Node* n : nodes) n->DestroyImmediateInternal();
    }
}

void World::Reset() {
    auto& s = S();
    for (auto* root : {s.sceneRoot.get(), s.persistentRoot.get()}) {
        if (!root) continue;
        DisableAndDestroyCallbacks(root);
        root->MarkSubtreeDestroyed();
    }
    // Cleared after the callbacks, which may have queued more, and before the roots are freed, so
    // no entry outlives its target. The canvas size is kept.
    s.destroyNodes.clear();
    s.destroyComponents.clear();
    s.sceneRoot.reset();
    s.persistentRoot.reset();
    s.updateList.clear();
    s.startQueue.clear();
    s.pendingSync.clear();
    s.batchDepth = 0;
    s.syncing = false;
}

}  // namespace eng
