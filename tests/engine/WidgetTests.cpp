// Layout groups, scroll view, slider, input field, animator and particle burst.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Input.h"
#include "engine/app/TestDriver.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ParticleBurst.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

#include "TestNodes.h"

using namespace eng;

namespace {

using test_nodes::Box;

// Pointer events arrive in pixels, while the tests reason in canvas units, so these three wrappers
// convert first. The positions used below take the canvas centre as origin with y pointing up.
void Down(Vec2 canvas) { Input::PointerDown(Screen::CanvasToPixel(canvas)); }
void Move(Vec2 canvas) { Input::PointerMove(Screen::CanvasToPixel(canvas)); }
void Up(Vec2 canvas) { Input::PointerUp(Screen::CanvasToPixel(canvas)); }

// A child's rect measured from its parent's top-left corner: left, top (downwards), width, height.
struct Placed {
    float left, top, w, h;
};
// Local positions and rects are y-up and relative to a pivot, so the result adds the child's rect
// offset to its position and subtracts the parent's edge, which makes it independent of either
// pivot. With centred pivots in a 500 x 300 parent, a 100 x 50 child at (-190, 120) gives left
// -190 - 50 + 250 = 10 and top 150 - (120 + 25) = 5.
Placed PlacedIn(const Node* child) {
    const Rect pr = child->Parent()->LocalRect();
    const Vec2 p = child->LocalPosition();
    const Rect r = child->LocalRect();
    return {p.x + r.x - pr.x, pr.yMax() - (p.y + r.yMax()), r.w, r.h};
}

// --- layout groups

struct LayoutCase {
    const char* name;
    // Adds and configures the group on a node that already has its children, and returns it so
    // that the test can run the layout itself.
    std::function<LayoutGroup*(Node*)> make;
    // Listed in creation order A, B, C, not in visual order, so reversed cases still put A's rect
    // first.
    Placed expected[3];
};

// One test body runs once per LayoutCase; a new layout variant needs just another entry in the
// instantiation below.
class LayoutGroupTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    // GoogleTest builds a new fixture object for each case, so the driver is constructed and
    // destroyed around every one of them.
    TestDriver driver;
};

// Shared setup for rows and columns, so that the linear cases differ just in the arguments. The
// control and expand flags are applied to both axes at once.
template <class G>
G* Linear(Node* n, bool control, bool expand, LayoutGroup::Alignment a = LayoutGroup::Alignment::UpperLeft,
          bool reverse = false) {
    auto* g = n->AddComponent<G>();
    // The order is left, right, top, bottom: a 500 x 300 box keeps an inner area of 470 x 280
    // whose corner lies at (10, 5).
    g->padding = {10, 20, 5, 15};
    g->spacing = 8;
    g->childAlignment = a;
    g->childControlWidth = g->childControlHeight = control;
    g->childForceExpandWidth = g->childForceExpandHeight = expand;
    g->reverseArrangement = reverse;
    return g;
}

TEST_P(LayoutGroupTest, PlacesThreeChildrenWithPaddingAndSpacing) {
    const LayoutCase& c = GetParam();
    Node* box = World::SceneRoot()->CreateChild("Box");
    box->SetSizeDelta({500, 300});
    Node* kids[3] = {Box(box, "A", {100, 50}), Box(box, "B", {60, 40}), Box(box, "C", {80, 30})};
    // Stretched anchors and odd pivots must not matter.
    kids[1]->SetPivot({0, 0});
    // Stretching changes how the size is derived from the parent, so the intended 80 x 30 has to
    // be set again afterwards, as a final size rather than a size delta.
    kids[2]->SetStretch(0, 0, 0, 0);
    kids[2]->SetSize({80, 30});
    LayoutGroup* g = c.make(box);
    // Lays out at once instead of waiting for a frame, so the rects can be read straight away.
    g->LayoutNow();
    for (int i = 0; i < 3; ++i) {
        const Placed p = PlacedIn(kids[i]);
        const Placed& e = c.expected[i];
        // The parameterised test shares its assertions between cases, so the trace names the case
        // and the child in a failure message.
        SCOPED_TRACE(std::string(c.name) + " child " + kids[i]->name);
        EXPECT_NEAR(p.left, e.left, 1e-3);
        EXPECT_NEAR(p.top, e.top, 1e-3);
        EXPECT_NEAR(p.w, e.w, 1e-3);
        EXPECT_NEAR(p.h, e.h, 1e-3);
    }
}

