#pragma once
// A named object in the tree with a rect transform. Coordinates follow the usual UI convention:
// x to the right, y up, in reference pixels; anchors (0,0) are the parent's bottom-left corner and
// (1,1) its top-right; the pivot (0..1) is the point of the node's own rect that its position names.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace eng {

class Node : public Object {
    ENG_CLASS(Node, Object)
public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    std::string name;
    std::string tag;
    int sortingOrder = 0;        // draw and input order of top-level nodes (higher is in front)
    bool cacheSubtree = false;   // renderer keeps this subtree in a texture until it changes

    // --- hierarchy
    Node* Parent() const { return parent; }
    size_t ChildCount() const { return children.size(); }
    Node* Child(size_t i) const { return i < children.size() ? children[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children; }
    Node* CreateChild(std::string childName);
    void SetParent(Node* newParent, bool worldPositionStays = false);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // "a/b/c": each segment a direct child by name; skips destroyed nodes.
    Node* Find(std::string_view path) const;
    // First descendant (depth first) with this name.
    Node* FindDeep(std::string_view childName) const;
    bool IsChildOf(const Node* ancestor) const;
    std::string Path() const;

    // --- active state
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy && !IsDestroyed(); }
    void SetActive(bool on);

    // --- components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetOrAddComponent() { if (auto* t = GetComponent<T>()) return t; return AddComponent<T>(); }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children)
            if (!ch->IsDestroyed())
                if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : components)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children)
            if (!ch->IsDestroyed()) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    // By class name; finds derived classes too (see ENG_CLASS).
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // --- rect transform
    Vec2 AnchorMin() const { return anchorMin; }
    Vec2 AnchorMax() const { return anchorMax; }
    Vec2 Pivot() const { return pivot; }
    Vec2 AnchoredPosition() const { return anchoredPosition; }
    Vec2 SizeDelta() const { return sizeDelta; }
    Vec2 LocalScale() const { return localScale; }
    float Rotation() const { return rotation; }  // degrees, counter-clockwise about z
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max) { SetAnchorMin(min); SetAnchorMax(max); }
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetLocalScale(Vec2 v);
    void SetLocalScale(float s) { SetLocalScale({s, s}); }
    void SetRotation(float degrees);
    // Stretch to the parent with insets (left, bottom, right, top), pivot centred.
    void SetStretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Set the size as seen on screen regardless of anchors.
    void SetSize(Vec2 size);

    Vec2 Size() const;                   // width and height of the rect
    Rect LocalRect() const;              // the rect in the node's own space (pivot at 0,0)
    Vec2 LocalPosition() const;          // the pivot in the parent's space
    void SetLocalPosition(Vec2 p);
    Affine LocalTransform() const;       // own space -> parent's space
    Affine LocalToWorld() const;         // own space -> canvas space
    Vec2 WorldPosition() const;          // the pivot in canvas space
    void SetWorldPosition(Vec2 p);
    Vec2 WorldToLocal(Vec2 worldPoint) const;  // canvas space -> own space
    Vec2 WorldScale() const;

    // --- change tracking for the renderer
    void MarkChanged();
    uint64_t SubtreeStamp() const { return subtreeStamp; }
    static uint64_t ChangeStamp();

    // Marks for destruction at the end of the frame (the whole subtree).
    void Destroy();

    // Internal: used by World.
    void DestroyImmediateInternal();

private:
    friend class World;
    friend class Component;
    void AttachComponent(std::unique_ptr<Component> c);
    void RefreshActiveInHierarchy(bool parentActive);
    void MarkSubtreeDestroyed();
    void Detach(std::unique_ptr<Node>* out);

    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::unique_ptr<Component>> components;
    bool activeSelf = true;
    bool activeInHierarchy = true;

    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0}, sizeDelta{100, 100}, localScale{1, 1};
    float rotation = 0;
    uint64_t subtreeStamp = 0;
};

// Free helpers in the usual spelling.
inline void Destroy(Node* n) { if (n) n->Destroy(); }
void Destroy(Component* c);

}  // namespace eng
