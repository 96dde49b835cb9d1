#pragma once
// Scenes are templates built under the scene root. LoadScene only records the request; the
// frame applies it once, at its end, replacing the open scene.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Templates.h"

namespace eng {

class SceneManager {
public:
    static void Register(const std::string& name, Templates::Builder builder);
    static bool Has(const std::string& name);
    // Returns false (and logs) for an unknown scene.
    static bool LoadScene(const std::string& name);
    static const std::string& ActiveSceneName();
    static const std::string& PendingSceneName();
    static bool HasPendingLoad();
    // Applies a pending load now (the frame calls this after LateUpdate).
    static void ApplyPendingLoad();
    // Moves a node to the persistent root so that it survives scene loads.
    static void DontDestroyOnLoad(Node* n);
    static Event<const std::string&>& SceneLoaded();
    static int LoadCount();
    static void Reset();
};

}  // namespace eng