// 454 / 3 is about 151.33, which is not exact in floating point; the comparisons therefore use a
// tolerance of 1e-3.
const float kExpandW = (500 - 30 - 16) / 3.f;  // inner width less two spacings, shared

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutGroupTest,
    ::testing::Values(
        LayoutCase{"row", [](Node* n) { return Linear<HorizontalLayoutGroup>(n, false, false); },
                   {{10, 5, 100, 50}, {118, 5, 60, 40}, {186, 5, 80, 30}}},
        LayoutCase{"row centred",
                   [](Node* n) {
                       return Linear<HorizontalLayoutGroup>(n, false, false, LayoutGroup::Alignment::MiddleCenter);
                   },
                   // content 256 wide in 470: starts at 10 + 107; heights centred in 280
                   {{117, 120, 100, 50}, {225, 125, 60, 40}, {293, 130, 80, 30}}},
        LayoutCase{"row controlled and expanded",
                   [](Node* n) { return Linear<HorizontalLayoutGroup>(n, true, true); },
                   {{10, 5, kExpandW, 280},
                    {10 + kExpandW + 8, 5, kExpandW, 280},
                    {10 + 2 * (kExpandW + 8), 5, kExpandW, 280}}},
        LayoutCase{"column", [](Node* n) { return Linear<VerticalLayoutGroup>(n, false, false); },
                   {{10, 5, 100, 50}, {10, 63, 60, 40}, {10, 111, 80, 30}}},
        LayoutCase{"column reversed, lower right",
                   [](Node* n) {
                       // Right alignment measures from 500 - 20 = 480, giving lefts of 380, 420
                       // and 400 for widths 100, 60 and 80. Reversal swaps the stacking order, so
                       // A ends up at the bottom.
                       return Linear<VerticalLayoutGroup>(n, false, false, LayoutGroup::Alignment::LowerRight, true);
                   },
                   // 136 tall in 280: starts at 5 + 144, C first
                   {{380, 149 + 30 + 8 + 40 + 8, 100, 50}, {420, 149 + 38, 60, 40}, {400, 149, 80, 30}}},
        LayoutCase{"grid of two columns",
                   [](Node* n) {
                       // The children's own sizes are ignored in favour of the cell size. The
                       // second column starts at 10 + 100 + 10 = 120 and the second row at 5 + 50
                       // + 6 = 61.
                       auto* g = n->AddComponent<GridLayoutGroup>();
                       g->padding = {10, 20, 5, 15};
                       g->cellSize = {100, 50};
                       g->spacing = {10, 6};
                       g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
                       g->constraintCount = 2;
                       return g;
                   },
                   {{10, 5, 100, 50}, {120, 5, 100, 50}, {10, 61, 100, 50}}},
        LayoutCase{"grid by columns from the lower right",
                   [](Node* n) {
                       auto* g = n->AddComponent<GridLayoutGroup>();
                       g->padding = {10, 20, 5, 15};
                       g->cellSize = {100, 50};
                       g->spacing = {10, 6};
                       // Filling starts in the bottom right cell and goes up before moving left: A
                       // at (120, 61), B above it at (120, 5), C in the next column at (10, 61).
                       // The block of cells as a whole still sits at the upper left of the padded
                       // area.
                       g->startCorner = GridLayoutGroup::Corner::LowerRight;
                       g->startAxis = GridLayoutGroup::Axis::Vertical;
                       g->constraint = GridLayoutGroup::Constraint::FixedRowCount;
                       g->constraintCount = 2;
                       return g;
                   },
                   {{120, 61, 100, 50}, {120, 5, 100, 50}, {10, 61, 100, 50}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        std::string s;
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "row
        // centred" becomes "row_centred". Names must also stay distinct after this replacement.
        // The cast matters because isalnum is undefined for negative char values.
        for (const char* p = info.param.name; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return s;
    });

class WidgetTest : public ::testing::Test {
protected:
    TestDriver driver;
};

TEST_F(WidgetTest, LayoutFollowsChildChangesAndFitsItsContent) {
    Node* box = World::SceneRoot()->CreateChild("Box");
    // With the pivot on the top edge, a change of height extends the box downwards and leaves its
    // top in place.
    box->SetPivot({0.5f, 1});
    box->SetSizeDelta({300, 10});
    auto* g = Linear<VerticalLayoutGroup>(box, false, false);
    // The starting height of 10 is a placeholder that the fit replaces with children, spacing and
    // padding: 5 + 50 + 8 + 40 + 15 = 118.
    g->verticalFit = LayoutGroup::FitMode::PreferredSize;
    Node* a = Box(box, "A", {100, 50});
    Node* b = Box(box, "B", {100, 40});
    driver.Frame();
    EXPECT_FLOAT_EQ(box->Size().y, 5 + 50 + 8 + 40 + 15);
    EXPECT_FLOAT_EQ(PlacedIn(b).top, 63);

    Node* c = Box(box, "C", {100, 30});
    driver.Frame();
    EXPECT_FLOAT_EQ(PlacedIn(c).top, 111);
    // An inactive child gives up its spacing as well as its space: B moves to the top padding at 5
    // and C to 5 + 40 + 8 = 53.
    a->SetActive(false);
    driver.Frame();
    EXPECT_FLOAT_EQ(PlacedIn(b).top, 5);
    EXPECT_FLOAT_EQ(PlacedIn(c).top, 53);
    EXPECT_FLOAT_EQ(box->Size().y, 5 + 40 + 8 + 30 + 15);
    // Resizing a child must trigger a new layout without any explicit call; C then starts at 5 +
    // 100 + 8 = 113.
    b->SetSizeDelta({100, 100});
    driver.Frame();
    EXPECT_FLOAT_EQ(PlacedIn(c).top, 113);
    // A child that opts out stays where it is.
    c->AddComponent<LayoutElement>()->ignoreLayout = true;
    c->SetAnchoredPosition({7, 7});
    driver.Frame();
    EXPECT_EQ(c->AnchoredPosition(), Vec2(7, 7));
    // Moving a child by hand (a tween) is not a reason to lay out again.
    b->SetAnchoredPosition({40, -40});
    driver.Frame();
    EXPECT_EQ(b->AnchoredPosition(), Vec2(40, -40));
}

// Checks how a row of 400 is divided: preferred widths are served first, 100 for the fixed child
// and 60 for the nested column, and the flexible child takes the remaining 240.
TEST_F(WidgetTest, LayoutElementSizesAndNestedGroups) {
    Node* row = World::SceneRoot()->CreateChild("Row");
    row->SetSizeDelta({400, 100});
    auto* g = row->AddComponent<HorizontalLayoutGroup>();
    g->childControlWidth = true;
    g->childControlHeight = true;
    g->childForceExpandHeight = true;
    Node* fixed = row->CreateChild("Fixed");
    fixed->AddComponent<LayoutElement>()->preferredWidth = 100;
    Node* grow = row->CreateChild("Grow");
    grow->AddComponent<LayoutElement>()->flexibleWidth = 1;
    Node* inner = row->CreateChild("Inner");
    auto* col = inner->AddComponent<VerticalLayoutGroup>();
    col->padding = {5, 5, 0, 0};
    Box(inner, "Cell", {50, 20});
    // One call on the outer group is enough: it must obtain the nested column's preferred width, 5
    // + 50 + 5, before it can place the siblings.
    g->LayoutNow();
    EXPECT_FLOAT_EQ(PlacedIn(fixed).w, 100);
    EXPECT_FLOAT_EQ(PlacedIn(inner).w, 60);  // its content plus padding
    EXPECT_FLOAT_EQ(PlacedIn(grow).w, 240);  // the rest
    EXPECT_FLOAT_EQ(PlacedIn(grow).left, 100);
    EXPECT_FLOAT_EQ(PlacedIn(inner).left, 340);
    EXPECT_FLOAT_EQ(PlacedIn(fixed).h, 100);
}

// --- scroll view

struct ScrollRig {
    Node* view;
    Node* content;
    ScrollView* scroll;
    std::vector<Button*> buttons;
    // Indexed like buttons: clicks[i] counts the clicks on item i.
    std::vector<int> clicks;
};

// A 400 x 600 viewport over a column of ten 380 x 100 buttons (1000 + spacing tall), top aligned.
ScrollRig MakeList(TestDriver& driver, ScrollView::Movement movement = ScrollView::Movement::Elastic) {
    ScrollRig r;
    r.view = Box(World::SceneRoot(), "List", {400, 600});
    r.content = r.view->CreateChild("Content");
    // Anchored along the view's top edge with a top pivot, the content shows its start at anchored
    // y = 0, and a larger y reveals items further down. The scroll tests read their offsets
    // directly from that y.
    r.content->SetAnchors({0, 1}, {1, 1});
    r.content->SetPivot({0.5f, 1});
    r.content->SetSizeDelta({0, 0});
    auto* col = r.content->AddComponent<VerticalLayoutGroup>();
    col->spacing = 10;
    col->padding = {10, 10, 0, 0};
    // The content's height comes from its items, 10 * 100 + 9 * 10 = 1090, which leaves 490 of
    // scroll range in a view of 600.
    col->verticalFit = LayoutGroup::FitMode::PreferredSize;
    r.clicks.assign(10, 0);
    for (int i = 0; i < 10; ++i) {
        Node* item = Box(r.content, "Item" + std::to_string(i), {380, 100});
        auto* b = item->AddComponent<Button>();
        b->onClick.Add([&r, i] { ++r.clicks[i]; });
        r.buttons.push_back(b);
    }
    r.scroll = r.view->AddComponent<ScrollView>();
    r.scroll->content = Ref<Node>(r.content);
    r.scroll->movementType = movement;
    // Runs a frame before returning, so the column has its fitted height when a test first reads
    // or sets a scroll position.
    driver.Frame();
    return r;
}

TEST_F(WidgetTest, ScrollViewDragScrollsAndCancelsTheClick) {
    ScrollRig r = MakeList(driver);
    EXPECT_FLOAT_EQ(r.content->Size().y, 1090);
    EXPECT_NE(r.view->GetComponent<RectMask>(), nullptr);
    EXPECT_FLOAT_EQ(r.scroll->VerticalNormalizedPosition(), 1);  // top shown

    // A tap on an item clicks it.
    ASSERT_TRUE(driver.Tap(r.content->Child(0)));
    EXPECT_EQ(r.clicks[0], 1);

    // Dragging up by 200 past the threshold scrolls by 200 and clicks nothing.
    r.scroll->inertia = false;
    Down({0, 150});  // on item 1
    driver.Frame();
    EXPECT_TRUE(r.buttons[1]->IsPressed());
    // Twice the threshold starts the drag for certain. The travel up to this point does not
    // scroll; the 200 is counted from here, which is why later positions carry the same offset.
    Move({0, 150 + 2 * Input::dragThreshold});
    driver.Frame();
    EXPECT_TRUE(r.scroll->IsDragging());
    EXPECT_FALSE(r.buttons[1]->IsPressed());  // the pressed item let go when the drag began
    Move({0, 350 + 2 * Input::dragThreshold});
    driver.Frame();
    Up({0, 350 + 2 * Input::dragThreshold});
    driver.Frame();
    EXPECT_FLOAT_EQ(r.content->AnchoredPosition().y, 200);
    for (int c : r.clicks) EXPECT_LE(c, 1);
    // The single click is the earlier tap on item 0, so the drag added none to the first four
    // items.
    EXPECT_EQ(r.clicks[0] + r.clicks[1] + r.clicks[2] + r.clicks[3], 1);
    driver.Step(0.5);
    EXPECT_FLOAT_EQ(r.content->AnchoredPosition().y, 200);  // no inertia: it stays
}

TEST_F(WidgetTest, ScrollViewGlidesAfterReleaseAndSpringsBack) {
    ScrollRig r = MakeList(driver);
    // A quick flick upwards keeps moving after the release, then stops.
    Down({0, 0});
    // Six frames of steady 40-unit moves build up the velocity that the release hands over to the
    // glide.
    for (int i = 1; i <= 6; ++i) {
        Move({0, i * 40.f});
        driver.Frame();
    }
    Up({0, 240});
    driver.Frame();
    const float atRelease = r.content->AnchoredPosition().y;
    EXPECT_GT(r.scroll->Velocity().y, 100);
    driver.Step(0.2);
    const float glided = r.content->AnchoredPosition().y;
    EXPECT_GT(glided, atRelease + 10);
    driver.Step(5);
    // An exact zero: the glide has to come to a full stop, not just decay towards one.
    EXPECT_EQ(r.scroll->Velocity().y, 0);
    const float hidden = 1090 - 600;
    EXPECT_LE(r.content->AnchoredPosition().y, hidden + 0.5f);  // elastic: back inside

    // Pulled down past the top, it springs back to the top after the release.
    r.scroll->SetVerticalNormalizedPosition(1);
    Down({0, 0});
    driver.Frame();
    Move({0, -20});  // the drag begins here
    driver.Frame();
    Move({0, -200});
    driver.Frame();
    const float pulled = r.content->AnchoredPosition().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -200 + 2 * Input::dragThreshold);  // resisted
    Up({0, -200});
    driver.Step(2);
    EXPECT_NEAR(r.content->AnchoredPosition().y, 0, 0.5);
}

// Clamped movement has no overshoot: the 300-unit pull below the top must leave the offset at 0.
// The rest sets positions from code, where no frame is needed before reading the result.
TEST_F(WidgetTest, ScrollViewClampedPositionsAndScrollTo) {
    ScrollRig r = MakeList(driver, ScrollView::Movement::Clamped);
    Down({0, 0});
    driver.Frame();
    Move({0, -20});
    driver.Frame();
    Move({0, -300});
    driver.Frame();
    Up({0, -300});
    driver.Frame();
    EXPECT_FLOAT_EQ(r.content->AnchoredPosition().y, 0);

    r.scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(r.content->AnchoredPosition().y, 490);
    EXPECT_NEAR(r.scroll->VerticalNormalizedPosition(), 0, 1e-5);
    // Half of the 490 range is 245.
    r.scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(r.content->AnchoredPosition().y, 245);

    // Item 7 spans 770..870 from the top: brought up so its bottom meets the view's bottom.
    r.scroll->SetVerticalNormalizedPosition(1);
    // Scrolls by the least amount that shows the item: its bottom at 870 less the view's 600 gives
    // 270.
    r.scroll->ScrollTo(r.content->Child(7));
    EXPECT_FLOAT_EQ(r.content->AnchoredPosition().y, 270);
    // Already visible: nothing moves. Centred: limited by the content's end.
    r.scroll->ScrollTo(r.content->Child(5));
    EXPECT_FLOAT_EQ(r.content->AnchoredPosition().y, 270);
    // Item 9 has its middle at 1040, so centring would ask for 1040 - 300 = 740, beyond the limit
    // of 490.
    r.scroll->ScrollTo(r.content->Child(9), true);
    EXPECT_FLOAT_EQ(r.content->AnchoredPosition().y, 490);
    r.scroll->ScrollTo(r.content->Child(0));
    EXPECT_FLOAT_EQ(r.content->AnchoredPosition().y, 0);
}

// --- slider

struct SliderRig {
    Node* root;
    Node* area;
    Node* fill;
    Node* handle;
    Slider* slider;
    std::vector<float> values;
};

SliderRig MakeSlider(TestDriver& driver) {
    SliderRig r;
    r.root = Box(World::SceneRoot(), "Slider", {400, 40});
    r.area = r.root->CreateChild("Area");
    r.area->SetStretch();
    r.fill = Box(r.area, "Fill", {0, 0});
    // The slider shows its value by moving the fill's and handle's anchors inside the area, so a
    // stretched fill follows with no size computation of its own.
    r.fill->SetStretch();
    r.handle = Box(r.area, "Handle", {40, 40});
    r.slider = r.root->AddComponent<Slider>();
    r.slider->fillRect = Ref<Node>(r.fill);
    r.slider->handleRect = Ref<Node>(r.handle);
    driver.Frame();
    return r;
}

TEST_F(WidgetTest, SliderTakesItsValueFromTapsAndDrags) {
    SliderRig r = MakeSlider(driver);
    // Recording every notification lets the test check the number of events as well as the values;
    // one tap must report once.
    r.slider->onValueChanged.Add([&r](float v) { r.values.push_back(v); });
    driver.TapAt({100, 0});  // three quarters along 400
    EXPECT_FLOAT_EQ(r.slider->Value(), 0.75f);
    EXPECT_EQ(r.values, std::vector<float>{0.75f});
    EXPECT_FLOAT_EQ(r.fill->AnchorMax().x, 0.75f);
    EXPECT_FLOAT_EQ(r.fill->AnchorMin().x, 0);
    EXPECT_FLOAT_EQ(r.handle->AnchorMin().x, 0.75f);

    // Whole numbers in a range: 2.5 of 0..10 rounds to the even 2.
    r.slider->SetRange(0, 10);
    r.slider->SetWholeNumbers(true);
    // A quarter of the way along: (-100 + 200) / 400 = 0.25, which is 2.5 in the new range.
    driver.TapAt({-100, 0});
    EXPECT_FLOAT_EQ(r.slider->Value(), 2);
    Down({150, 0});  // dragged beyond the end: clamped
    Move({500, 0});
    Up({500, 0});
    driver.Frame();
    EXPECT_FLOAT_EQ(r.slider->Value(), 10);

    // A drag follows the pointer; a tap exactly on the value changes nothing and says nothing.
    Down({-200, 0});
    driver.Frame();
    Move({0, 0});
    driver.Frame();
    EXPECT_FLOAT_EQ(r.slider->Value(), 5);
    Up({0, 0});
    driver.Frame();
    // The value is 5 and the next tap lands on 5 again, so the event count must not grow.
    const size_t events = r.values.size();
    driver.TapAt({0, 0});
    EXPECT_EQ(r.values.size(), events);

    r.slider->SetInteractable(false);
    driver.TapAt({200, 0});
    EXPECT_FLOAT_EQ(r.slider->Value(), 5);

    // Right to left, filling an image instead.
    r.slider->SetInteractable(true);
    r.slider->SetDirection(Slider::Direction::RightToLeft);
    auto* img = r.fill->GetComponent<Image>();
    r.slider->fillImage = Ref<Image>(img);
    // The same point now measures 0.75 from the right-hand end. The resulting 8 fills 0.8 of the
    // image, and the fill's left anchor sits at 1 - 0.8 = 0.2.
    driver.TapAt({-100, 0});
    EXPECT_FLOAT_EQ(r.slider->Value(), 8);  // 7.5 rounds to the even 8
    EXPECT_FLOAT_EQ(img->FillAmount(), 0.8f);
    EXPECT_FLOAT_EQ(r.fill->AnchorMin().x, 0.2f);
}

// --- input field

struct FieldRig {
    Node* node;
    Label* label;
    Node* placeholder;
    InputField* field;
    std::vector<std::string> changes, ends;
};

// Fills a rig owned by the caller because the listeners keep a reference to it; the rig must stay
// alive and in place for as long as the field can raise events.
void MakeField(TestDriver& driver, FieldRig& r) {
    r.node = Box(World::SceneRoot(), "Field", {500, 80});
    Node* t = r.node->CreateChild("Text");
    t->SetStretch();
    r.label = t->AddComponent<Label>();
    r.placeholder = r.node->CreateChild("Placeholder");
    r.placeholder->AddComponent<Label>("Your name");
    r.field = r.node->AddComponent<InputField>();
    r.field->textComponent = Ref<Label>(r.label);
    r.field->placeholder = Ref<Node>(r.placeholder);
    r.field->characterLimit = 5;
    r.field->onValueChanged.Add([&r](const std::string& s) { r.changes.push_back(s); });
    r.field->onEndEdit.Add([&r](const std::string& s) { r.ends.push_back(s); });
    // Gives the test something to press outside the field.
    Box(World::SceneRoot(), "Elsewhere", {100, 100}, {0, 500});
    driver.Frame();
}

TEST_F(WidgetTest, InputFieldEditsTextWhileFocused) {
    FieldRig r;
    MakeField(driver, r);
    EXPECT_TRUE(r.placeholder->ActiveSelf());

    Input::TextInput("ignored");  // not focused yet
    driver.Frame();
    EXPECT_EQ(r.field->Text(), "");

    ASSERT_TRUE(driver.Tap(r.node));
    EXPECT_TRUE(r.field->IsFocused());
    // Three inputs queued before one frame still raise three separate changes, each with the text
    // as it stood after that input.
    Input::TextInput("Jo");
    Input::TextInput("s\xC3\xA9");  // "sé": two characters, three bytes
    Input::TextInput("phine");      // over the limit of five: cut
    driver.Frame();
    // The limit counts characters, not bytes: five characters here occupy six bytes.
    EXPECT_EQ(r.field->Text(), "Jos\xC3\xA9p");
    EXPECT_EQ(r.label->Text(), "Jos\xC3\xA9p");
    EXPECT_FALSE(r.placeholder->ActiveSelf());
    EXPECT_EQ(r.changes, (std::vector<std::string>{"Jo", "Jos\xC3\xA9", "Jos\xC3\xA9p"}));

    Input::KeyBackspace();
    Input::KeyBackspace();  // removes the whole two-byte character
    driver.Frame();
    EXPECT_EQ(r.field->Text(), "Jos");
    Input::KeyReturn();
    driver.Frame();
    EXPECT_FALSE(r.field->IsFocused());
    EXPECT_EQ(r.ends, std::vector<std::string>{"Jos"});
    Input::TextInput("x");
    driver.Frame();
    EXPECT_EQ(r.field->Text(), "Jos");

    // A press anywhere else ends editing too.
    ASSERT_TRUE(driver.Tap(r.node));
    // Appended to the existing "Jos", the input is cut after "<b" by the limit of five.
    Input::TextInput("<b>");  // shown as typed, not as a tag
    driver.Frame();
    EXPECT_FALSE(r.label->RichText());
    ASSERT_TRUE(driver.Tap("Elsewhere"));
    EXPECT_FALSE(r.field->IsFocused());
    EXPECT_EQ(Input::TextFocus(), nullptr);
    EXPECT_EQ(r.ends, (std::vector<std::string>{"Jos", "Jos<b"}));

    r.field->SetText("");
    EXPECT_TRUE(r.placeholder->ActiveSelf());
    // The tap still has to land on the node, as the assertion shows; it just must not give the
    // field focus.
    r.field->SetInteractable(false);
    ASSERT_TRUE(driver.Tap(r.node));
    EXPECT_FALSE(r.field->IsFocused());
}

// --- animator

TEST_F(WidgetTest, AnimatorPlaysClipsAndReportsTheirEnd) {
    Node* n = World::SceneRoot()->CreateChild("Anim");
    auto* anim = n->AddComponent<Animator>();
    std::vector<float> seen;
    // A clip is a callback sampled with normalised time. This one records each t and maps it to a
    // scale from 1 to 2, so the end state can be checked exactly.
    anim->AddClip("Pop", 0.5f, [&seen](Node& node, float t) {
        seen.push_back(t);
        node.SetLocalScale(1 + t);
    });
    anim->AddClip("Spin", 1.f, [](Node& node, float t) { node.SetRotation(360 * t); }, true);
    std::vector<std::string> ended;
    anim->onClipEnd.Add([&ended](const std::string& s) { ended.push_back(s); });

    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_TRUE(driver.LogContains("no clip named 'Missing'", Log::Level::Error));
    EXPECT_EQ(anim->CurrentClip(), "");

    ASSERT_TRUE(anim->Play("Pop"));
    EXPECT_TRUE(anim->IsPlaying("Pop"));
    // Half of a 0.5 second clip. The tolerance allows for time advancing in whole frames.
    driver.Step(0.25);
    EXPECT_NEAR(anim->NormalizedTime(), 0.5f, 0.02f);
    EXPECT_TRUE(ended.empty());
    driver.Step(0.5);
    EXPECT_EQ(ended, std::vector<std::string>{"Pop"});
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(anim->CurrentClip(), "Pop");
    // The last sample is exactly 1 even when a frame steps past the end, so the clip finishes in
    // its final pose. The clip's name also stays current after it stops.
    EXPECT_FLOAT_EQ(seen.back(), 1);
    EXPECT_FLOAT_EQ(n->LocalScale().x, 2);

    // Play restarts; a looping clip never ends; paused time holds scaled clips only.
    anim->Play("Spin");
    // Two full loops and a quarter: normalised time wraps to 0.25, and no end is reported.
    driver.Step(2.25);
    EXPECT_TRUE(anim->IsPlaying("Spin"));
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_NEAR(anim->NormalizedTime(), 0.25f, 0.02f);
    Time::timeScale = 0;
    const float rot = n->Rotation();
    driver.Step(0.5);
    EXPECT_FLOAT_EQ(n->Rotation(), rot);
    // The driver's clock keeps running at a time scale of 0, so in unscaled mode the clip resumes
    // from 0.25 and reaches 0.5.
    anim->useUnscaledTime = true;
    driver.Step(0.25);
    EXPECT_NEAR(anim->NormalizedTime(), 0.5f, 0.02f);

    // An end listener may chain the next clip.
    Time::timeScale = 1;
    anim->useUnscaledTime = false;
    anim->onClipEnd.Add("chain", [anim](const std::string& s) { if (s == "Pop") anim->Play("Spin"); });
    anim->Play("Pop");
    // Goes past the 0.5 second length of "Pop", so its end listener has run. A Play made inside
    // the listener must survive the animator's own end handling.
    driver.Step(0.6);
    EXPECT_TRUE(anim->IsPlaying("Spin"));
}

// --- particles

TEST_F(WidgetTest, ParticleBurstEmitsFadesAndClears) {
    Node* n = World::SceneRoot()->CreateChild("Burst");
    auto* burst = n->AddComponent<ParticleBurst>();
    // A cap on live particles: after 8, a request for 10 more adds just 4.
    burst->maxParticles = 12;
    const Color red(1, 0, 0, 1);
    burst->Emit(8, red);
    EXPECT_EQ(burst->ParticleCount(), 8);
    ASSERT_EQ(n->ChildCount(), 8u);
    auto* img = n->Child(0)->GetComponent<Image>();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->Colour(), red);
    // Particles must not intercept presses meant for widgets beneath them.
    EXPECT_FALSE(img->raycastTarget);
    EXPECT_TRUE(burst->IsPlaying());

    burst->Emit(10, red);  // bounded
    EXPECT_EQ(burst->ParticleCount(), 12);

    const Vec2 start = n->Child(0)->AnchoredPosition();
    driver.Step(0.3);
    EXPECT_NE(n->Child(0)->AnchoredPosition(), start);
    EXPECT_LT(img->Alpha(), 1);

    // The reference turns false once its node is destroyed, so it shows that Clear takes effect at
    // once, while the child list is checked after the next frame.
    Ref<Node> first(n->Child(0));
    burst->Clear();
    EXPECT_EQ(burst->ParticleCount(), 0);
    EXPECT_FALSE(first);
    EXPECT_FALSE(burst->IsPlaying());
    driver.Frame();
    EXPECT_EQ(n->ChildCount(), 0u);

    // Play: a burst, more while it lasts, then all fade out and are removed.
    burst->burstCount = 3;
    // Three at once plus 6 per second for 0.5 seconds gives 3 + 3 = 6.
    burst->emissionRate = 6;
    burst->duration = 0.5f;
    burst->Play();
    EXPECT_EQ(burst->ParticleCount(), 3);
    driver.Step(0.5);
    // Emission ends with the duration, but the burst counts as playing until its last particle is
    // gone.
    EXPECT_FALSE(burst->IsEmitting());
    EXPECT_EQ(burst->ParticleCount(), 6);
    driver.Step(1.5);  // past the longest lifetime
    EXPECT_FALSE(burst->IsPlaying());
    EXPECT_EQ(n->ChildCount(), 0u);
}

}  // namespace
