// Pointer routing: raycasts, press/click/drag rules, hover, the back key and text focus; the
// platform's events as the app receives them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Input.h"
#include "engine/app/TestDriver.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TextFocus.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"

#include "TestNodes.h"

using namespace eng;

namespace {

using test_nodes::Box;

// Counts every call it gets, by name.
class Probe : public Behaviour, public PointerHandler {
    ENG_CLASS(Probe, Behaviour)
public:
    // Entries stand in the order the callbacks came, so a test can compare the whole sequence as
    // well as count one name.
    std::vector<std::string> calls;
    // Answer given by WantsDrag. It starts false, so a plain probe takes clicks and leaves drags
    // to a handler above it.
    bool drag = false;
    // Runs inside OnPointerDown, which lets a test change the node tree in the middle of a
    // dispatch. An empty function is skipped.
    std::function<void()> onDown;
    // Each comparison adds 0 or 1. The match is exact, so a misspelt name simply counts 0 and a
    // check for zero would pass by mistake.
    int Count(const std::string& what) const {
        int n = 0;
        for (auto& c : calls) n += c == what;
        return n;
    }
    bool WantsDrag() const override { return drag; }
    // The call is recorded before the hook runs, because the hook may destroy the node that owns
    // this probe.
    void OnPointerDown(PointerEvent&) override { calls.push_back("down"); if (onDown) onDown(); }
    void OnPointerUp(PointerEvent&) override { calls.push_back("up"); }
    void OnPointerClick(PointerEvent&) override { calls.push_back("click"); }
    void OnPointerEnter(PointerEvent&) override { calls.push_back("enter"); }
    void OnPointerExit(PointerEvent&) override { calls.push_back("exit"); }
    void OnBeginDrag(PointerEvent&) override { calls.push_back("begin"); }
    // Adds up the deltas, so the total is the distance dragged however many events it came in.
    void OnDrag(PointerEvent& e) override { calls.push_back("drag"); dragged += e.delta; }
    void OnEndDrag(PointerEvent&) override { calls.push_back("end"); }
    Vec2 dragged;
};

// Tests think in canvas units with the origin in the middle of the screen, while Input takes
// pixels, hence the conversion in all three helpers. The events are queued, so a test runs
// driver.Frame() before it looks at what the handlers got.
void Down(Vec2 canvas) { Input::PointerDown(Screen::CanvasToPixel(canvas)); }
void Move(Vec2 canvas) { Input::PointerMove(Screen::CanvasToPixel(canvas)); }
void Up(Vec2 canvas) { Input::PointerUp(Screen::CanvasToPixel(canvas)); }

class InputRoutingTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one starts with a driver of
    // its own.
    TestDriver driver;
};

// --- which node gets the tap

struct CoverCase {
    // Used both in failure messages and, with its punctuation replaced, as the name of the
    // generated test. It must stay distinct from the other names after that replacement.
    const char* name;
    // Called once the nodes and both buttons exist and before the first frame, so a case only
    // states how it differs from the plain covered layout.
    std::function<void(Node* layer, Node* mask, Node* front)> setup;
    // Clicks expected from one tap at the centre. Zero on both buttons means the tap was
    // swallowed: the front node still covers the back one but does not react.
    int frontClicks;
    int backClicks;
};

class InputCoverTest : public ::testing::TestWithParam<CoverCase> {
protected:
    TestDriver driver;
};

