#pragma once
// Small node builders shared by the engine's tests.
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"

namespace test_nodes {

// A node of this size at this position with a plain image: something to hit or to lay out.
inline eng::Node* Box(eng::Node* parent, const std::string& name, eng::Vec2 size, eng::Vec2 pos = {0, 0}) {
    eng::Node* n = parent->CreateChild(name);
    n->SetSizeDelta(size);
    n->SetAnchoredPosition(pos);
    n->AddComponent<eng::Image>();
    return n;
}

}  // namespace test_nodes
