/*
 * Sizes and places the children of layout groups and fits nodes to their content, skipping work
 * while nothing has changed. Enabled groups and fitters enlist in one shared list;
 * RefreshIfChanged compares the stamps of both scene roots with the last settled ones and, on a
 * difference, runs LateUpdate on the listed behaviours. A group then checks its dirty flag, stamp,
 * size and signature before LayoutNow fits it, arranges its children and descends into nested
 * groups. CalcAxis gathers sizes from the children upwards, while Arrange hands them out
 * downwards, one axis at a time.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"

namespace eng {

namespace {

// FNV-1a over the bytes of plain values.
struct Hasher {
    // Values are fed in one by one, so struct padding bytes stay out of the hash. Floats go in by
    // their bits: 0 and -0 hash differently, which costs at most a needless layout.
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) { h ^= b[i]; h *= 1099511628211ull; }
    }
    void F(float v) { Bytes(&v, sizeof v); }
    void U(uint64_t v) { Bytes(&v, sizeof v); }
    void V(Vec2 v) { F(v.x); F(v.y); }
};

float OnAxis(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }

// A disabled group counts as none, so ChildSizes falls back to the child's label or its
// LayoutElement.
LayoutGroup* NestedGroup(const Node* n) {
    if (auto* g = n->GetComponent<LayoutGroup>(); g && g->Enabled()) return g;
    return nullptr;
}

// Enabled groups and fitters, each with the flag that says it is listed.
struct Listed {
    Ref<Behaviour> ref;
    // Points into the behaviour itself, so it may be written only while ref still resolves.
    bool* flag;
};
std::vector<Listed>& Enlisted() {
    static std::vector<Listed> list;
    return list;
}

// Both roots and their stamps when the layouts were last known to be up to date.
struct Settled {
    const Node* scene = nullptr;
    const Node* persistent = nullptr;
    uint64_t sceneStamp = 0, persistentStamp = 0;
    bool Same() const {
        const Node* s = World::SceneRoot();
        const Node* p = World::PersistentRoot();
        // The root pointers are compared before the stamps, so a replaced root counts as a change
        // even if its stamp happens to match.
        return s == scene && p == persistent && s->SubtreeStamp() == sceneStamp && p->SubtreeStamp() == persistentStamp;
    }
    void Take() {
        scene = World::SceneRoot();
        persistent = World::PersistentRoot();
        sceneStamp = scene->SubtreeStamp();
        persistentStamp = persistent->SubtreeStamp();
    }
};
Settled& LastSettled() {
    static Settled s;
    return s;
}

}  // namespace

// --- LayoutGroup

void LayoutGroup::Enlist(Behaviour* b, bool* listed) {
    // Keeps the list free of duplicates: a behaviour disabled and enabled again before the next
    // RefreshAll is still listed and must not be added twice.
    if (*listed) return;
    *listed = true;
    Enlisted().push_back({Ref<Behaviour>(b), listed});
}

void LayoutGroup::RefreshIfChanged() {
    if (!LastSettled().Same()) RefreshAll();
}

void LayoutGroup::RefreshAll() {
    auto& list = Enlisted();
    // Drop what was destroyed or disabled (it enlists again when enabled); a refresh may enable
    // more, which waits for the next call.
    std::vector<Ref<Behaviour>> now;
    // A separate copy of the refs, because LateUpdate may enlist more behaviours and move the
    // list's storage. It may also destroy or disable a later entry, which is why the loop below
    // checks each one again.
    now.reserve(list.size());
    size_t keep = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i].ref.Get();
        if (!b || !b->IsActiveAndEnabled()) {
            // Lets the next OnEnable enlist it again. For a destroyed behaviour the flag is gone
            // with it and must not be touched.
            if (b) *list[i].flag = false;
            continue;
        }
        now.push_back(list[i].ref);
        list[keep++] = list[i];
    }
    list.resize(keep);
    for (const auto& r : now)
        if (Behaviour* b = r.Get(); b && b->IsActiveAndEnabled()) b->LateUpdate();
    // Taken last, so the changes made by these refreshes are not mistaken for new ones on the next
    // call.
    LastSettled().Take();
}

void LayoutGroup::OnEnable() {
    // Forces a layout on the next LateUpdate even if stamp, size and signature still match those
    // from before it was disabled.
    dirty = true;
    Enlist(this, &listed);
}

std::vector<Node*> LayoutGroup::LayoutChildren() const {
    std::vector<Node*> out;
    const Node* n = GetNode();
    if (!n) return out;
    out.reserve(n->ChildCount());
    for (auto& ch : n->Children()) {
        // The child's own active flag decides, not its parents' state, so a group under an
        // inactive parent still measures its children.
        if (ch->IsDestroyed() || !ch->ActiveSelf()) continue;
        if (auto* le = ch->GetComponent<LayoutElement>(); le && le->Enabled() && le->ignoreLayout) continue;
        out.push_back(ch.get());
    }
    return out;
}

void LayoutGroup::ChildSizes(Node* child, int axis, bool controlSize, bool forceExpand, float* min, float* pref,
                             float* flex) {
    // A child whose size is not controlled counts with its present size as both minimum and
    // preferred, and its LayoutElement sizes are not consulted.
    if (!controlSize) {
        *min = *pref = OnAxis(child->Size(), axis);
        *flex = 0;
    } else {
        *min = 0;
        *pref = 0;
        *flex = 0;
        if (LayoutGroup* g = NestedGroup(child)) {
            *min = OnAxis(g->MinSize(), axis);
            *pref = OnAxis(g->PreferredSize(), axis);
            *flex = OnAxis(g->FlexibleSize(), axis);
        } else if (auto* l = child->GetComponent<Label>(); l && l->Enabled()) {
            *pref = OnAxis(l->PreferredSize(), axis);
        }
        // Explicit sizes override the measured ones field by field, and a negative value means
        // unset. A label measuring 120 with minWidth 150 and no preferred width ends with 150 for
        // both, since preferred is raised to the minimum.
        if (auto* le = child->GetComponent<LayoutElement>(); le && le->Enabled()) {
            const float m = axis == 0 ? le->minWidth : le->minHeight;
            const float p = axis == 0 ? le->preferredWidth : le->preferredHeight;
            const float f = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
            if (m >= 0) *min = m;
            if (p >= 0) *pref = p;
            if (f >= 0) *flex = f;
        }
        *pref = std::max(*pref, *min);
    }
    // Gives a child without flex one share of the spare space; a larger flex of its own is kept.
    if (forceExpand) *flex = std::max(*flex, 1.f);
}

// Places the child pos units from the parent's left or top edge, padding already included by the
// caller. A negative size keeps the current one.
void LayoutGroup::SetChildAlongAxis(Node* child, int axis, float pos, float size) {
    const Vec2 oldSize = child->Size();
    // With both anchors on the top-left corner, the size delta is the size itself. The old size is
    // read beforehand and written back because changing the anchors changes what the delta means.
    if (child->AnchorMin() != Vec2{0, 1} || child->AnchorMax() != Vec2{0, 1}) {
        child->SetAnchors({0, 1}, {0, 1});
        child->SetSizeDelta(oldSize);
    }
    Vec2 sd = child->SizeDelta();
    if (size >= 0) {
        if (axis == 0) sd.x = size; else sd.y = size;
        child->SetSizeDelta(sd);
    }
    const Vec2 pivot = child->Pivot();
    Vec2 ap = child->AnchoredPosition();
    // Positions refer to the pivot, and y grows upwards. With pivot 0.5, pos 10 and width 100 give
    // x = 60, while pos 10 and height 40 give y = -30.
    if (axis == 0) ap.x = pos + pivot.x * sd.x;
    else ap.y = -pos - (1 - pivot.y) * sd.y;
    child->SetAnchoredPosition(ap);
}

// The alignment value counts row by row in threes, so the remainder is the column and the quotient
// the row. Value 5 gives 1 across (right) and 0.5 down (middle).
float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// requiredSize excludes padding. With 300 available, padding 10 on both sides and 200 required,
// the surplus is 80 and centred content starts at 10 + 40 = 50. A negative surplus is shared out
// the same way, so centred content that is too large overflows both ends.
float LayoutGroup::StartOffset(int axis, float requiredSize) const {
    const float available = OnAxis(GetNode()->Size(), axis);
    const float surplus = available - (requiredSize + PaddingTotal(axis));
    return PaddingStart(axis) + surplus * AlignmentOnAxis(axis);
}

// CalcAxis yields minimum, preferred and flexible together; this method and the two after it keep
// one and discard the others.
Vec2 LayoutGroup::MinSize() const {
    const auto kids = LayoutChildren();
    Vec2 out;
    float pref = 0, flex = 0;
    CalcAxis(kids, 0, &out.x, &pref, &flex);
    CalcAxis(kids, 1, &out.y, &pref, &flex);
    return out;
}

Vec2 LayoutGroup::PreferredSize() const {
    const auto kids = LayoutChildren();
    Vec2 out;
    float min = 0, flex = 0;
    CalcAxis(kids, 0, &min, &out.x, &flex);
    CalcAxis(kids, 1, &min, &out.y, &flex);
    return out;
}

Vec2 LayoutGroup::FlexibleSize() const {
    const auto kids = LayoutChildren();
    Vec2 out;
    float min = 0, pref = 0;
    CalcAxis(kids, 0, &min, &pref, &out.x);
    CalcAxis(kids, 1, &min, &pref, &out.y);
    return out;
}

// Child positions are left out, so moving a child by hand does not in itself bring on a new
// layout. Nested groups add their own signature, which lets a change deeper down reach this group.
uint64_t LayoutGroup::Signature() const {
    Hasher h;
    const Node* n = GetNode();
    h.V(n->Size());
    h.U(SettingsHash());
    h.F(padding.left); h.F(padding.right); h.F(padding.top); h.F(padding.bottom);
    h.U(static_cast<uint64_t>(childAlignment));
    // Packs two modes into one number, which stays unambiguous while each is below 3.
    h.U(static_cast<uint64_t>(horizontalFit) * 3 + static_cast<uint64_t>(verticalFit));
    h.U(n->ChildCount());
    for (auto& ch : n->Children()) {
        h.U(ch->SlotIndex());
        h.U(ch->IsDestroyed() * 2 + ch->ActiveSelf());
        h.V(ch->Size());
        h.V(ch->Pivot());
        if (auto* le = ch->GetComponent<LayoutElement>()) {
            h.U(le->Enabled() * 2 + le->ignoreLayout);
            h.F(le->minWidth); h.F(le->minHeight); h.F(le->preferredWidth);
            h.F(le->preferredHeight); h.F(le->flexibleWidth); h.F(le->flexibleHeight);
        }
        if (LayoutGroup* g = NestedGroup(ch.get())) h.U(g->Signature());
        else if (auto* l = ch->GetComponent<Label>()) {
            h.U(std::hash<std::string>{}(l->Text()));
            h.F(l->FontSize());
        }
    }
    return h.h;
}

void LayoutGroup::LateUpdate() {
    // Nothing below the node changed and its size is the same: the signature would be too.
    const Node* n = GetNode();
    if (!dirty && n->SubtreeStamp() == lastStamp && n->Size() == lastSize) return;
    // Something below changed, but nothing that is hashed. Storing the new stamp and size lets the
    // next call stop at the cheap test above instead of hashing again.
    if (!dirty && Signature() == lastSignature) {
        lastStamp = n->SubtreeStamp();
        lastSize = n->Size();
        return;
    }
    LayoutNow();
}

void LayoutGroup::LayoutNow() {
    Node* n = GetNode();
    if (!n || IsDestroyed()) return;
    // Fit first, so the arrangement sees the final size.
    if (horizontalFit != FitMode::Unconstrained || verticalFit != FitMode::Unconstrained) {
        // Minimum sizes are measured only if an axis asks for them, as each measurement walks the
        // children and their nested groups.
        const Vec2 want = horizontalFit == FitMode::MinSize || verticalFit == FitMode::MinSize ? MinSize() : Vec2{};
        const Vec2 pref = PreferredSize();
        Vec2 size = n->Size();
        if (horizontalFit == FitMode::PreferredSize) size.x = pref.x;
        else if (horizontalFit == FitMode::MinSize) size.x = want.x;
        if (verticalFit == FitMode::PreferredSize) size.y = pref.y;
        else if (verticalFit == FitMode::MinSize) size.y = want.y;
        n->SetSize(size);
    }
    const auto kids = LayoutChildren();
    Arrange(kids);
    // Nested groups come after Arrange, since they divide up the size it has just given them.
    for (Node* k : kids)
        if (LayoutGroup* g = NestedGroup(k)) g->LayoutNow();
    dirty = false;
    // Recorded after the children are done, because their sizes are part of the hash. Taken
    // earlier, it would differ next time and bring on another layout.
    lastSignature = Signature();
    lastStamp = n->SubtreeStamp();
    lastSize = n->Size();
}

// --- LinearLayoutGroup

uint64_t LinearLayoutGroup::SettingsHash() const {
    Hasher h;
    h.F(spacing);
    // One bit per flag, so no two combinations share a value.
    h.U(childControlWidth | childControlHeight << 1 | childForceExpandWidth << 2 | childForceExpandHeight << 3 |
        reverseArrangement << 4 | vertical << 5);
    return h.h;
}

// Along the row or column the sizes add up; across it the largest counts. In a row with total
// padding 20 and spacing 10, preferred widths 50 and 70 give 20 + 60 + 80 - 10 = 150, and heights
// 30 and 40 give 60.
void LinearLayoutGroup::CalcAxis(const std::vector<Node*>& kids, int axis, float* outMin, float* outPref,
                                 float* outFlex) const {
    const float pad = PaddingTotal(axis);
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const bool across = vertical != (axis == 1);  // this axis runs across the row or column
    float totalMin = pad, totalPref = pad, totalFlex = 0;
    for (Node* k : kids) {
        float mn, pf, fx;
        ChildSizes(k, axis, control, expand, &mn, &pf, &fx);
        if (across) {
            totalMin = std::max(mn + pad, totalMin);
            totalPref = std::max(pf + pad, totalPref);
            totalFlex = std::max(fx, totalFlex);
        } else {
            totalMin += mn + spacing;
            totalPref += pf + spacing;
            totalFlex += fx;
        }
    }
    // The loop adds a gap after every child, so the one after the last is taken off. With no
    // children just the padding remains.
    if (!across && !kids.empty()) { totalMin -= spacing; totalPref -= spacing; }
    *outMin = totalMin;
    *outPref = std::max(totalMin, totalPref);
    *outFlex = totalFlex;
}

void LinearLayoutGroup::SetAxis(const std::vector<Node*>& kids, int axis) {
    const float size = OnAxis(GetNode()->Size(), axis);
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float align = AlignmentOnAxis(axis);
    const bool across = vertical != (axis == 1);
    const size_t count = kids.size();
    // Reversing changes the order in which places are handed out, not the order of the children in
    // the node.
    auto at = [&](size_t i) { return kids[reverseArrangement ? count - 1 - i : i]; };

    if (across) {
        const float inner = size - PaddingTotal(axis);
        for (size_t i = 0; i < count; ++i) {
            Node* k = at(i);
            float mn, pf, fx;
            ChildSizes(k, axis, control, expand, &mn, &pf, &fx);
            // A flexible child fills the inner space and others stop at their preferred size, but
            // none goes below its minimum. With inner 180, minimum 0 and preferred 120, the result
            // is 180 with flex and 120 without.
            const float required = Mathf::Clamp(inner, mn, fx > 0 ? size : pf);
            const float start = StartOffset(axis, required);
            // An uncontrolled child keeps its size, and the alignment shifts it within the space
            // worked out for it.
            if (control) SetChildAlongAxis(k, axis, start, required);
            else SetChildAlongAxis(k, axis, start + (required - OnAxis(k->Size(), axis)) * align);
        }
        return;
    }

    float totalMin, totalPref, totalFlex;
    CalcAxis(kids, axis, &totalMin, &totalPref, &totalFlex);
    float pos = PaddingStart(axis);
    float flexMultiplier = 0;
    const float surplus = size - totalPref;
    if (surplus > 0) {
        // Without flexible children the whole block moves by the alignment. totalPref contains the
        // padding and StartOffset adds it again, hence the subtraction. Otherwise the surplus is
        // split by flex: 300 available, 240 preferred and a total flex of 3 give 20 per unit.
        if (totalFlex == 0) pos = StartOffset(axis, totalPref - PaddingTotal(axis));
        else flexMultiplier = surplus / totalFlex;
    }
    // Runs from 0 at the total minimum to 1 at the total preferred. With totals 100 and 200 and a
    // size of 150 it is 0.5, so a child with minimum 20 and preferred 60 gets 40. Equal totals
    // would divide by zero; 0 is right there, as each child's minimum then equals its preferred
    // size.
    const float minMaxLerp = totalMin != totalPref ? Mathf::Clamp01((size - totalMin) / (totalPref - totalMin)) : 0.f;
    for (size_t i = 0; i < count; ++i) {
        Node* k = at(i);
        float mn, pf, fx;
        ChildSizes(k, axis, control, expand, &mn, &pf, &fx);
        const float childSize = Mathf::Lerp(mn, pf, minMaxLerp) + fx * flexMultiplier;
        if (control) SetChildAlongAxis(k, axis, pos, childSize);
        else SetChildAlongAxis(k, axis, pos + (childSize - OnAxis(k->Size(), axis)) * align);
        // Advances by the allotted share, not the child's actual size, so an uncontrolled child
        // still takes up its full slot.
        pos += childSize + spacing;
    }
}

void LinearLayoutGroup::Arrange(const std::vector<Node*>& kids) {
    // Widths must come first: a wrapping label measures its preferred height at the width it has
    // just been given.
    SetAxis(kids, 0);
    SetAxis(kids, 1);
}

// --- GridLayoutGroup

uint64_t GridLayoutGroup::SettingsHash() const {
    Hasher h;
    h.V(cellSize);
    h.V(spacing);
    h.U(static_cast<uint64_t>(startCorner));
    h.U(static_cast<uint64_t>(startAxis));
    h.U(static_cast<uint64_t>(constraint));
    h.U(static_cast<uint64_t>(constraintCount));
    return h.h;
}

int GridLayoutGroup::FlexibleCells(int axis, float size) const {
    const float step = OnAxis(cellSize, axis) + OnAxis(spacing, axis);
    // Cells that take up no room would fit without end and the division below would fail, so a
    // very large count stands for no limit.
    if (step <= 0) return 1 << 20;
    // Adding one spacing makes up for the gap the last cell lacks. Cells of 100 with spacing 10 in
    // 320 give 330 / 110 = 3, and the small extra keeps rounding from turning such an exact fit
    // into 2. At least one cell is returned.
    return std::max(1, static_cast<int>(std::floor((size - PaddingTotal(axis) + OnAxis(spacing, axis) + 0.001f) / step)));
}

// Works out cell counts first and turns them into lengths after. A grid without a fixed count
// prefers a roughly square shape, so 7 children ask for 3 columns, while its rows follow from the
// columns that fit the node's current width. Grids ask for no flexible space.
void GridLayoutGroup::CalcAxis(const std::vector<Node*>& kids, int axis, float* outMin, float* outPref,
                               float* outFlex) const {
    const int n = static_cast<int>(kids.size());
    const int fixed = std::max(1, constraintCount);
    auto ceilDiv = [](int a, int b) { return b > 0 ? (a + b - 1) / b : 0; };
    int minCells = 0, prefCells = 0;
    if (axis == 0) {
        if (constraint == Constraint::FixedColumnCount) minCells = prefCells = fixed;
        else if (constraint == Constraint::FixedRowCount) minCells = prefCells = ceilDiv(n, fixed);
        else { minCells = n > 0 ? 1 : 0; prefCells = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))); }
    } else {
        if (constraint == Constraint::FixedColumnCount) minCells = ceilDiv(n, fixed);
        else if (constraint == Constraint::FixedRowCount) minCells = fixed;
        else minCells = ceilDiv(n, FlexibleCells(0, GetNode()->Size().x));
        prefCells = minCells;
    }
    auto extent = [&](int cells) {
        const float pad = PaddingTotal(axis);
        // Without this, an empty grid would come out one spacing smaller than its padding.
        if (cells <= 0) return pad;
        return pad + (OnAxis(cellSize, axis) + OnAxis(spacing, axis)) * cells - OnAxis(spacing, axis);
    };
    *outMin = extent(minCells);
    *outPref = std::max(*outMin, extent(prefCells));
    *outFlex = 0;
}

void GridLayoutGroup::Arrange(const std::vector<Node*>& kids) {
    const int n = static_cast<int>(kids.size());
    // Also needed by the clamps below, whose upper bound would otherwise be 0, under their lower
    // bound of 1.
    if (n == 0) return;
    const Vec2 size = GetNode()->Size();
    const int fixed = std::max(1, constraintCount);
    int cellsX, cellsY;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = fixed;
        cellsY = (n + fixed - 1) / fixed;
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = fixed;
        cellsX = (n + fixed - 1) / fixed;
    } else {
        cellsX = FlexibleCells(0, size.x);
        cellsY = FlexibleCells(1, size.y);
    }
    // The corner value splits into two flags: the remainder mirrors columns and the quotient
    // mirrors rows. Value 3 sets both, so filling starts at the bottom right.
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int perMainAxis, actualX, actualY;
    // The actual counts cover the cells in use, so alignment works on the visible block. With room
    // for 10 columns and 4 children filling horizontally, the block is 4 wide and 1 high.
    if (startAxis == Axis::Horizontal) {
        perMainAxis = cellsX;
        actualX = std::clamp(cellsX, 1, n);
        actualY = std::clamp(cellsY, 1, (n + perMainAxis - 1) / perMainAxis);
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, n);
        actualX = std::clamp(cellsX, 1, (n + perMainAxis - 1) / perMainAxis);
    }
    const Vec2 required{actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y};
    const Vec2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (startAxis == Axis::Horizontal) { px = i % perMainAxis; py = i / perMainAxis; }
        else { px = i / perMainAxis; py = i % perMainAxis; }
        // Mirrors within the used cells: with 3 columns, the first child moves from column 0 to
        // column 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(kids[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
        SetChildAlongAxis(kids[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

// --- ContentSizeFitter

uint64_t ContentSizeFitter::Signature() const {
    Hasher h;
    const Node* n = GetNode();
    h.U(static_cast<uint64_t>(horizontalFit) * 3 + static_cast<uint64_t>(verticalFit));
    // Without a label the hash depends on the fit modes alone.
    if (auto* l = n->GetComponent<Label>()) {
        h.U(std::hash<std::string>{}(l->Text()));
        h.F(l->FontSize());
        h.U(l->Bold() * 2 + l->Wrap());
        if (l->Wrap()) h.F(n->Size().x);  // wrapped text is measured at the rect's width
    }
    return h.h;
}

void ContentSizeFitter::OnEnable() { LayoutGroup::Enlist(this, &listed); }

void ContentSizeFitter::LateUpdate() {
    Node* n = GetNode();
    // A group on the same node does the fitting itself, so the fitter passes its modes on and
    // leaves the size alone.
    if (LayoutGroup* g = NestedGroup(n)) {
        g->horizontalFit = horizontalFit;
        g->verticalFit = verticalFit;
        return;
    }
    if (fitted && n->SubtreeStamp() == lastStamp && n->Size() == lastSize) return;
    // fitted stays false until a label has been measured, so a label added later is still picked
    // up.
    if (!fitted || Signature() != lastSignature) FitNow();
    lastStamp = n->SubtreeStamp();
    lastSize = n->Size();
}

void ContentSizeFitter::FitNow() {
    Node* n = GetNode();
    if (!n || IsDestroyed()) return;
    if (LayoutGroup* g = NestedGroup(n)) {
        g->horizontalFit = horizontalFit;
        g->verticalFit = verticalFit;
        // Lays out at once instead of waiting for the group's LateUpdate.
        g->LayoutNow();
        return;
    }
    auto* l = n->GetComponent<Label>();
    if (!l) return;
    const Vec2 pref = l->PreferredSize();
    Vec2 size = n->Size();
    // A label has no minimum of its own, as in ChildSizes, so MinSize brings the axis down to 0.
    if (horizontalFit == LayoutGroup::FitMode::PreferredSize) size.x = pref.x;
    else if (horizontalFit == LayoutGroup::FitMode::MinSize) size.x = 0;
    if (verticalFit == LayoutGroup::FitMode::PreferredSize) size.y = pref.y;
    else if (verticalFit == LayoutGroup::FitMode::MinSize) size.y = 0;
    n->SetSize(size);
    fitted = true;
    // Hashed after SetSize, because a wrapping label's signature includes the node's width and the
    // old width would force a second fit.
    lastSignature = Signature();
}

}  // namespace eng