// Back and Front are both 400 by 400 and centred, and Layer is a later sibling of Back. With
// nothing changed, the tap at (0, 0) therefore lands on Front and must not leak through to Back.
TEST_P(InputCoverTest, TapReachesOnlyTheTopmostAcceptingNode) {
    const CoverCase& c = GetParam();
    Node* back = Box(World::SceneRoot(), "Back", {400, 400});
    auto* backButton = back->AddComponent<Button>();
    // Layer and Mask get no graphic of their own, so once Front is out of the way nothing here
    // stops the tap from reaching Back.
    Node* layer = World::SceneRoot()->CreateChild("Layer");
    layer->SetSizeDelta({1080, 1920});
    Node* mask = layer->CreateChild("Mask");
    mask->SetSizeDelta({400, 400});
    Node* front = Box(mask, "Front", {400, 400});
    auto* frontButton = front->AddComponent<Button>();
    int frontClicks = 0, backClicks = 0;
    frontButton->onClick.Add([&] { ++frontClicks; });
    backButton->onClick.Add([&] { ++backClicks; });
    // The setup comes after the click listeners are added, so cases can switch off components that
    // are already wired up.
    c.setup(layer, mask, front);
    driver.Frame();

    driver.TapAt({0, 0});
    EXPECT_EQ(frontClicks, c.frontClicks) << c.name;
    EXPECT_EQ(backClicks, c.backClicks) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputCoverTest,
    ::testing::Values(
        CoverCase{"covered", [](Node*, Node*, Node*) {}, 1, 0},
        CoverCase{"front inactive", [](Node*, Node*, Node* f) { f->SetActive(false); }, 0, 1},
        CoverCase{"layer inactive", [](Node* l, Node*, Node*) { l->SetActive(false); }, 0, 1},
        CoverCase{"front not interactable still covers",
                  [](Node*, Node*, Node* f) { f->GetComponent<Button>()->SetInteractable(false); }, 0, 0},
        CoverCase{"group not interactable still covers",
                  [](Node* l, Node*, Node*) { l->AddComponent<CanvasGroup>()->interactable = false; }, 0, 0},
        CoverCase{"group lets raycasts through",
                  [](Node* l, Node*, Node*) { l->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, 0, 1},
        CoverCase{"inner group ignoring its parent blocks again",
                  [](Node* l, Node* m, Node*) {
                      // The outer group would let the tap through, but the inner one cuts itself
                      // off from its parents and blocks by its own default. Front is hit again,
                      // which gives 1 and 0.
                      l->AddComponent<CanvasGroup>()->blocksRaycasts = false;
                      m->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
                  },
                  1, 0},
        CoverCase{"disabled group changes nothing",
                  [](Node* l, Node*, Node*) {
                      // A disabled group is left out of the decision, so its blocksRaycasts value
                      // has no effect and Front still takes the tap.
                      auto* g = l->AddComponent<CanvasGroup>();
                      g->blocksRaycasts = false;
                      g->SetEnabled(false);
                  },
                  1, 0},
        CoverCase{"graphic not a raycast target",
                  [](Node*, Node*, Node* f) { f->GetComponent<Image>()->raycastTarget = false; }, 0, 1},
        CoverCase{"graphic disabled", [](Node*, Node*, Node* f) { f->GetComponent<Image>()->SetEnabled(false); }, 0, 1},
        CoverCase{"button disabled: the tap stops at its graphic",
                  [](Node*, Node*, Node* f) { f->GetComponent<Button>()->SetEnabled(false); }, 0, 0},
        CoverCase{"point outside the mask",
                  [](Node*, Node* m, Node* f) {
                      // The mask moves to x = 400 and shrinks to 100 wide, so it spans 350 to 450.
                      // Front moves back by 400 and lands at 400 - 400 = 0, right under the tap
                      // but outside the mask, so the clipped part must not be hit.
                      m->AddComponent<RectMask>();
                      m->SetAnchoredPosition({400, 0});
                      m->SetSizeDelta({100, 100});
                      f->SetAnchoredPosition({-400, 0});
                  },
                  0, 1},
        CoverCase{"point inside the mask",
                  [](Node*, Node* m, Node*) { m->AddComponent<RectMask>(); }, 1, 0},
        CoverCase{"layer sorted behind",
                  [](Node* l, Node*, Node*) { l->sortingOrder = -1; }, 0, 1},
        CoverCase{"front scaled to nothing", [](Node*, Node*, Node* f) { f->SetLocalScale(0.f); }, 0, 1},
        CoverCase{"front moved away", [](Node*, Node*, Node* f) { f->SetAnchoredPosition({0, 500}); }, 0, 1}),
    [](const ::testing::TestParamInfo<CoverCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a test name, so "front
        // inactive" becomes "front_inactive".
        std::string s;
        // The cast matters because std::isalnum is undefined for negative values, which a plain
        // char may hold.
        for (const char* p = info.param.name; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return s;
    });

// No frame runs in this test: Raycast has to see each change of rotation, scale, order and
// lifetime at once.
TEST_F(InputRoutingTest, RaycastFollowsRotationScaleAndSiblingOrder) {
    Node* root = World::SceneRoot()->CreateChild("Root");
    Node* bar = Box(root, "Bar", {200, 40});
    bar->SetRotation(90);  // now 40 wide and 200 tall
    // Turned by 90 degrees, the 200 by 40 bar reaches 100 up and down but only 20 to each side. A
    // point 80 above the centre hits it and one 80 to the right misses.
    EXPECT_EQ(Input::Raycast({0, 80}), bar);
    EXPECT_EQ(Input::Raycast({80, 0}), nullptr);
    bar->SetRotation(0);
    // Doubling x alone makes the half width 200 and leaves the half height at 20, so 180 along x
    // is inside and 30 along y is outside.
    bar->SetLocalScale({2, 1});
    EXPECT_EQ(Input::Raycast({180, 0}), bar);
    EXPECT_EQ(Input::Raycast({0, 30}), nullptr);
    // A later sibling draws in front; a child in front of its parent.
    Node* over = Box(root, "Over", {50, 50});
    EXPECT_EQ(Input::Raycast({0, 0}), over);
    Node* child = Box(over, "Child", {10, 10});
    EXPECT_EQ(Input::Raycast({0, 0}), child);
    // The destroyed child must stop taking hits straight away, not only after the next frame.
    child->Destroy();
    EXPECT_EQ(Input::Raycast({0, 0}), over);
    // Moving Over to the front of the sibling list makes it draw first, so Bar is now the one on
    // top at the centre.
    over->SetAsFirstSibling();
    EXPECT_EQ(Input::Raycast({0, 0}), bar);
}

// The raycast and the delivery are separate steps: the ray finds the topmost graphic, then
// FindHandler climbs from it to the first node with a handler.
TEST_F(InputRoutingTest, EventGoesToTheNearestHandlerAboveTheHitGraphic) {
    Node* card = Box(World::SceneRoot(), "Card", {300, 300});
    auto* probe = card->AddComponent<Probe>();
    Node* icon = Box(card, "Icon", {100, 100});   // a graphic without a handler
    Node* text = card->CreateChild("Text");
    text->AddComponent<Label>("hi");               // labels are not raycast targets
    driver.Frame();
    // Asserted rather than expected, since the click count below says nothing if the tap did not
    // go through.
    ASSERT_TRUE(driver.Tap(icon));
    EXPECT_EQ(probe->Count("click"), 1);
    // The hit node is Icon, yet the handler found for it is the probe on its parent Card.
    EXPECT_EQ(Input::FindHandler(icon), probe);
    EXPECT_EQ(Input::Raycast({0, 0}), icon);
}

// A covers x from -400 to -200 and B from 200 to 400, so the two cannot overlap and each point
// belongs to one of them at most.
TEST_F(InputRoutingTest, ClickOnlyOnReleaseOverThePressedNode) {
    Node* a = Box(World::SceneRoot(), "A", {200, 200}, {-300, 0});
    Node* b = Box(World::SceneRoot(), "B", {200, 200}, {300, 0});
    auto* pa = a->AddComponent<Probe>();
    auto* pb = b->AddComponent<Probe>();
    driver.Frame();

    // Pressed on A, released on B: A gets down and up, nobody clicks.
    Down({-300, 0});
    driver.Frame();
    // The press stays open across frames until a release arrives.
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_EQ(pa->Count("down"), 1);
    EXPECT_EQ(pa->Count("click"), 0);  // nothing before the release
    Move({300, 0});
    driver.Frame();
    Up({300, 0});
    driver.Frame();
    EXPECT_FALSE(Input::PointerHeld());
    // The release goes to the node that was pressed, even though the pointer is over B by then.
    EXPECT_EQ(pa->Count("up"), 1);
    EXPECT_EQ(pa->Count("click"), 0);
    // B took no part in the press, so it gets neither the release nor a click. Hover calls are
    // left out of the sum on purpose: the pointer did move onto B.
    EXPECT_EQ(pb->Count("down") + pb->Count("up") + pb->Count("click"), 0);

    // Leaving and coming back before the release still clicks (no drag handler to take over).
    Down({-300, 0});
    // The trip to B and back is queued in one go and handled in order by a single frame. What
    // decides the click is where the release happens, not the path before it.
    Move({300, 0});
    Move({-290, 0});
    driver.Frame();
    Up({-290, 0});
    driver.Frame();
    // The first press added no click, so this one comes from the second press alone.
    EXPECT_EQ(pa->Count("click"), 1);
}

TEST_F(InputRoutingTest, HoverSendsEnterAndExitOnChange) {
    Node* a = Box(World::SceneRoot(), "A", {200, 200}, {-300, 0});
    auto* pa = a->AddComponent<Probe>();
    driver.Frame();
    // Hover needs no press: moving the pointer is enough.
    Move({-300, 0});
    driver.Frame();
    Move({-310, 10});  // still over A: no new enter
    driver.Frame();
    Move({300, 0});
    driver.Frame();
    // Comparing the whole list also shows that moving without a press sends no down, up or drag.
    EXPECT_EQ(pa->calls, (std::vector<std::string>{"enter", "exit"}));
}

// Item does not want drags and its parent List does. The press belongs to Item, while the search
// for a drag handler climbs past it to List.
TEST_F(InputRoutingTest, DragBeyondThresholdGoesToTheDragHandlerAndCancelsTheClick) {
    Node* list = Box(World::SceneRoot(), "List", {600, 600});
    auto* scroller = list->AddComponent<Probe>();
    scroller->drag = true;
    Node* item = Box(list, "Item", {200, 200});
    auto* pressed = item->AddComponent<Probe>();
    driver.Frame();

    // Under the threshold: a click, no drag.
    Down({0, 0});
    // One unit short of the threshold, written in terms of dragThreshold so that the case still
    // fits when that value is tuned.
    Move({0, Input::dragThreshold - 1});
    Up({0, Input::dragThreshold - 1});
    driver.Frame();
    EXPECT_EQ(pressed->Count("click"), 1);
    EXPECT_EQ(scroller->Count("begin"), 0);

    // Past it: the item lets go at once, the list drags, no click.
    pressed->calls.clear();
    Down({0, 0});
    driver.Frame();
    // Far enough to start a drag, yet still inside Item, whose half height is 100. No exit
    // therefore gets mixed into the expected calls.
    Move({0, 30});
    driver.Frame();
    // The "up" arrives while the pointer is still held: it comes from the start of the drag, not
    // from a release.
    EXPECT_EQ(pressed->calls, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(scroller->Count("begin"), 1);
    Move({0, 80});
    driver.Frame();
    Up({0, 80});
    driver.Frame();
    EXPECT_EQ(pressed->Count("click"), 0);
    // Still one: the real release ends the drag and must not send Item a second "up".
    EXPECT_EQ(pressed->Count("up"), 1);
    // The move to 30 only begins the drag and sends no "drag" of its own. The move to 80 sends the
    // single one, with a delta of 80 - 30 = 50.
    EXPECT_EQ(scroller->Count("drag"), 1);
    EXPECT_EQ(scroller->Count("end"), 1);
    EXPECT_FLOAT_EQ(scroller->dragged.y, 50);  // from where the drag began
    // List is under the released pointer as well, but ending a drag on it does not count as
    // clicking it.
    EXPECT_EQ(scroller->Count("click"), 0);
}

TEST_F(InputRoutingTest, HandlersMayDestroyNodesDuringCallbacks) {
    Node* a = Box(World::SceneRoot(), "A", {200, 200});
    auto* button = a->AddComponent<Button>();
    // This reference does not keep the node alive. It turns empty once the node is gone, which is
    // what the check after the next frame relies on.
    Ref<Node> ref(a);
    // The node destroys itself while its own button is still calling the listener, so the dispatch
    // has to survive losing its target.
    button->onClick.Add([a] { a->Destroy(); });
    driver.Frame();
    ASSERT_TRUE(driver.Tap(a));
    driver.Frame();
    EXPECT_FALSE(ref);

    // Destroyed between press and release: the release finds nothing and nothing breaks.
    Node* b = Box(World::SceneRoot(), "B", {200, 200});
    auto* probe = b->AddComponent<Probe>();
    // The node goes away during the press, while Input still has the release of the same tap to
    // deal with. The probe goes with it, so the test does not read the probe again.
    probe->onDown = [b] { b->Destroy(); };
    driver.Frame();
    driver.TapAt({0, 0});
    driver.Frame();
    EXPECT_EQ(World::SceneRoot()->FindDeep("B"), nullptr);
}

TEST_F(InputRoutingTest, BackKeyIsAFlagForOneFrame) {
    // Samples the flag in Update, where game code would ask for it, and adds one entry per frame.
    struct Watcher : Behaviour {
        std::vector<bool> seen;
        void Update() override { seen.push_back(Input::BackPressed()); }
    };
    auto* w = World::SceneRoot()->CreateChild("W")->AddComponent<Watcher>();
    driver.Frame();
    driver.PressBack();
    driver.Frame();
    // Three entries come from two Frame calls because PressBack runs a frame itself: false before
    // it, true during it and false again after it.
    EXPECT_EQ(w->seen, (std::vector<bool>{false, true, false}));
}

TEST_F(InputRoutingTest, ResetForgetsAPressAndQueuedInput) {
    Node* a = Box(World::SceneRoot(), "A", {200, 200});
    auto* probe = a->AddComponent<Probe>();
    driver.Frame();
    Down({0, 0});
    driver.Frame();
    // The press has already been delivered here, so this covers forgetting a pointer that is held.
    Input::Reset();
    EXPECT_FALSE(Input::PointerHeld());
    // The release and the back key are still queued when the second Reset comes, so the frame
    // after it must find nothing to deliver.
    Up({0, 0});
    Input::PressBack();
    Input::Reset();
    driver.Frame();
    // Reset does not finish the press on the handler's behalf: no "up" is sent for it, and no
    // click.
    EXPECT_EQ(probe->Count("up") + probe->Count("click"), 0);
    EXPECT_FALSE(Input::BackPressed());
}

TEST_F(InputRoutingTest, ButtonShowsPressedStateAndIgnoresTapsWhenNotInteractable) {
    Node* n = Box(World::SceneRoot(), "B", {200, 100});
    auto* img = n->GetComponent<Image>();
    // A base colour other than white, so that a tint replacing the colour instead of multiplying
    // it would show up.
    img->SetColor(Color(1, 0, 0, 1));
    auto* button = n->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    driver.Frame();
    // In its normal state the button leaves the image's own colour as it was.
    EXPECT_EQ(img->Colour(), Color(1, 0, 0, 1));

    Down({0, 0});
    driver.Frame();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(button->CurrentState(), Button::State::Pressed);
    // The pressed look has two parts, a scale of 0.95 and a tint. Both must be undone on release,
    // as checked below.
    EXPECT_FLOAT_EQ(n->LocalScale().x, 0.95f);
    EXPECT_EQ(img->Colour(), Color(1, 0, 0, 1) * button->pressedColor);
    Up({0, 0});
    driver.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(n->LocalScale().x, 1.f);
    EXPECT_EQ(img->Colour(), Color(1, 0, 0, 1));

    // The game recolours the image: that becomes the base the tints apply to.
    img->SetColor(Color(0, 0, 1, 1));
    button->SetInteractable(false);
    // The tint is applied at once, without a frame in between, and to the new blue rather than the
    // red the button started with.
    EXPECT_EQ(img->Colour(), Color(0, 0, 1, 1) * button->disabledColor);
    driver.TapAt({0, 0});
    EXPECT_EQ(clicks, 1);
    // A button that is switched off does not shrink under a tap either.
    EXPECT_FLOAT_EQ(n->LocalScale().x, 1.f);

    // A canvas group above turns it off too (noticed on the next frame).
    button->SetInteractable(true);
    // The button itself is interactable again, so the group alone accounts for the disabled state
    // that follows.
    auto* group = n->AddComponent<CanvasGroup>();
    group->interactable = false;
    driver.Frame();
    EXPECT_EQ(button->CurrentState(), Button::State::Disabled);
    driver.TapAt({0, 0});
    EXPECT_EQ(clicks, 1);
    group->interactable = true;
    driver.Frame();
    // The tint is taken off and the blue base is still there, so going through the disabled state
    // did not overwrite it.
    EXPECT_EQ(img->Colour(), Color(0, 0, 1, 1));
    ASSERT_TRUE(driver.Tap(n));
    EXPECT_EQ(clicks, 2);
}

// Shows a hidden node from LateUpdate (after the layout groups ran this frame), as a popup's
// controller or a scene's start-up may.
class LateShower : public Behaviour {
    ENG_CLASS(LateShower, Behaviour)
public:
    // Shown once and then cleared, so a test that hides the node again later would not see it come
    // back.
    Node* target = nullptr;
    void LateUpdate() override {
        if (target) target->SetActive(true);
        target = nullptr;
    }
};

// Layout has already run by the time the button appears, so the same frame has to lay the row out
// once more before it ends.
TEST_F(InputRoutingTest, AButtonShownLateInAFrameIsLaidOutForTheNextTapAndTheRender) {
    Node* row = World::SceneRoot()->CreateChild("Row");
    row->SetSizeDelta({600, 100});
    row->AddComponent<HorizontalLayoutGroup>();
    Node* first = Box(row, "First", {200, 100});
    Node* second = Box(row, "Second", {200, 100});
    int clicks = 0;
    second->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    second->SetActive(false);
    driver.Frame();
    // The 600 wide row spans -300 to 300. With First gone, the 200 wide Second has to move into
    // the first slot, with its centre at -300 + 100 = -200.
    first->SetActive(false);  // the row now starts with the second button
    World::SceneRoot()->CreateChild("Shower")->AddComponent<LateShower>()->target = second;
    driver.Frame();
    ASSERT_TRUE(second->ActiveInHierarchy());
    // Laid out at the row's left edge before anything can see it.
    EXPECT_FLOAT_EQ(second->LocalToWorld().Apply(second->LocalRect().Center()).x, -200.f);
    // Aimed at the new place. A button left where it was before the change would miss this tap.
    driver.TapAt({-200, 0});
    EXPECT_EQ(clicks, 1);
}

// --- the platform's events

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// Builds a key press only. The tests go by the key's symbol, so no scancode or modifiers are
// filled in.
SDL_Event Key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
}
// The two numbers mean different things for different window events: a width and height for
// SIZE_CHANGED, a position for MOVED.
SDL_Event Window(Uint8 what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}
// For events that carry nothing beyond their type.
SDL_Event Plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL holds the text in a fixed array inside the event, so the copy is bounded and ends with a
    // null. A longer string would be cut.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
}

class PlatformEventsTest : public ::testing::Test {
protected:
    // The tests push into SDL's own queue, which needs the events subsystem. If it fails to start,
    // the fatal assertion keeps the test body from running.
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    // Balances SetUp. PlatformTest below needs the subsystem stopped and skips itself otherwise.
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
};

// Every SDL event the game cares about comes out as one plain event, in order; the rest (right
// button, other keys, other window events) are dropped.
TEST_F(PlatformEventsTest, SdlEventsBecomePlainEventsInOrder) {
    using K = PlatformEvent::Kind;
    // The fields after kept are the expected result. In dropped rows they are only fillers, Quit
    // included, since those rows are not compared with anything.
    struct Case { SDL_Event in; bool kept; K kind; Vec2 position; bool on; int w, h; const char* text; };
    const Case cases[] = {
        {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), true, K::PointerDown, {10, 20}, false, 0, 0, ""},
        {Motion(11, 22), true, K::PointerMove, {11, 22}, false, 0, 0, ""},
        {MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 12, 24), true, K::PointerUp, {12, 24}, false, 0, 0, ""},
        {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1), false, K::Quit, {}, false, 0, 0, ""},
        {Key(SDLK_ESCAPE), true, K::Back, {}, false, 0, 0, ""},
        {Key(SDLK_AC_BACK), true, K::Back, {}, false, 0, 0, ""},
        {Key(SDLK_BACKSPACE), true, K::Backspace, {}, false, 0, 0, ""},
        {Key(SDLK_RETURN), true, K::Return, {}, false, 0, 0, ""},
        {Key(SDLK_KP_ENTER), true, K::Return, {}, false, 0, 0, ""},
        {Key(SDLK_a), false, K::Quit, {}, false, 0, 0, ""},
        {Text("\xc3\xa9t\xc3\xa9"), true, K::Text, {}, false, 0, 0, "\xc3\xa9t\xc3\xa9"},
        {Text(""), false, K::Quit, {}, false, 0, 0, ""},
        {Plain(SDL_RENDER_TARGETS_RESET), true, K::TargetsReset, {}, false, 0, 0, ""},
        {Plain(SDL_RENDER_DEVICE_RESET), true, K::DeviceReset, {}, false, 0, 0, ""},
        {Plain(SDL_APP_WILLENTERBACKGROUND), true, K::Pause, {}, true, 0, 0, ""},
        {Plain(SDL_APP_DIDENTERFOREGROUND), true, K::Pause, {}, false, 0, 0, ""},
        {Window(SDL_WINDOWEVENT_FOCUS_GAINED), true, K::Focus, {}, true, 0, 0, ""},
        {Window(SDL_WINDOWEVENT_FOCUS_LOST), true, K::Focus, {}, false, 0, 0, ""},
        {Window(SDL_WINDOWEVENT_MINIMIZED), true, K::Pause, {}, true, 0, 0, ""},
        {Window(SDL_WINDOWEVENT_RESTORED), true, K::Pause, {}, false, 0, 0, ""},
        {Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), true, K::SizeChanged, {}, false, 800, 600, ""},
        {Window(SDL_WINDOWEVENT_EXPOSED), true, K::Exposed, {}, false, 0, 0, ""},
        {Window(SDL_WINDOWEVENT_MOVED, 5, 5), false, K::Quit, {}, false, 0, 0, ""},
        {Plain(SDL_QUIT), true, K::Quit, {}, false, 0, 0, ""},
    };
    std::vector<const Case*> kept;
    for (const Case& c : cases) {
        // SDL_PushEvent takes a pointer to a non-const event, so the const table row is copied
        // first.
        SDL_Event e = c.in;
        // SDL returns 1 only when the event was queued, 0 when a filter dropped it and a negative
        // number on error. Anything but 1 would make the counts below meaningless.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        if (c.kept) kept.push_back(&c);
    }
    std::vector<PlatformEvent> out;
    EXPECT_EQ(Platform::PollEvents(out), kept.size());
    // Fatal on a mismatch, because the loop uses one index for both vectors.
    ASSERT_EQ(out.size(), kept.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const Case& c = *kept[i];
        // The index counts kept rows, not table rows: 3 is the escape key, which comes fifth in
        // the table because the right button before it is dropped.
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].kind, c.kind);
        // Each field is compared for each kind, so fields an event does not use have to stay at
        // zero, false or empty.
        EXPECT_EQ(out[i].position, c.position);
        EXPECT_EQ(out[i].on, c.on);
        EXPECT_EQ(out[i].width, c.w);
        EXPECT_EQ(out[i].height, c.h);
        EXPECT_EQ(out[i].text, c.text);
    }
    // Nothing left: a poll appends nothing, and a wait with a timeout comes back empty.
    EXPECT_EQ(Platform::PollEvents(out), 0u);
    EXPECT_EQ(Platform::WaitEvents(0.001, out), 0u);
    // Both calls add to the vector they are given and leave its earlier contents alone.
    EXPECT_EQ(out.size(), kept.size());
}

