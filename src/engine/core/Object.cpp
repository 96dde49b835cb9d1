#include "engine/core/Object.h"

namespace eng {

namespace {
struct Slot { Object* ptr = nullptr; uint32_t generation = 0; };
// Never freed: objects held by other statics may be destroyed after this unit's statics.
std::vector<Slot>& Slots() { static auto* s = new std::vector<Slot>(1); return *s; }  // slot 0 unused
std::vector<uint32_t>& FreeList() { static auto* f = new std::vector<uint32_t>(); return *f; }
size_t gLive = 0;
}  // namespace

Object::Object() {
    auto& slots = Slots();
    auto& fl = FreeList();
    if (!fl.empty()) { slot = fl.back(); fl.pop_back(); }
    else { slot = static_cast<uint32_t>(slots.size()); slots.push_back({}); }
    Slot& s = slots[slot];
    s.generation += 1;
    if (s.generation == 0) s.generation = 1;
    s.ptr = this;
    generation = s.generation;
    ++gLive;
}

Object::~Object() {
    auto& slots = Slots();
    if (slot < slots.size() && slots[slot].generation == generation) {
        slots[slot].ptr = nullptr;
        slots[slot].generation += 1;
    }
    FreeList().push_back(slot);
    --gLive;
}

void Object::MarkDestroyed() {
    if (destroyed) return;
    destroyed = true;
    auto& slots = Slots();
    // Bumping the generation makes every existing Ref stale while the memory is still valid.
    if (slots[slot].generation == generation) { slots[slot].ptr = nullptr; slots[slot].generation += 1; }
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
    auto& slots = Slots();
    if (slot >= slots.size()) return nullptr;
    const Slot& s = slots[slot];
    return s.generation == generation ? s.ptr : nullptr;
}

size_t Object::LiveCount() { return gLive; }

}  // namespace eng
