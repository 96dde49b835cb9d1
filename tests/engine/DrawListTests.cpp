// The draw list a frame is made of, as the null renderer records it: which ops the widgets emit,
// in what order, with what rects, colours, clips and text. Needs no display and draws nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gfx/NullRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

using namespace eng;
using Kind = DrawOp::Kind;

namespace {

// Builds small node trees, lets the null renderer run a frame over them and checks the ops it
// recorded. Box makes the nodes, Record renders and hands back the renderer's own list, and
// DrawingsOf, IndexOf and BoxOf reduce that list to a node's drawings, an op's position and a
// pixel box. Ops are matched to nodes by pointer, so a node must still exist when its ops are
// looked up by name. Application, Screen and World are reached through static calls, so the
// fixture resets Application before and after a test and fixes the screen size on which the
// expected pixel numbers rest.
class DrawListTest : public ::testing::Test {
protected:
    // 270 x 480 pixels: a quarter pixel per reference pixel, canvas centre at pixel (135, 240).
    void SetUp() override {
        Application::Reset();
        Screen::SetSize(270, 480);
        renderer.SetRecording(true);
    }
    void TearDown() override { Application::Reset(); }

    // Without a parent the node goes straight under the scene root and becomes a top-level node.
    // No sprite is set here, so the image records as a Rect op until a test gives it a sprite,
    // which turns it into a Picture.
    static Node* Box(const char* name, Vec2 pos, Vec2 size, Color c, Node* parent = nullptr) {
        Node* n = (parent ? parent : World::SceneRoot())->CreateChild(name);
        n->SetAnchoredPosition(pos);
        n->SetSizeDelta(size);
        n->AddComponent<Image>()->SetColor(c);
        return n;
    }
    // Renders a new frame on every call, so changes to nodes show up after the next Record and not
    // before. The result is a reference to the renderer's list, not a copy.
    const DrawList& Record() {
        EXPECT_FALSE(renderer.RenderFrame(true));  // presents nothing, ever
        return renderer.Recorded();
    }
    // The drawing ops (pictures, rects, text) of one node.
    static std::vector<const DrawOp*> DrawingsOf(const DrawList& list, const Node* n) {
        // The results point into the list, in draw order, and must not be used once the list
        // changes. Clip, alpha and cache ops of the node are left out, so a node that also has a
        // mask or a group still counts one drawing for its image.
        std::vector<const DrawOp*> out;
        for (const DrawOp& op : list.Ops())
            if (op.node == n && (op.kind == Kind::Picture || op.kind == Kind::Rect || op.kind == Kind::Text)) out.push_back(&op);
        return out;
    }
    static size_t IndexOf(const DrawList& list, const Node* n, Kind kind) {
        // Gives the first match. A missing op yields Size(), which is past every real position, so
        // a less-than check against Size() is what proves that the op exists.
        for (size_t i = 0; i < list.Size(); ++i)
            if (list[i].node == n && list[i].kind == kind) return i;
        return list.Size();
    }
    // The pixel box an op covers (its rect through its transform), rounded.
    static PixelRect BoxOf(const DrawOp& op) {
        // Two opposite corners are enough for a transform that scales, moves or flips, but not for
        // one that rotates. Taking the smaller and larger value of each axis keeps width and
        // height positive when y is flipped.
        const Vec2 a = op.transform.Apply({op.rect.x, op.rect.y}), b = op.transform.Apply({op.rect.xMax(), op.rect.yMax()});
        // Edges are rounded first and the size is their difference. A 25 pixel wide box centred on
        // 135 runs from 122.5 to 147.5; lround takes halves away from zero, giving 123 and 148, so
        // the width stays 25.
        const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x))), y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
        return {x0, y0, static_cast<int>(std::lround(std::max(a.x, b.x))) - x0, static_cast<int>(std::lround(std::max(a.y, b.y))) - y0};
    }

    NullRenderer renderer;
};