TEST(PlatformTest, WithoutEventsRunningNothingComesAndTextEntryStaysOff) {
    // The outcome depends on SDL's state for the whole process, so a leftover subsystem skips the
    // test instead of failing it.
    if (SDL_WasInit(SDL_INIT_EVENTS)) GTEST_SKIP() << "an earlier test left SDL's events running";
    std::vector<PlatformEvent> out;
    EXPECT_EQ(Platform::WaitEvents(0.001, out), 0u);
    EXPECT_TRUE(out.empty());
    // Without the events subsystem this has to be a harmless no-op, and so does the matching stop.
    Platform::StartTextInput();
    EXPECT_FALSE(Platform::TextInputActive());
    Platform::StopTextInput();
    EXPECT_EQ(Platform::VideoDriver(), "none");
}

// The text focus lives below the widgets; Input's calls are the same focus.
TEST_F(InputRoutingTest, TextFocusTakesOnlyTextHandlersAndTellsTheOneThatLosesIt) {
    // Counts its notices, so the test can tell being told once from being told twice or not at
    // all.
    struct Field : public Behaviour, public TextHandler {
        int lost = 0;
        void OnFocusLost() override { ++lost; }
    };
    Node* n = World::SceneRoot()->CreateChild("Fields");
    auto* a = n->AddComponent<Field>();
    auto* b = n->AddComponent<Field>();
    auto* plain = n->AddComponent<Probe>();
    Input::SetTextFocus(a);
    EXPECT_EQ(TextFocus::Get(), a);
    TextFocus::Set(b);
    EXPECT_EQ(Input::TextFocus(), b);
    EXPECT_EQ(a->lost, 1);
    // Probe is a Behaviour, so the call is accepted, but it has no TextHandler side to hold the
    // focus.
    Input::SetTextFocus(plain);  // not a text handler: the focus is cleared
    EXPECT_EQ(TextFocus::Get(), nullptr);
    EXPECT_EQ(b->lost, 1);
    TextFocus::Set(a);
    // Disabling a field that does not hold the focus must not disturb the one that does.
    b->SetEnabled(false);
    EXPECT_NE(TextFocus::Handler(), nullptr);
    a->SetEnabled(false);
    EXPECT_EQ(TextFocus::Handler(), nullptr);  // a disabled holder gets no text
    Input::Reset();
    EXPECT_EQ(TextFocus::Get(), nullptr);
    EXPECT_EQ(a->lost, 1);  // reset drops it without callbacks
}

}  // namespace
