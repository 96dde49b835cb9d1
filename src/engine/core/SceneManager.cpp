/*
 * Records a requested scene name and later swaps the open scene for one built from that name's
 * template. Scenes are stored as ordinary templates under a prefixed name, so registering,
 * checking and building must all go through the same prefix. The request, active name, load count
 * and loaded event share one static state, which Reset clears.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

namespace {
struct State {
    std::string active;
    std::string pending;
    int loads = 0;
    Event<const std::string&> loaded;
};
State& S() { static State s; return s; }
std::string SceneTemplate(const std::string& n) { return "Scene:" + n; }
}  // namespace

void SceneManager::Register(const std::string& name, Templates::Builder builder) {
    Templates::Register(SceneTemplate(name), std::move(builder));
}
bool SceneManager::Has(const std::string& name) { return Templates::Has(SceneTemplate(name)); }

bool SceneManager::LoadScene(const std::string& name) {
    if (!Has(name)) {
        LOG_ERROR("SceneManager: no scene named '" << name << "'");
        return false;
    }
    S().pending = name;  // a second request in the same frame replaces the first: one load
    return true;
}

const std::string& SceneManager::ActiveSceneName() { return S().active; }
const std::string& SceneManager::PendingSceneName() { return S().pending; }
bool SceneManager::HasPendingLoad() { return !S().pending.empty(); }

void SceneManager::ApplyPendingLoad() {
    if (S().pending.empty()) return;
    const std::string name = std::move(S().pending);
    // Cleared before building, so a LoadScene made by the builder or a loaded listener stays
    // pending for the next call instead of being wiped.
    S().pending.clear();
    World::FlushDestroyed();
    World::ReplaceSceneRoot();
    // Set before the build so that code run by the template already sees the new name.
    S().active = name;
    ++S().loads;
    // The scene is one stretched node under the scene root, built by the scene's template.
    Templates::Build(name, World::SceneRoot(), [&](Node& sceneNode) {
        sceneNode.SetStretch();
        Templates::Instantiate(SceneTemplate(name), &sceneNode);
        if (Node* content = sceneNode.Find(SceneTemplate(name))) {
            content->name = "Content";
            content->SetStretch();
        }
    });
    LOG_DEBUG("SceneManager: loaded scene '" << name << "'");
    // Listeners run last, when the template has been built and the active name is set.
    S().loaded.Invoke(name);
}

void SceneManager::DontDestroyOnLoad(Node* n) {
    if (!n || n->IsDestroyed()) return;
    if (n->Parent() == World::PersistentRoot()) return;
    n->SetParent(World::PersistentRoot(), false);
}

Event<const std::string&>& SceneManager::SceneLoaded() { return S().loaded; }
int SceneManager::LoadCount() { return S().loads; }
void SceneManager::Reset() {
    S().active.clear();
    S().pending.clear();
    S().loads = 0;
    S().loaded.Clear();
}

}  // namespace eng
