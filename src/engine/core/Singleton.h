#pragma once
// Persistent singleton: created on first use as a component on its own node under the persistent
// root named "(Singleton) " + the type name, so it survives scene loads. After the application
// starts quitting Instance() warns and answers null (it does not create the service again).
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/World.h"

namespace eng {

class AppState {
public:
    static bool quitting;  // set when the application begins to quit
};

template <class T>
class Singleton {
public:
    static T* Instance() {
        if (AppState::quitting) {
            LOG_WARN("[Singleton] Instance '" << T::kTypeName
                     << "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        if (T* t = ref.Get()) return t;
        RegisterReset();
        Node* n = World::PersistentRoot()->CreateChild(std::string("(Singleton) ") + T::kTypeName);
        T* t = n->AddComponent<T>();
        ref = Ref<T>(t);
        World::SyncNow(n);  // awake before anyone uses it, even when asked for from an Awake
        return t;
    }
    static bool Exists() { return ref.Get() != nullptr; }
    static T* Peek() { return ref.Get(); }

private:
    static void RegisterReset() {
        ResetRegistry::Add(&ref, [] { ref.Reset(); });
    }
    static inline Ref<T> ref;
};

}  // namespace eng
