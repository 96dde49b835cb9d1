/*
 * Keeps reset functions in registration order, one per id, and runs them together on request.
 */
#include "engine/core/ResetRegistry.h"

#include <utility>
#include <vector>

namespace eng {

namespace {
std::vector<std::pair<const void*, std::function<void()>>>& List() {
    static std::vector<std::pair<const void*, std::function<void()>>> l;
    return l;
}
}  // namespace

void ResetRegistry::Add(const void* id, std::function<void()> fn) {
    for (auto& [k, f] : List())
        if (k == id) return;
    List().emplace_back(id, std::move(fn));
}

void ResetRegistry::RunAll() {
    // Iterating a copy lets a reset call Add without invalidating the loop.
    auto copy = List();
    for (auto& [k, f] : copy) f();
}

}  // namespace eng