// Each case starts from the same scene of a parent, a box with a label below it and a separate
// visible box, hides the first box in its own way and compares the frames before and after.
TEST_F(DrawListTest, WhatIsNotShownEmitsNothing) {
    struct Case {
        const char* name;
        std::function<void(Node*)> hide;
        // Disabling the image switches off one component, so the label on the child node still
        // draws. The other cases take the whole branch with them.
        bool childShown = false;  // the node's child still draws
    };
    const std::vector<Case> cases = {
        {"inactive", [](Node* n) { n->SetActive(false); }},
        {"inactive parent", [](Node* n) { n->Parent()->SetActive(false); }},
        {"image disabled", [](Node* n) { n->GetComponent<Image>()->SetEnabled(false); }, true},
        {"group alpha zero above", [](Node* n) { n->Parent()->AddComponent<CanvasGroup>()->SetAlpha(0); }},
        {"clipped away by an empty mask above", [](Node* n) {
             // With no size the parent's mask has a clip without area, so nothing below it can
             // reach a pixel.
             n->Parent()->SetSizeDelta({0, 0});
             n->Parent()->AddComponent<RectMask>();
         }},
        {"destroyed", [](Node* n) { n->Destroy(); World::FlushDestroyed(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The total counted below is for the whole list, so nodes of the previous case must be
        // gone.
        World::Reset();
        Node* parent = World::SceneRoot()->CreateChild("Parent");
        Node* n = Box("Hidden", {0, 0}, {100, 100}, Color(1, 0, 0, 1), parent);
        Node* label = n->CreateChild("Text");
        label->AddComponent<Label>("Hidden too");
        Node* shown = Box("Shown", {200, 0}, {100, 100}, Color(0, 0, 1, 1));
        // Both drawings must be there before hiding, otherwise their absence afterwards would
        // prove nothing.
        ASSERT_EQ(DrawingsOf(Record(), n).size(), 1u);
        ASSERT_EQ(DrawingsOf(Record(), label).size(), 1u);
        c.hide(n);
        const DrawList& list = Record();
        // After the flush the node and its label no longer exist, so this case is judged by the
        // total alone: one drawing, that of the visible box.
        if (c.name != std::string("destroyed")) {
            EXPECT_TRUE(DrawingsOf(list, n).empty());
            EXPECT_EQ(DrawingsOf(list, label).size(), c.childShown ? 1u : 0u);
        }
        size_t drawings = 0;
        for (const DrawOp& op : list.Ops()) drawings += op.kind == Kind::Picture || op.kind == Kind::Rect || op.kind == Kind::Text;
        // The visible box gives one drawing, and the label adds a second where the child stays
        // shown. Push and pop ops are not counted, since a mask or group may record them around
        // nothing.
        EXPECT_EQ(drawings, c.childShown ? 2u : 1u);
        ASSERT_EQ(DrawingsOf(list, shown).size(), 1u);
        EXPECT_EQ(DrawingsOf(list, shown)[0]->color, Color(0, 0, 1, 1));
    }
}

TEST_F(DrawListTest, AlphaGroupsMultiplyTheAlphaOfEverythingBelow) {
    Node* outer = World::SceneRoot()->CreateChild("Outer");
    outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Node* own = Box("Own", {0, 0}, {100, 100}, Color(1, 1, 1, 0.8f), outer);  // the group's node draws too
    outer->AddComponent<Image>()->SetColor(Color(1, 0, 0, 1));
    Node* inner = outer->CreateChild("Inner");
    inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Node* deep = Box("Deep", {0, 0}, {100, 100}, Color(0, 1, 0, 1), inner);
    Node* alone = outer->CreateChild("Alone");
    auto* g = alone->AddComponent<CanvasGroup>();
    g->SetAlpha(0.9f);
    g->ignoreParentGroups = true;
    Node* free = Box("Free", {0, 0}, {100, 100}, Color(0, 0, 1, 1), alone);
    Node* text = inner->CreateChild("Text");
    text->AddComponent<Label>("Half of a half")->SetColor(Color(1, 1, 1, 0.5f));

    const DrawList& list = Record();
    struct Want { const Node* node; float alpha; };
    // The expected alpha is the product of the groups above and the widget's own alpha: own is 0.5
    // * 0.8 = 0.4, deep is 0.5 * 0.5 * 1 = 0.25 and text is 0.5 * 0.5 * 0.5 = 0.125. The group
    // above free ignores its parents, so the outer 0.5 drops out and 0.9 * 1 remains.
    for (const Want& w : {Want{outer, 0.5f}, Want{own, 0.4f}, Want{deep, 0.25f}, Want{free, 0.9f}, Want{text, 0.125f}}) {
        SCOPED_TRACE(w.node->name);
        const auto ops = DrawingsOf(list, w.node);
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_FLOAT_EQ(ops[0]->color.a, w.alpha);
    }
    EXPECT_EQ(DrawingsOf(list, own)[0]->color.r, 1.f);  // the colour itself is untouched
    // Each group opens before its node's own drawing and closes after its subtree.
    const size_t open = IndexOf(list, outer, Kind::PushAlpha), close = IndexOf(list, outer, Kind::PopAlpha);
    ASSERT_LT(open, list.Size());
    ASSERT_LT(close, list.Size());
    EXPECT_LT(open, IndexOf(list, outer, Kind::Picture));
    EXPECT_GT(close, IndexOf(list, text, Kind::Text));
    // Outer is the sole top-level node, so closing its group must be the last op of the frame.
    EXPECT_EQ(close, list.Size() - 1);
}

TEST_F(DrawListTest, AClipCoversItsSubtreeAndPopsAfterIt) {
    Node* mask = World::SceneRoot()->CreateChild("Mask");
    mask->SetSizeDelta({200, 200});  // pixels 110..160 x 215..265
    mask->AddComponent<RectMask>();
    Node* big = Box("Big", {0, 0}, {800, 800}, Color(1, 0, 0, 1), mask);
    Node* inner = mask->CreateChild("Inner");
    inner->SetAnchoredPosition({100, 0});
    inner->SetSizeDelta({200, 400});  // pixels 135..185 x 190..290: cut to the outer clip
    inner->AddComponent<RectMask>();
    Node* nested = Box("Nested", {0, 0}, {800, 800}, Color(0, 0, 1, 1), inner);
    Node* after = Box("After", {0, 500}, {100, 100}, Color(0, 1, 0, 1));

    const DrawList& list = Record();
    // at(0) throws when the node drew nothing, which fails the test instead of reading past an
    // empty vector.
    const DrawOp* b = DrawingsOf(list, big).at(0);
    EXPECT_TRUE(b->clipped);
    EXPECT_EQ(b->clip, (PixelRect{110, 215, 50, 50}));
    EXPECT_EQ(BoxOf(*b), (PixelRect{35, 140, 200, 200}));  // the op keeps its own rect; the clip cuts it
    const DrawOp* n = DrawingsOf(list, nested).at(0);
    EXPECT_TRUE(n->clipped);
    // The inner clip is the overlap of both masks: x from max(110, 135) to min(160, 185) is
    // 135..160, and y from max(215, 190) to min(265, 290) is 215..265, hence 25 x 50.
    EXPECT_EQ(n->clip, (PixelRect{135, 215, 25, 50}));
    const DrawOp* a = DrawingsOf(list, after).at(0);
    EXPECT_FALSE(a->clipped);

    // Push and pop pair up around exactly the masked subtrees.
    std::vector<const Node*> open;
    // The open masks act as a stack: a pop must name the node pushed last, and nothing may stay
    // open at the end. The mask nodes have no image, so they appear in the sequence through their
    // push and pop alone.
    std::vector<std::string> sequence;
    for (const DrawOp& op : list.Ops()) {
        if (op.kind == Kind::PushClip) open.push_back(op.node);
        if (op.kind == Kind::PopClip) {
            ASSERT_FALSE(open.empty());
            EXPECT_EQ(open.back(), op.node);
            open.pop_back();
        }
        if (op.kind == Kind::PushClip || op.kind == Kind::PopClip || op.kind == Kind::Rect)
            sequence.push_back(std::string(op.kind == Kind::PushClip ? "push " : op.kind == Kind::PopClip ? "pop " : "") + op.node->name);
    }
    EXPECT_TRUE(open.empty());
    EXPECT_EQ(sequence, (std::vector<std::string>{"push Mask", "Big", "push Inner", "Nested", "pop Inner", "pop Mask", "After"}));
}

// Scene and persistent nodes are sorted together by sortingOrder. A child is not sorted against
// other top-level nodes but follows its parent.
TEST_F(DrawListTest, TopLevelNodesDrawBackToFrontBySortingOrder) {
    Node* front = Box("Front", {0, 0}, {100, 100}, Color(1, 0, 0, 1));
    front->sortingOrder = 5;
    Node* back = Box("Back", {0, 0}, {100, 100}, Color(0, 0, 1, 1));
    Box("Child", {0, 0}, {50, 50}, Color(0, 1, 0, 1), back);  // after its parent
    Node* behind = World::PersistentRoot()->CreateChild("Behind");
    behind->AddComponent<Image>();
    behind->sortingOrder = -1;  // a persistent node below the scene
    Node* overlay = World::PersistentRoot()->CreateChild("Overlay");
    overlay->AddComponent<Image>();  // same order as the scene's: after them
    Node* top = World::PersistentRoot()->CreateChild("Top");
    top->AddComponent<Image>();
    top->sortingOrder = 9;

    std::vector<std::string> order;
    // Every op is listed, whatever its kind. These nodes have just a plain image, so one name per
    // node is expected and an extra op would fail the comparison.
    for (const DrawOp& op : Record().Ops()) order.push_back(op.node->name);
    EXPECT_EQ(order, (std::vector<std::string>{"Behind", "Back", "Child", "Overlay", "Front", "Top"}));

    // This moves the node below Behind, which has -1.
    front->sortingOrder = -5;  // orders are read every frame
    order.clear();
    for (const DrawOp& op : Record().Ops()) order.push_back(op.node->name);
    EXPECT_EQ(order.front(), "Front");

    // Many out of order: still back to front, equal orders in sibling order.
    World::Reset();
    std::vector<std::string> want;
    for (int i = 0; i < 60; ++i) {
        Node* n = Box(("N" + std::to_string(i)).c_str(), {0, 0}, {10, 10}, Color::White());
        // Integer division makes pairs: N1 and N2 both get 29, N57 and N58 both get 1, while N0
        // has 30 and N59 has 0 to themselves. The list must therefore begin N59, N57, N58 and end
        // N1, N2, N0.
        n->sortingOrder = (60 - i) / 2;
    }
    // Collecting the names order by order, with i rising inside, keeps equal orders in creation
    // order. A sort that swaps the members of a pair fails here.
    for (int o = 0; o <= 30; ++o)
        for (int i = 0; i < 60; ++i)
            if ((60 - i) / 2 == o) want.push_back("N" + std::to_string(i));
    order.clear();
    for (const DrawOp& op : Record().Ops()) order.push_back(op.node->name);
    EXPECT_EQ(order, want);
}

TEST_F(DrawListTest, OpsCarryWhatTheWidgetsShow) {
    Node* bar = Box("Bar", {-100, 200}, {400, 40}, Color(0.2f, 0.4f, 0.6f, 1));
    auto* img = bar->GetComponent<Image>();
    img->SetSprite("UI/White");
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Radial360);
    img->fillOrigin = 2;
    img->fillClockwise = false;
    img->SetFillAmount(0.25f);
    img->SetMaterial(Image::Material::Greyscale);
    Node* plain = Box("Plain", {0, 0}, {100, 60}, Color(1, 0, 0, 1));
    Node* fit = Box("Fit", {0, -300}, {400, 100}, Color::White());
    fit->GetComponent<Image>()->SetSprite("UI/Circle");
    fit->GetComponent<Image>()->SetPreserveAspect(true);
    Node* title = World::SceneRoot()->CreateChild("Title");
    title->SetSizeDelta({600, 100});
    auto* label = title->AddComponent<Label>("<b>Your</b> turn", 48);
    label->SetColor(Color(1, 1, 0, 0.5f));
    label->SetVisibleCharacters(4);
    label->outlineWidth = 3;

    const DrawList& list = Record();
    const DrawOp& p = *DrawingsOf(list, bar).at(0);
    EXPECT_EQ(p.kind, Kind::Picture);
    EXPECT_EQ(p.sprite, img->GetSprite().get());
    EXPECT_EQ(p.type, PictureType::Filled);
    EXPECT_EQ(p.fill, PictureFill::Radial360);
    EXPECT_EQ(p.fillOrigin, 2);
    EXPECT_FALSE(p.fillClockwise);
    EXPECT_FLOAT_EQ(p.fillAmount, 0.25f);
    EXPECT_TRUE(p.greyscale);
    EXPECT_EQ(p.color, Color(0.2f, 0.4f, 0.6f, 1));
    // The centre is at x = 135 - 100 / 4 = 110 and, as reference y points up and pixel y down, at
    // y = 240 - 200 / 4 = 190. The size is 100 x 10 pixels, so the box starts at (60, 185).
    EXPECT_EQ(BoxOf(p), (PixelRect{60, 185, 100, 10}));

    const DrawOp& r = *DrawingsOf(list, plain).at(0);
    EXPECT_EQ(r.kind, Kind::Rect);  // no sprite: a plain rect
    EXPECT_EQ(BoxOf(r), (PixelRect{123, 233, 25, 15}));
    EXPECT_EQ(r.color, Color(1, 0, 0, 1));

    // The rect is 100 x 25 pixels around (135, 315). The picture is square, so the height limits
    // it to 25 x 25, centred from 122.5 and 302.5, which round to 123 and 303.
    EXPECT_EQ(BoxOf(*DrawingsOf(list, fit).at(0)), (PixelRect{123, 303, 25, 25}));  // fitted into its rect

    const DrawOp& t = *DrawingsOf(list, title).at(0);
    EXPECT_EQ(t.kind, Kind::Text);
    const TextDraw& td = list.TextOf(t);
    // The limit of four visible characters travels as a number, and the text keeps its full length
    // and its markup.
    EXPECT_EQ(td.text, "<b>Your</b> turn");
    EXPECT_TRUE(td.rich);
    EXPECT_FLOAT_EQ(td.fontSize, 48);
    EXPECT_EQ(td.visibleCharacters, 4);
    EXPECT_FLOAT_EQ(td.outlineWidth, 3);
    EXPECT_EQ(td.color, Color(1, 1, 0, 1));
    EXPECT_FLOAT_EQ(t.color.a, 0.5f);  // the alpha travels on the op
    EXPECT_EQ(BoxOf(t), (PixelRect{60, 228, 150, 25}));
}

TEST_F(DrawListTest, ACachedSubtreeIsBracketed) {
    Node* board = Box("Board", {0, 0}, {400, 400}, Color(0, 0, 1, 1));
    board->cacheSubtree = true;
    Node* cell = Box("Cell", {50, 50}, {100, 100}, Color(1, 0, 0, 1), board);
    Node* next = Box("Next", {0, 500}, {100, 100}, Color(0, 1, 0, 1));
    const DrawList& list = Record();
    const size_t begin = IndexOf(list, board, Kind::BeginCache), end = IndexOf(list, board, Kind::EndCache);
    // Together with the two checks on the cell this proves all three ops exist, because a missing
    // one would sit at Size().
    ASSERT_LT(end, list.Size());
    EXPECT_LT(IndexOf(list, board, Kind::Rect), begin);  // the node's own image is not in its texture
    const size_t c = IndexOf(list, cell, Kind::Rect);
    EXPECT_GT(c, begin);
    EXPECT_LT(c, end);
    EXPECT_GT(IndexOf(list, next, Kind::Rect), end);
    // The opening op carries the board's own rect, 400 / 4 = 100 pixels each way around the canvas
    // centre.
    EXPECT_EQ(BoxOf(list[begin]), (PixelRect{85, 190, 100, 100}));
}

}  // namespace
