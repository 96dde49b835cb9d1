#pragma once
// Base of everything that lives in the tree (nodes and components) and the weak handle Ref<T>.
// A Ref holds a slot index plus generation; it reads null from the moment its object is destroyed.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t SlotIndex() const { return slot; }
    uint32_t Generation() const { return generation; }
    bool IsDestroyed() const { return destroyed; }

    // Class name used by data ("PopGameStartCtr"); ENG_CLASS fills these in.
    virtual const char* TypeName() const { return "Object"; }
    virtual bool IsTypeName(std::string_view n) const { return n == "Object"; }

    // Resolves a slot to its live object (null when stale).
    static Object* Resolve(uint32_t slot, uint32_t generation);
    static size_t LiveCount();

    // Engine internal: invalidates every Ref at once; memory stays until the owner frees it.
    void MarkDestroyed();

private:
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool destroyed = false;
};

// Declares the class name of a component so that lookups by name find it and its bases.
#define ENG_CLASS(Type, Base)                                                          \
public:                                                                                \
    static constexpr const char* kTypeName = #Type;                                    \
    const char* TypeName() const override { return kTypeName; }                        \
    bool IsTypeName(std::string_view n) const override { return n == kTypeName || Base::IsTypeName(n); }

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* obj) {  // NOLINT: implicit from a pointer on purpose
        if (obj && !obj->IsDestroyed()) { slot = obj->SlotIndex(); gen = obj->Generation(); }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : slot(o.RawSlot()), gen(o.RawGeneration()) {}

    T* Get() const {
        if (gen == 0) return nullptr;
        return static_cast<T*>(Object::Resolve(slot, gen));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsSet() const { return gen != 0; }  // was given an object (alive or not)
    void Reset() { slot = 0; gen = 0; }
    bool operator==(const Ref& o) const { return slot == o.slot && gen == o.gen; }
    bool operator!=(const Ref& o) const { return !(*this == o); }
    uint32_t RawSlot() const { return slot; }
    uint32_t RawGeneration() const { return gen; }
    template <class U>
    Ref<U> Cast() const {
        Ref<U> r;
        if (auto* p = dynamic_cast<U*>(Get())) r = Ref<U>(p);
        return r;
    }

private:
    uint32_t slot = 0;
    uint32_t gen = 0;  // 0 = never set
};

}  // namespace eng
