#pragma once
// Layout groups place the active children of their node: in a row, in a column or in a grid. They
// set each child's anchors to the container's top-left corner and its position (and, where they
// control it, its size), keeping the child's pivot. A group lays out again in LateUpdate when its
// children, their sizes or its own size changed (a cheap signature, not a walk of the subtree),
// and again before the frame is drawn (RefreshAll); LayoutNow() does it at once. A group can also resize its own node to its content (what a
// scroll view's content needs).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace eng {

class Node;

// Overrides the sizes a layout group uses for one child; -1 leaves a value to the group. Groups
// notice changes through their nodes' change stamps: after changing these fields at run time, call
// MarkChanged() on the node (or SetDirty() on the group).
class LayoutElement : public Component {
    ENG_CLASS(LayoutElement, Component)
public:
    bool ignoreLayout = false;   // the groups leave this child where it is
    float minWidth = -1, minHeight = -1;             // reference pixels
    float preferredWidth = -1, preferredHeight = -1; // reference pixels
    float flexibleWidth = -1, flexibleHeight = -1;   // share of the space left over
};

class LayoutGroup : public Behaviour {
    ENG_CLASS(LayoutGroup, Behaviour)
public:
    enum class Alignment : int32_t {
        UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
    };
    // How the group sizes its own node on each axis.
    enum class FitMode : int32_t { Unconstrained = 0, PreferredSize = 1, MinSize = 2 };
    struct Padding { float left = 0, right = 0, top = 0, bottom = 0; };  // reference pixels

    Padding padding;
    Alignment childAlignment = Alignment::UpperLeft;
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Lays out now (and the nested groups below), whatever changed.
    void LayoutNow();
    // Forces a layout at the next LateUpdate (for changes the signature cannot see).
    void SetDirty() { dirty = true; }
    // Sizes of the content including padding (reference pixels), as a parent group would use them.
    Vec2 MinSize() const;
    Vec2 PreferredSize() const;
    Vec2 FlexibleSize() const;

    void OnEnable() override;
    void LateUpdate() override;

    // Brings every enabled group and fitter whose content changed up to date now. The frame runs
    // it before drawing and before routing a tap, so that what was shown late in a frame (a scene
    // just loaded, a node shown from LateUpdate) is drawn and hit where it will stay.
    static void RefreshAll();
    // The same, skipped when no node changed since the last RefreshAll.
    static void RefreshIfChanged();

protected:
    // Totals for one axis (0 = x, 1 = y), padding included.
    virtual void CalcAxis(const std::vector<Node*>& kids, int axis, float* min, float* pref, float* flex) const = 0;
    virtual void Arrange(const std::vector<Node*>& kids) = 0;
    virtual uint64_t SettingsHash() const = 0;

    std::vector<Node*> LayoutChildren() const;
    // Sizes a group sees for a child on one axis. Without control it is the child's current size.
    static void ChildSizes(Node* child, int axis, bool controlSize, bool forceExpand, float* min, float* pref, float* flex);
    // Positions a child on one axis: pos is the distance from the container's left (axis 0) or top
    // (axis 1) edge to the child's rect; size < 0 keeps the child's size.
    static void SetChildAlongAxis(Node* child, int axis, float pos, float size = -1);
    float PaddingStart(int axis) const { return axis == 0 ? padding.left : padding.top; }
    float PaddingTotal(int axis) const { return axis == 0 ? padding.left + padding.right : padding.top + padding.bottom; }
    float AlignmentOnAxis(int axis) const;
    // Offset from the container's edge for content of this size (without padding) on one axis.
    float StartOffset(int axis, float requiredSize) const;
    uint64_t Signature() const;

private:
    friend class ContentSizeFitter;
    static void Enlist(Behaviour* b, bool* listed);
    bool dirty = true;
    bool listed = false;  // in the list RefreshAll walks
    uint64_t lastSignature = 0;
    uint64_t lastStamp = 0;  // the node's subtree stamp when last laid out or checked
    Vec2 lastSize{-1, -1};
};

// A row (HorizontalLayoutGroup) or column (VerticalLayoutGroup) of children.
class LinearLayoutGroup : public LayoutGroup {
    ENG_CLASS(LinearLayoutGroup, LayoutGroup)
public:
    float spacing = 0;               // reference pixels between children
    bool childControlWidth = false;  // the group sets the children's widths
    bool childControlHeight = false;
    bool childForceExpandWidth = false;  // children share the space left over
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;     // last child first

protected:
    explicit LinearLayoutGroup(bool isVertical) : vertical(isVertical) {}
    void CalcAxis(const std::vector<Node*>& kids, int axis, float* min, float* pref, float* flex) const override;
    void Arrange(const std::vector<Node*>& kids) override;
    uint64_t SettingsHash() const override;

private:
    void SetAxis(const std::vector<Node*>& kids, int axis);
    bool vertical;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
    ENG_CLASS(HorizontalLayoutGroup, LinearLayoutGroup)
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
    ENG_CLASS(VerticalLayoutGroup, LinearLayoutGroup)
public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

// Children in cells of one size, filled row by row (or column by column) from a corner.
class GridLayoutGroup : public LayoutGroup {
    ENG_CLASS(GridLayoutGroup, LayoutGroup)
public:
    enum class Corner : int32_t { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };
    enum class Constraint : int32_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vec2 cellSize{100, 100};  // reference pixels
    Vec2 spacing{0, 0};       // reference pixels
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  // columns or rows for the fixed constraints

protected:
    void CalcAxis(const std::vector<Node*>& kids, int axis, float* min, float* pref, float* flex) const override;
    void Arrange(const std::vector<Node*>& kids) override;
    uint64_t SettingsHash() const override;

private:
    int FlexibleCells(int axis, float size) const;
};

// Sizes its node to its content: to its label's text, or (on a node with a layout group) by
// setting the group's own fit modes. Label sizes are measured again only when the text changes.
class ContentSizeFitter : public Behaviour {
    ENG_CLASS(ContentSizeFitter, Behaviour)
public:
    LayoutGroup::FitMode horizontalFit = LayoutGroup::FitMode::Unconstrained;
    LayoutGroup::FitMode verticalFit = LayoutGroup::FitMode::Unconstrained;

    void FitNow();
    void OnEnable() override;
    void LateUpdate() override;

private:
    uint64_t Signature() const;
    uint64_t lastSignature = 0;
    uint64_t lastStamp = 0;
    Vec2 lastSize{-1, -1};
    bool fitted = false;
    bool listed = false;
};

}  // namespace eng
