#pragma once
// Multicast event with keyed listeners. A key is an owner plus a name: adding the same key again
// replaces the earlier listener, and listeners whose owner was destroyed drop out by themselves.
// Listeners added or removed while the event runs take effect from the next Invoke.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

struct ListenerKey {
    Ref<Object> owner;
    std::string name;
    ListenerKey() = default;
    ListenerKey(Ref<Object> o, std::string n) : owner(o), name(std::move(n)) {}
    ListenerKey(const Object* o, std::string n) : owner(o), name(std::move(n)) {}
    ListenerKey(std::string n) : name(std::move(n)) {}  // NOLINT: a plain name is a key without owner
    ListenerKey(const char* n) : name(n) {}             // NOLINT
    bool operator==(const ListenerKey& o) const { return owner == o.owner && name == o.name; }
};

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    // Keyed: replaces a listener with the same key.
    void Add(const ListenerKey& key, Fn fn) {
        for (auto& l : listeners)
            if (!l->removed && l->keyed && l->key == key) { l->removed = true; }
        Push(true, key, std::move(fn));
    }
    // Anonymous: returns an id for Remove.
    uint64_t Add(Fn fn) { return Push(false, {}, std::move(fn)); }
    void operator+=(Fn fn) { Add(std::move(fn)); }

    void Remove(const ListenerKey& key) {
        for (auto& l : listeners)
            if (l->keyed && l->key == key) l->removed = true;
        Prune();
    }
    void Remove(uint64_t id) {
        for (auto& l : listeners)
            if (l->id == id) l->removed = true;
        Prune();
    }
    bool Has(const ListenerKey& key) const {
        for (auto& l : listeners)
            if (!l->removed && l->keyed && l->key == key && Alive(*l)) return true;
        return false;
    }
    void Clear() { for (auto& l : listeners) l->removed = true; listeners.clear(); }
    size_t Count() const {
        size_t n = 0;
        for (auto& l : listeners) n += !l->removed && Alive(*l);
        return n;
    }

    void Invoke(Args... args) {
        auto snapshot = listeners;  // shared pointers: safe against changes during the calls
        for (auto& l : snapshot) {
            if (l->removed) continue;
            if (!Alive(*l)) { l->removed = true; continue; }
            l->fn(args...);
        }
        Prune();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Listener {
        uint64_t id;
        bool keyed;
        ListenerKey key;
        Fn fn;
        bool removed = false;
    };
    static bool Alive(const Listener& l) { return !l.key.owner.IsSet() || l.key.owner.Get() != nullptr; }
    uint64_t Push(bool keyed, ListenerKey key, Fn fn) {
        auto l = std::make_shared<Listener>();
        l->id = ++nextId;
        l->keyed = keyed;
        l->key = std::move(key);
        l->fn = std::move(fn);
        listeners.push_back(l);
        Prune();
        return l->id;
    }
    void Prune() {
        std::erase_if(listeners, [](const std::shared_ptr<Listener>& l) { return l->removed || !Alive(*l); });
    }
    std::vector<std::shared_ptr<Listener>> listeners;
    uint64_t nextId = 0;
};

}  // namespace eng
