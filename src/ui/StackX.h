#pragma once
// A stack kept in a growable list. Iteration runs from the oldest (bottom) to the newest (top);
// any position can be read or removed. Pop and Peek answer a default value (for a Ref: null)
// when the stack is empty.
#include <cstddef>
#include <vector>

template <class T>
class StackX {
public:
    void Push(const T& item) { items.push_back(item); }
    T Pop() {
        if (items.empty()) return T{};
        T top = items.back();
        items.pop_back();
        return top;
    }
    T Peek() const { return items.empty() ? T{} : items.back(); }
    size_t Count() const { return items.size(); }
    bool Empty() const { return items.empty(); }
    void Clear() { items.clear(); }
    const T& operator[](size_t i) const { return items[i]; }
    T& operator[](size_t i) { return items[i]; }
    void RemoveAt(size_t i) { if (i < items.size()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(i)); }
    template <class Pred>
    size_t RemoveAll(Pred pred) { return std::erase_if(items, pred); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

private:
    std::vector<T> items;
};
