/*
 * Keeps one map from names to builder functions and turns an entry into a live subtree.
 * Instantiate finds the builder and passes it to Build, which holds a batch open while the builder
 * fills the new root.
 */
#include "engine/core/Templates.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

namespace {
// Constructed on the first call, so registrations made during static initialization of other files
// find a ready map.
std::map<std::string, Templates::Builder>& Registry() { static std::map<std::string, Templates::Builder> r; return r; }
}

// Registering a name again replaces its earlier builder.
void Templates::Register(const std::string& name, Builder builder) { Registry()[name] = std::move(builder); }
bool Templates::Has(const std::string& name) { return Registry().count(name) != 0; }

std::vector<std::string> Templates::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Registry()) out.push_back(k);
    return out;
}

Node* Templates::Build(const std::string& rootName, Node* parent, const Builder& builder) {
    if (!parent) parent = World::SceneRoot();
    World::Batch batch;
    Node* root = parent->CreateChild(rootName);
    if (builder) builder(*root);
    World::Sync(root);  // queued until the batch closes
    return root;
}

Node* Templates::Instantiate(const std::string& name, Node* parent) {
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        LOG_ERROR("Templates: no template named '" << name << "'");
        return nullptr;
    }
    Builder b = it->second;  // a builder may register templates while it runs
    return Build(name, parent, b);
}

}  // namespace eng
