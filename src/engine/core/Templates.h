#pragma once
// Named builders of subtrees (what an engine calls prefabs). Instantiate builds the whole subtree
// with every field set and only then runs Awake and OnEnable over it, parents first.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace eng {

class Templates {
public:
    using Builder = std::function<void(Node& root)>;
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    // Builds template `name` as a new child of parent (the scene root when null) named `name`.
    // Unknown names log an error and return null.
    static Node* Instantiate(const std::string& name, Node* parent = nullptr);
    // Same for an unnamed builder.
    static Node* Build(const std::string& rootName, Node* parent, const Builder& builder);
    static std::vector<std::string> Names();
};

}  // namespace eng
