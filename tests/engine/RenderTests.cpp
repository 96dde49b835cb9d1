// Offscreen rendering of small trees, read back pixel by pixel; sprites, caches and screenshots.
// Needs no display: the offscreen target is a software surface.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gfx/FontCache.h"
#include "engine/gfx/PixelOps.h"
#include "engine/gfx/RasterCache.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/TextLayout.h"
#include "engine/platform/Assets.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

using namespace eng;

namespace {

// Builds small node trees in the global World, has the renderer draw them at 270 x 480 and
// compares single pixels with the colours expected at given canvas points. Box adds an image node,
// Frame draws pending changes and copies the pixels, At looks up a canvas point and Near compares
// with a tolerance. The renderer keeps its last frame, so tests also read its statistics to see
// what was redrawn, skipped or cached. World, Screen, Assets and the log are shared state, so the
// fixture prepares them anew, and loops call World::Reset between cases.
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kBlack{0, 0, 0, 1};
const Color kWhite{1, 1, 1, 1};
const Color kMagenta{1, 0, 1, 1};

::testing::AssertionResult Near(Color got, Color want, float tol = 0.05f) {
    if (std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol && std::fabs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r << ", "
                                         << want.g << ", " << want.b << ")";
}

class RenderTest : public ::testing::Test {
protected:
    // 270 x 480 pixels: a quarter pixel per reference pixel.
    void SetUp() override {
        // The reset comes first and the asset folder and screen size after it, so nothing from an
        // earlier test remains when the renderer is created. The screen size must match the
        // renderer's, because At converts points through Screen.
        Application::Reset();
        Assets::SetRoot(std::string(LUDO_BINARY_DIR) + "/assets");
        Screen::SetSize(270, 480);
        Log::StartCapture();
        std::string err;
        renderer = CreateOffscreenRenderer(270, 480, &err);
        ASSERT_TRUE(renderer) << err;
        EXPECT_FALSE(renderer->HasWindow());
    }
    // The renderer is released while the tree and assets it drew from still exist; only then is
    // the application state reset.
    void TearDown() override {
        renderer.reset();
        Log::StopCapture();
        Application::Reset();
    }

    // Without a parent the node goes under the scene root, and positions count from the parent's
    // centre, y up, unless a test changes the anchors. An empty sprite name leaves a plain
    // coloured rectangle. The tree owns the returned node, so tests remove it through Destroy and
    // never delete it.
    static Node* Box(const char* name, Vec2 pos, Vec2 size, Color c, Node* parent = nullptr, const std::string& sprite = "") {
        Node* n = (parent ? parent : World::SceneRoot())->CreateChild(name);
        n->SetAnchoredPosition(pos);
        n->SetSizeDelta(size);
        auto* img = n->AddComponent<Image>();
        img->SetColor(c);
        if (!sprite.empty()) img->SetSprite(sprite);
        return n;
    }
    // ReadPixels brings the frame up to date before copying it, so no RenderFrame is needed first,
    // and the statistics read afterwards describe this drawing.
    PixelBuffer Frame() {
        PixelBuffer px;
        EXPECT_TRUE(renderer->ReadPixels(&px));
        return px;
    }
    // Rounding down picks the pixel that contains the point. With a quarter pixel per unit and the
    // origin in the middle, (110, 0) falls at 162.5 and so in pixel 162.
    static Color At(const PixelBuffer& px, Vec2 canvas) {
        const Vec2 p = Screen::CanvasToPixel(canvas);
        return px.ColorAt(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    }

    std::unique_ptr<Renderer> renderer;
};

TEST_F(RenderTest, ImagesCoverTheirRect) {
    // At a quarter of its size the red box covers pixels 110 to 159 across. The probe at 90 lands
    // in pixel 157 and is red; the one at 110 lands in pixel 162 and must be black.
    Box("Red", {0, 0}, {200, 200}, kRed);
    Box("Green", {300, 300}, {200, 200}, kGreen, nullptr, "UI/White");
    const PixelBuffer px = Frame();
    ASSERT_EQ(px.width, 270);
    ASSERT_EQ(px.height, 480);
    EXPECT_TRUE(Near(At(px, {0, 0}), kRed));
    EXPECT_TRUE(Near(At(px, {90, -90}), kRed));
    EXPECT_TRUE(Near(At(px, {110, 0}), kBlack));
    EXPECT_TRUE(Near(At(px, {300, 300}), kGreen));
    EXPECT_TRUE(Near(At(px, {300, 180}), kBlack));
    EXPECT_TRUE(Near(At(px, {0, 300}), kBlack));
}

// Positive angles turn counter-clockwise. The bar turned by 45 degrees reaches 350 units along the
// diagonal, so (150, 150), about 212 out, is covered. (150, -150) lies just as far out but across
// the bar, whose half width is 30.
TEST_F(RenderTest, TransformsPlaceAndTurnImages) {
    struct Case {
        const char* name;
        float rotation;
        Vec2 scale;
        Vec2 size;
        std::vector<Vec2> inside, outside;
    };
    const std::vector<Case> cases = {
        {"turned 45 degrees", 45, {1, 1}, {700, 60}, {{150, 150}, {-150, -150}}, {{150, -150}, {250, 0}}},
        {"turned 90 degrees", 90, {1, 1}, {600, 60}, {{0, 250}, {0, -250}}, {{250, 0}}},
        {"scaled twice", 0, {2, 2}, {100, 100}, {{90, 0}, {0, -90}}, {{115, 0}}},
        {"mirrored", 0, {-1, 1}, {200, 100}, {{90, 0}}, {{0, 60}}},
    };
    for (const auto& c : cases) {
        // A plain rectangle and a white sprite must look the same here, so both ways of drawing an
        // image go through the same probes.
        for (const char* sprite : {"", "UI/White"}) {
            SCOPED_TRACE(std::string(c.name) + (*sprite ? " (sprite)" : " (plain)"));
            // The renderer lives on between cases. Besides removing the old bar, this makes each
            // case check that the previous one's pixels are cleared.
            World::Reset();
            Node* n = Box("Bar", {0, 0}, c.size, kRed, nullptr, sprite);
            n->SetRotation(c.rotation);
            // With a scale of 2 the half size grows from 50 to 100, so the probe at 90 is covered
            // only if the scale is applied and the one at 115 stays outside. The mirrored case has
            // a negative x scale, which must still draw the image.
            n->SetLocalScale(c.scale);
            const PixelBuffer px = Frame();
            for (auto p : c.inside) EXPECT_TRUE(Near(At(px, p), kRed)) << p.x << "," << p.y;
            for (auto p : c.outside) EXPECT_TRUE(Near(At(px, p), kBlack)) << p.x << "," << p.y;
        }
    }
}

TEST_F(RenderTest, TurnedAndMirroredPicturesKeepTheirOrientation) {
    // Four coloured quadrants: the picture must land turned, not just its rect.
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
        "<rect width=\"10\" height=\"10\" fill=\"#FF0000\"/><rect x=\"10\" width=\"10\" height=\"10\" fill=\"#00FF00\"/>"
        "<rect y=\"10\" width=\"10\" height=\"10\" fill=\"#0000FF\"/>"
        "<rect x=\"10\" y=\"10\" width=\"10\" height=\"10\" fill=\"#FFFFFF\"/></svg>";
    const SpritePtr quads = Sprite::FromSvgText("quadrants", svg);
    // The same picture cut in nine, its corners the four quadrants: each piece turns on its own.
    std::string bordered = svg;
    // The first " width=" in the text belongs to the svg element itself, so the border lands on
    // the root and not on one of the rectangles. Borders of 10 on a picture of 20 leave no middle.
    bordered.insert(bordered.find(" width="), " data-border=\"10 10 10 10\"");
    const SpritePtr sliced = Sprite::FromSvgText("quadrants sliced", bordered);
    ASSERT_TRUE(sliced->HasBorder());
    // Local centres of the quadrants (y up): red top-left, green top-right, blue bottom-left, white bottom-right.
    const std::vector<std::pair<Vec2, Color>> local = {{{-100, 100}, kRed}, {{100, 100}, kGreen}, {{-100, -100}, kBlue}, {{100, -100}, kWhite}};
    struct Case { float rotation; Vec2 scale; };
    // The quarter turns are combined with mirrored and uneven scales because a wrong order of
    // mirroring and turning shows only when both are present. The 30 degree case covers a turn
    // that does not line up with the pixel grid.
    for (const Case& c : {Case{0, {1, 1}}, Case{90, {1, 1}}, Case{180, {1, 1}}, Case{270, {1, 1}}, Case{-90, {1, 1}},
                          Case{90, {-1, 1}}, Case{90, {1, -1}}, Case{270, {-1, 1}}, Case{90, {1.5f, 0.75f}}, Case{30, {1, 1}}}) {
        SCOPED_TRACE("rotation " + std::to_string(c.rotation) + " scale " + std::to_string(c.scale.x) + "," + std::to_string(c.scale.y));
        for (const bool slice : {false, true}) {
            SCOPED_TRACE(slice ? "sliced" : "simple");
            World::Reset();
            Node* n = World::SceneRoot()->CreateChild("Quadrants");
            n->SetSizeDelta({400, 400});
            n->SetRotation(c.rotation);
            n->SetLocalScale(c.scale);
            auto* img = n->AddComponent<Image>();
            img->SetSprite(slice ? sliced : quads);
            if (slice) {
                img->SetType(Image::Type::Sliced);
                img->pixelsPerUnitMultiplier = 20;  // corners of 200 x 200: the whole rect
            }
            const PixelBuffer px = Frame();
            // The expected place of each quadrant comes from the same scale, then rotation. For 90
            // degrees with x mirrored, red moves from (-100, 100) to (100, 100) and then to (-100,
            // 100), whereas without the mirroring it ends at (-100, -100).
            const Affine t = Affine::TRS({0, 0}, c.rotation, c.scale);
            for (const auto& [p, colour] : local) EXPECT_TRUE(Near(At(px, t.Apply(p)), colour)) << p.x << "," << p.y;
        }
    }
}

TEST_F(RenderTest, ChildrenFollowTheNodesOwnTransformRules) {
    // The renderer computes transforms top-down; they must agree with Node::LocalToWorld.
    Node* parent = Box("Parent", {-100, 200}, {500, 400}, Color::Clear());
    parent->SetRotation(30);
    parent->SetLocalScale({1.2f, 0.8f});
    // The three children cover a corner anchor at each end and a stretched one. For the stretched
    // child the size is added to the anchor span: a parent width of 500 and a size of -300 give a
    // bar 200 wide.
    struct Child { const char* name; Vec2 amin, amax, pivot, pos, size; Color colour; };
    const Child kids[] = {
        {"TopRight", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {80, 80}, kRed},
        {"BottomLeft", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {80, 80}, kGreen},
        {"StretchedTop", {0, 1}, {1, 1}, {0.5f, 1}, {0, -150}, {-300, 60}, kBlue},
    };
    std::vector<Node*> nodes;
    for (const auto& k : kids) {
        Node* n = Box(k.name, k.pos, k.size, k.colour, parent);
        n->SetAnchors(k.amin, k.amax);
        n->SetPivot(k.pivot);
        nodes.push_back(n);
    }
    const PixelBuffer px = Frame();
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(kids[i].name);
        // The centre is taken from the node's own LocalRect and matrix, so the probe follows
        // whatever the node believes and the pixel shows whether the renderer agrees.
        const Vec2 centre = nodes[i]->LocalToWorld().Apply(nodes[i]->LocalRect().Center());
        EXPECT_TRUE(Near(At(px, centre), kids[i].colour));
    }
}

// White over a black background turns alpha directly into grey: 0.5 under the outer group, 0.5 x
// 0.5 = 0.25 under both, and 1 for the group that ignores its parents.
TEST_F(RenderTest, CanvasGroupAlphaMultipliesEverythingBelow) {
    Node* outer = World::SceneRoot()->CreateChild("Outer");
    outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Box("Half", {-300, 0}, {200, 200}, kWhite, outer);
    Node* inner = outer->CreateChild("Inner");
    inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Box("Quarter", {0, 0}, {200, 200}, kWhite, inner);
    Node* own = outer->CreateChild("Own");
    auto* g = own->AddComponent<CanvasGroup>();
    g->SetAlpha(1);
    g->ignoreParentGroups = true;
    Box("Full", {300, 0}, {200, 200}, kWhite, own);
    Node* hidden = World::SceneRoot()->CreateChild("Hidden");
    hidden->AddComponent<CanvasGroup>()->SetAlpha(0);
    Box("Invisible", {0, 400}, {200, 200}, kWhite, hidden);

    const PixelBuffer px = Frame();
    EXPECT_TRUE(Near(At(px, {-300, 0}), Color(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(Near(At(px, {0, 0}), Color(0.25f, 0.25f, 0.25f)));
    EXPECT_TRUE(Near(At(px, {300, 0}), kWhite));
    EXPECT_TRUE(Near(At(px, {0, 400}), kBlack));
    // The box under the group with alpha 0 is dropped before drawing, so four boxes cost three
    // draw calls.
    EXPECT_EQ(renderer->stats.lastDrawCalls, 3);
}

// The outer mask spans -100 to 100 both ways, the inner one 0 to 200 across and -200 to 200 up.
// Blue may therefore show only from 0 to 100 across and from -100 to 100 up. The mask nodes carry
// no image, so clipping does not depend on the mask being drawn.
TEST_F(RenderTest, RectMaskClipsItsSubtreeAndNestedMasksIntersect) {
    Node* mask = World::SceneRoot()->CreateChild("Mask");
    mask->SetSizeDelta({200, 200});
    mask->AddComponent<RectMask>();
    Box("Big", {0, 0}, {800, 800}, kRed, mask);
    Node* inner = mask->CreateChild("Inner");
    inner->SetAnchoredPosition({100, 0});
    inner->SetSizeDelta({200, 400});
    inner->AddComponent<RectMask>();
    Box("Blue", {0, 0}, {800, 800}, kBlue, inner);
    Box("Outside", {0, 500}, {100, 100}, kGreen);  // a sibling of the mask: not clipped

    const PixelBuffer px = Frame();
    EXPECT_TRUE(Near(At(px, {-50, 0}), kRed));
    EXPECT_TRUE(Near(At(px, {50, 50}), kBlue));
    EXPECT_TRUE(Near(At(px, {150, 0}), kBlack));   // inside the inner mask, outside the outer one
    EXPECT_TRUE(Near(At(px, {0, 150}), kBlack));
    EXPECT_TRUE(Near(At(px, {-150, 0}), kBlack));
    EXPECT_TRUE(Near(At(px, {0, 500}), kGreen));
}

TEST_F(RenderTest, FillAmountCoversItsShare) {
    using M = Image::FillMethod;
    // The origin's meaning depends on the method: 0 is left and 1 right for horizontal, 0 is
    // bottom and 1 top for vertical, and for radial fills 0 is the bottom and 2 the top.
    struct Case {
        const char* name;
        M method;
        int origin;
        bool clockwise;
        float amount;
        std::vector<Vec2> filled, empty;
    };
    // A 400 x 400 image at the centre.
    const std::vector<Case> cases = {
        {"horizontal half from the left", M::Horizontal, 0, true, 0.5f, {{-150, 0}, {-20, 150}}, {{20, 0}, {150, -150}}},
        {"horizontal quarter from the right", M::Horizontal, 1, true, 0.25f, {{150, 0}}, {{80, 0}, {-150, 0}}},
        {"vertical half from the bottom", M::Vertical, 0, true, 0.5f, {{0, -150}}, {{0, 150}}},
        {"vertical half from the top", M::Vertical, 1, true, 0.5f, {{0, 150}}, {{0, -150}}},
        {"radial quarter from the top, clockwise", M::Radial360, 2, true, 0.25f, {{100, 100}}, {{-100, 100}, {100, -100}, {-100, -100}}},
        {"radial quarter from the top, counter-clockwise", M::Radial360, 2, false, 0.25f, {{-100, 100}}, {{100, 100}, {100, -100}}},
        {"radial three quarters from the bottom", M::Radial360, 0, true, 0.75f, {{-100, -100}, {-100, 100}, {100, 100}}, {{100, -100}}},
        {"nothing", M::Horizontal, 0, true, 0, {}, {{0, 0}, {-150, 0}}},
    };
    // The probes sit on both sides of the expected border. A quarter from the right of a 400 wide
    // image covers 100 to 200, so 150 is filled and 80 is empty. Three quarters clockwise from the
    // bottom pass bottom left, top left and top right, leaving bottom right empty.
    for (const auto& c : cases) {
        for (const char* sprite : {"", "UI/White"}) {
            SCOPED_TRACE(std::string(c.name) + (*sprite ? " (sprite)" : " (plain)"));
            World::Reset();
            Node* n = Box("Fill", {0, 0}, {400, 400}, kWhite, nullptr, sprite);
            auto* img = n->GetComponent<Image>();
            img->SetType(Image::Type::Filled);
            img->SetFillMethod(c.method);
            // Origin and direction are plain fields, so they are set before the call to
            // SetFillAmount and are in place when the frame is drawn.
            img->fillOrigin = c.origin;
            img->fillClockwise = c.clockwise;
            img->SetFillAmount(c.amount);
            const PixelBuffer px = Frame();
            for (auto p : c.filled) EXPECT_TRUE(Near(At(px, p), kWhite)) << p.x << "," << p.y;
            for (auto p : c.empty) EXPECT_TRUE(Near(At(px, p), kBlack)) << p.x << "," << p.y;
        }
    }
}

TEST_F(RenderTest, OnlyActiveNodesAndEnabledGraphicsDraw) {
    Box("Inactive", {-300, 0}, {100, 100}, kRed)->SetActive(false);
    Node* parent = Box("InactiveParent", {0, 600}, {100, 100}, kRed);
    Box("ChildOfInactive", {0, 0}, {100, 100}, kGreen, parent);
    // The child itself stays active; it must vanish because its parent is inactive.
    parent->SetActive(false);
    Box("Disabled", {300, 0}, {100, 100}, kRed)->GetComponent<Image>()->SetEnabled(false);
    Box("Shown", {0, 0}, {100, 100}, kBlue);
    const PixelBuffer px = Frame();
    EXPECT_TRUE(Near(At(px, {-300, 0}), kBlack));
    EXPECT_TRUE(Near(At(px, {0, 600}), kBlack));
    EXPECT_TRUE(Near(At(px, {300, 0}), kBlack));
    EXPECT_TRUE(Near(At(px, {0, 0}), kBlue));
    // Five boxes are in the tree, and the four that are inactive or disabled must not even be
    // issued as draw calls.
    EXPECT_EQ(renderer->stats.lastDrawCalls, 1);
}

TEST_F(RenderTest, DrawOrderIsSortingOrderThenSiblingsThenChildren) {
    // Front is created first, so by sibling order alone Back would cover it; only the sorting
    // order of 5 puts red on top.
    Node* front = Box("Front", {0, 0}, {400, 400}, kRed);
    front->sortingOrder = 5;
    Box("Back", {0, 0}, {400, 400}, kBlue);  // later sibling, lower order: beneath
    Node* p = Box("Parent", {0, 600}, {200, 200}, kRed);
    Box("Child", {0, 0}, {100, 100}, kGreen, p);  // children after their parent
    Node* persistent = World::PersistentRoot()->CreateChild("Overlay");
    persistent->SetAnchoredPosition({100, 600});
    persistent->SetSizeDelta({100, 100});
    persistent->AddComponent<Image>()->SetColor(kWhite);  // persistent root after the scene's
    const PixelBuffer px = Frame();
    EXPECT_TRUE(Near(At(px, {0, 0}), kRed));
    EXPECT_TRUE(Near(At(px, {0, 600}), kGreen));
    EXPECT_TRUE(Near(At(px, {-80, 600}), kRed));
    EXPECT_TRUE(Near(At(px, {130, 600}), kWhite));
}

TEST_F(RenderTest, SlicedKeepsCornersAndStretchesTheMiddle) {
    // The box reaches 400 across and 120 up, and the picture's border is 24 wide. If the corners
    // were stretched with the middle, the curve would reach far along the edges and the probes on
    // the straight parts could miss the red.
    Node* n = Box("Slice", {0, 0}, {800, 240}, kRed, nullptr, "UI/RoundedRect");
    n->GetComponent<Image>()->SetType(Image::Type::Sliced);
    const PixelBuffer px = Frame();
    EXPECT_TRUE(Near(At(px, {0, 0}), kRed));
    EXPECT_TRUE(Near(At(px, {-390, 0}), kRed));    // straight left edge
    EXPECT_TRUE(Near(At(px, {0, 114}), kRed));     // straight top edge
    // This point falls in pixel (35, 210), the very first one of the box, where a sharp corner
    // would be red. The next probe does the same for the last pixel, (234, 269).
    EXPECT_TRUE(Near(At(px, {-398, 118}), kBlack)); // the rounded corner is cut away
    EXPECT_TRUE(Near(At(px, {396, -116}), kBlack));
    EXPECT_EQ(renderer->stats.lastDrawCalls, 1);  // composed once at its size, then one copy
}

TEST_F(RenderTest, PreserveAspectFitsAndOtherwiseStretches) {
    Node* fit = Box("Fit", {0, 300}, {800, 200}, kWhite, nullptr, "UI/Circle");
    auto* img = fit->GetComponent<Image>();
    img->SetPreserveAspect(true);
    // The circle's picture is square, so in a rect of 800 x 200 the height decides: 200 x 200,
    // centred, given in the node's local coordinates.
    EXPECT_EQ(img->DrawRect(), Rect(-100, -100, 200, 200));
    Box("Stretch", {0, -300}, {800, 200}, kWhite, nullptr, "UI/Circle");
    const PixelBuffer px = Frame();
    // The two boxes differ only in the aspect setting. At 250 from the middle the fitted circle,
    // with radius 100, has ended, while the stretched ellipse reaches out to 400.
    EXPECT_TRUE(Near(At(px, {0, 300}), kWhite));
    EXPECT_TRUE(Near(At(px, {250, 300}), kBlack));
    EXPECT_TRUE(Near(At(px, {250, -300}), kWhite));  // an ellipse across the whole rect
    EXPECT_TRUE(Near(At(px, {-350, -300}), kWhite));
}

TEST_F(RenderTest, SetNativeSizeUsesTheSpriteSize) {
    Node* n = Box("Native", {0, 0}, {10, 10}, kWhite, nullptr, "UI/Panel");
    // The node starts at 10 x 10 so that the result can only come from the sprite.
    n->GetComponent<Image>()->SetNativeSize();
    EXPECT_EQ(n->Size(), Vec2(128, 136));
}

TEST_F(RenderTest, GreyscaleMaterialDrawsLuminance) {
    // Red and green must turn into the weights they have in luminance, 0.299 and 0.587; a plain
    // average would give a third for both. One box uses a sprite and the other a solid colour, so
    // the material is checked for both.
    Node* n = Box("Grey", {0, 0}, {200, 200}, kRed, nullptr, "UI/White");
    n->GetComponent<Image>()->SetMaterial(Image::Material::Greyscale);
    Box("GreySolid", {300, 0}, {200, 200}, kGreen)->GetComponent<Image>()->SetMaterial(Image::Material::Greyscale);
    const PixelBuffer px = Frame();
    EXPECT_TRUE(Near(At(px, {0, 0}), Color(0.299f, 0.299f, 0.299f)));
    EXPECT_TRUE(Near(At(px, {300, 0}), Color(0.587f, 0.587f, 0.587f)));
}

TEST_F(RenderTest, TiledRepeatsTheSprite) {
    Node* n = Box("Tiles", {0, 0}, {400, 400}, kWhite, nullptr, "UI/Circle");
    auto* img = n->GetComponent<Image>();
    img->SetType(Image::Type::Tiled);
    // tileSize is a plain field, so the change is announced by hand with MarkChanged.
    img->tileSize = {100, 100};
    img->MarkChanged();
    const PixelBuffer px = Frame();
    // Tiles of 100 in a 400 wide rect have their centres at 50 and 150 either side of the middle,
    // where a circle is white. The corners of the tiles meet at multiples of 100, where the
    // circles leave black gaps.
    for (Vec2 c : {Vec2{-150, -150}, Vec2{50, 150}, Vec2{150, -50}}) EXPECT_TRUE(Near(At(px, c), kWhite)) << c.x << "," << c.y;
    for (Vec2 c : {Vec2{-100, -100}, Vec2{0, 0}, Vec2{198, 198}}) EXPECT_TRUE(Near(At(px, c), kBlack)) << c.x << "," << c.y;
    // Four by four tiles, one draw call each.
    EXPECT_EQ(renderer->stats.lastDrawCalls, 16);
}

// RenderFrame returns whether it presented a new frame. The first call draws, the second finds
// nothing to do and counts a skipped frame, and setting a colour to its present value must not
// count as a change.
TEST_F(RenderTest, AFrameWithNothingChangedDrawsNothing) {
    Node* a = Box("A", {0, 0}, {200, 200}, kRed);
    Box("B", {0, 400}, {200, 200}, kGreen);
    EXPECT_TRUE(renderer->RenderFrame());
    EXPECT_EQ(renderer->stats.lastDrawCalls, 2);
    EXPECT_EQ(renderer->stats.framesDrawn, 1);

    EXPECT_FALSE(renderer->RenderFrame());
    EXPECT_EQ(renderer->stats.framesSkipped, 1);
    a->GetComponent<Image>()->SetColor(kRed);  // the same colour: no change
    EXPECT_FALSE(renderer->RenderFrame());

    struct Change { const char* name; std::function<void()> apply; };
    // The entries run in order on the same tree and build on each other: "destroyed" needs the
    // node C that "new node" made. The screen size comes last because it stays at 300 x 500 for
    // the rest of the test.
    const std::vector<Change> changes = {
        {"colour", [&] { a->GetComponent<Image>()->SetColor(kBlue); }},
        {"position", [&] { a->SetAnchoredPosition({10, 0}); }},
        {"deactivated", [&] { a->SetActive(false); }},
        {"new node", [&] { Box("C", {300, 0}, {10, 10}, kRed); }},
        {"persistent node", [&] { World::PersistentRoot()->CreateChild("P")->AddComponent<Image>()->SetColor(kWhite); }},
        {"destroyed", [&] { World::SceneRoot()->Find("C")->Destroy(); World::FlushDestroyed(); }},
        {"screen size", [&] { Screen::SetSize(300, 500); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        EXPECT_TRUE(renderer->RenderFrame());
        // The second call must be idle again, which catches a change that is never marked as
        // handled and would redraw forever.
        EXPECT_FALSE(renderer->RenderFrame());
    }
    // Changes that alter no pixel present nothing.
    const std::vector<Change> invisible = {
        {"an empty node", [&] { World::SceneRoot()->CreateChild("Empty"); }},
        {"a transparent box", [&] { Box("Clear", {0, 0}, {100, 100}, Color::Clear()); }},
        {"a box off the screen moved", [&] { Box("Far", {5000, 0}, {10, 10}, kRed)->SetAnchoredPosition({6000, 0}); }},
        {"a fill grown by less than a pixel", [&] {
             Node* bar = Box("Bar", {0, -600}, {400, 20}, kGreen, nullptr, "UI/White");
             auto* img = bar->GetComponent<Image>();
             img->SetType(Image::Type::Filled);
             img->SetFillAmount(0.5f);
             // Shows the bar once inside the change itself, so that the check after it measures
             // only the tiny growth and not the bar's first appearance.
             EXPECT_TRUE(renderer->RenderFrame());
             img->SetFillAmount(0.5005f);  // 0.05 of a pixel wider at 100 pixels
         }},
    };
    for (const auto& c : invisible) {
        SCOPED_TRACE(c.name);
        c.apply();
        // Read after the change was applied, because the last entry draws a frame of its own.
        const long drawn = renderer->stats.framesDrawn;
        EXPECT_FALSE(renderer->RenderFrame());
        EXPECT_EQ(renderer->stats.framesDrawn, drawn);
        EXPECT_EQ(renderer->stats.lastDamagedPixels, 0);
    }
    EXPECT_TRUE(renderer->RenderFrame(true));  // forced
    PixelBuffer px = Frame();
    EXPECT_EQ(px.width, 300);  // the target follows the screen
    EXPECT_EQ(px.height, 500);
}

// A frame drawn over the last one (only where something changed) must equal the same frame drawn
// from scratch, whatever changed.
TEST_F(RenderTest, RedrawingOnlyWhatChangedMatchesDrawingEverything) {
    // The scene mixes what a partial redraw can get wrong: translucent boxes that overlap, turned
    // images, a mask, a cached subtree, text, a sliced panel and a radial fill. Translucent
    // colours matter most, since painting them again without clearing the area first would visibly
    // darken or tint it.
    Box("Backdrop", {0, 0}, {1080, 1920}, Color(0.2f, 0.3f, 0.4f, 1));
    Node* a = Box("A", {-200, 300}, {300, 300}, Color(1, 0, 0, 0.6f), nullptr, "UI/RoundedRect");
    Node* b = Box("B", {-100, 200}, {300, 300}, Color(0, 1, 0, 0.6f), nullptr, "UI/Circle");
    Node* turned = Box("Turned", {250, 400}, {200, 120}, Color(1, 1, 0, 1), nullptr, "UI/Panel");
    turned->SetRotation(30);
    Node* quarter = Box("Quarter", {250, 0}, {200, 120}, Color(1, 0.5f, 0, 1), nullptr, "UI/Button");
    quarter->SetRotation(90);
    Node* masked = Box("Masked", {0, -300}, {400, 200}, Color(0, 0, 0, 0.5f));
    masked->AddComponent<RectMask>();
    Node* inside = Box("Inside", {150, 0}, {200, 200}, kWhite, masked, "UI/Circle");
    Node* cached = Box("Cached", {-250, -600}, {300, 300}, kBlue);
    cached->cacheSubtree = true;
    Node* cell = Box("Cell", {0, 0}, {100, 100}, kRed, cached);
    Node* text = World::SceneRoot()->CreateChild("Text");
    text->SetSizeDelta({600, 120});
    text->SetAnchoredPosition({0, 700});
    auto* label = text->AddComponent<Label>();
    label->SetText("Roll the dice!");
    label->SetFontSize(60);
    // A sliced panel whose middle is a stretched copy, with a small box moving over it.
    std::string stripes =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" data-border=\"4 4 4 4\">"
        "<rect width=\"20\" height=\"20\" fill=\"#202020\"/>";
    // Adds six stripes one unit wide, at 4, 6 and so on up to 14, all inside the middle part
    // between the borders of 4. A stretched copy that is cut or sampled differently in a partial
    // redraw would shift them.
    for (int x = 4; x < 16; x += 2) stripes.append("<rect x=\"").append(std::to_string(x)).append("\" width=\"1\" height=\"20\" fill=\"#FFD040\"/>");
    stripes += "</svg>";
    Node* panel = World::SceneRoot()->CreateChild("Panel");
    panel->SetAnchoredPosition({-300, 0});
    panel->SetSizeDelta({420, 500});
    auto* panelImage = panel->AddComponent<Image>();
    panelImage->SetSprite(Sprite::FromSvgText("stripes", stripes));
    panelImage->SetType(Image::Type::Sliced);
    Node* chip = Box("Chip", {-300, 0}, {40, 40}, kRed);
    Node* fill = Box("Fill", {300, -600}, {200, 200}, kGreen);
    fill->GetComponent<Image>()->SetType(Image::Type::Filled);
    fill->GetComponent<Image>()->SetFillMethod(Image::FillMethod::Radial360);
    fill->GetComponent<Image>()->SetFillAmount(0.3f);
    // Draws the complete scene once, so that each change below is drawn over an existing frame.
    Frame();

    // The flag small marks changes whose redrawn area must stay under half the screen. It is false
    // where no such limit is demanded, as for the backdrop that fills the whole screen.
    struct Change { const char* name; std::function<void()> apply; bool small; };
    // The order matters: "destroyed" removes the box that "added" made, and "moved while another
    // went" hides the one that came two changes of state earlier under the name Late.
    const std::vector<Change> changes = {
        {"moved", [&] { a->SetAnchoredPosition({-190, 280}); }, true},
        {"moved over a stretched copy", [&] { chip->SetAnchoredPosition({-290, 30}); }, true},
        {"moved again over it", [&] { chip->SetAnchoredPosition({-270, 50}); }, true},
        {"recoloured", [&] { b->GetComponent<Image>()->SetColor(Color(0, 0, 1, 0.4f)); }, true},
        {"reordered", [&] { a->SetAsLastSibling(); }, true},
        {"turned further", [&] { turned->SetRotation(47); }, true},
        {"quarter turned back", [&] { quarter->SetRotation(270); }, true},
        {"moved inside a mask", [&] { inside->SetAnchoredPosition({60, 20}); }, true},
        {"cached child changed", [&] { cell->SetAnchoredPosition({50, -50}); }, true},
        {"text changed", [&] { label->SetText("Your turn"); }, true},
        {"fill grew", [&] { fill->GetComponent<Image>()->SetFillAmount(0.8f); }, true},
        {"hidden", [&] { b->SetActive(false); }, true},
        {"added", [&] { Box("New", {0, 0}, {120, 120}, Color(1, 0, 1, 0.5f), nullptr, "UI/Star"); }, true},
        {"destroyed", [&] { World::SceneRoot()->Find("New")->Destroy(); World::FlushDestroyed(); }, true},
        {"moved while another came", [&] { chip->SetAnchoredPosition({-250, 70}); Box("Late", {100, -100}, {80, 80}, kGreen); }, true},
        {"moved while another went", [&] { chip->SetAnchoredPosition({-260, 60}); World::SceneRoot()->Find("Late")->SetActive(false); }, true},
        {"masked child hidden and its mask moved", [&] { inside->SetActive(false); masked->SetAnchoredPosition({20, -320}); }, true},
        {"sent to the back", [&] { chip->SetAsFirstSibling(); }, false},
        {"group faded", [&] { cached->AddComponent<CanvasGroup>()->SetAlpha(0.5f); }, true},
        {"backdrop recoloured", [&] { World::SceneRoot()->Find("Backdrop")->GetComponent<Image>()->SetColor(kBlack); }, false},
    };
    const long whole = 270L * 480L;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        const PixelBuffer part = Frame();
        if (c.small) {
            // Half the screen is 64800 of its 129600 pixels. Without this limit, a renderer that
            // redrew everything each time would pass the comparison below.
            EXPECT_LT(renderer->stats.lastDamagedPixels, whole / 2);
        }
        std::string err;
        // A second renderer has no earlier frame to build on, so it must draw the same tree
        // completely and gives the reference picture.
        auto fresh = CreateOffscreenRenderer(270, 480, &err);
        ASSERT_TRUE(fresh) << err;
        PixelBuffer all;
        ASSERT_TRUE(fresh->ReadPixels(&all));
        ASSERT_EQ(part.pixels.size(), all.pixels.size());
        int differ = 0;
        for (size_t i = 0; i < all.pixels.size(); ++i) {
            const uint32_t p = part.pixels[i], q = all.pixels[i];
            // Compares the three lower bytes, which hold the colour, and leaves out the highest.
            // Differences of up to 2 levels are accepted as rounding, and the break counts a pixel
            // once even if several channels differ.
            for (int sh = 0; sh < 24; sh += 8)
                if (std::abs(int((p >> sh) & 255) - int((q >> sh) & 255)) > 2) { ++differ; break; }
        }
        EXPECT_EQ(differ, 0);
    }
    // Nothing changed: a forced frame clears and draws nothing.
    renderer->RenderFrame(true);
    EXPECT_EQ(renderer->stats.lastDamagedPixels, 0);
    EXPECT_EQ(renderer->stats.lastIssued, 0);
}

TEST_F(RenderTest, CountsDrawCallsAndCullsWhatIsOffScreen) {
    // The five boxes stand from -400 to 400 with half widths of 50, so they all fit in the 1080
    // units of the canvas. Neither the three far to the right nor the transparent one may cost a
    // draw call.
    for (int i = 0; i < 5; ++i) Box("On", {-400.f + i * 200, 0}, {100, 100}, kRed);
    for (int i = 0; i < 3; ++i) Box("Off", {3000.f, i * 200.f}, {100, 100}, kRed);
    Box("Clear", {0, 300}, {100, 100}, Color::Clear());
    EXPECT_TRUE(renderer->RenderFrame());
    EXPECT_EQ(renderer->stats.lastDrawCalls, 5);
}

TEST_F(RenderTest, CachedSubtreeIsRedrawnOnlyWhenItChanges) {
    Node* board = Box("Board", {0, 0}, {600, 600}, kBlue);
    Box("Cell", {-100, 100}, {200, 200}, kRed, board);
    Node* cell2 = Box("Cell2", {150, -150}, {100, 100}, kGreen, board);
    Node* other = Box("Other", {0, 700}, {100, 100}, kWhite);
    // The picture without a cache serves as the reference for the cached one below.
    const PixelBuffer direct = Frame();

    board->cacheSubtree = true;
    // cacheSubtree is a plain field, so the switch to caching has to be announced before the next
    // frame.
    board->MarkChanged();
    const PixelBuffer cached = Frame();
    EXPECT_EQ(renderer->stats.cacheRedraws, 1);
    for (Vec2 p : {Vec2{0, 0}, Vec2{-100, 100}, Vec2{150, -150}, Vec2{-250, -250}, Vec2{0, 700}})
        EXPECT_TRUE(Near(At(cached, p), At(direct, p))) << p.x << "," << p.y;

    // A change elsewhere needs a new frame, but the board's texture is reused, so the redraw count
    // stays at 1.
    other->SetAnchoredPosition({100, 700});  // outside the cached subtree
    EXPECT_TRUE(renderer->RenderFrame());
    EXPECT_EQ(renderer->stats.cacheRedraws, 1);
    EXPECT_EQ(renderer->stats.lastDrawCalls, 3);  // the board's own image, its children's texture, the other box

    cell2->GetComponent<Image>()->SetColor(kWhite);  // inside it
    const PixelBuffer changed = Frame();
    // A change of colour deep in the subtree reaches the cached board and redraws its texture
    // exactly once.
    EXPECT_EQ(renderer->stats.cacheRedraws, 2);
    EXPECT_TRUE(Near(At(changed, {150, -150}), kWhite));

    board->SetRotation(90);  // turning the board does not redraw its texture
    const PixelBuffer turned = Frame();
    EXPECT_TRUE(Near(At(turned, {-100, -100}), kRed));  // (-100, 100) turned a quarter counter-clockwise
    // A quarter turn takes (x, y) to (-y, x), so the second cell moves from (150, -150) to (150,
    // 150), still in its new white.
    EXPECT_TRUE(Near(At(turned, {150, 150}), kWhite));
    EXPECT_EQ(renderer->stats.cacheRedraws, 2);
    EXPECT_EQ(renderer->stats.lastDrawCalls, 3);

    Box("Added", {-200, -200}, {100, 100}, kGreen, board);  // a new child
    Frame();
    EXPECT_EQ(renderer->stats.cacheRedraws, 3);
    // Destroy alone leaves the removal pending, and FlushDestroyed carries it out before the next
    // frame. Removing a child must redraw the texture as adding one did, or the green box would
    // stay visible in it.
    board->Find("Added")->Destroy();
    World::FlushDestroyed();
    const PixelBuffer removed = Frame();
    EXPECT_EQ(renderer->stats.cacheRedraws, 4);
    EXPECT_TRUE(Near(At(removed, {200, -200}), kBlue));  // (-200, -200) turned
}

TEST_F(RenderTest, MissingSpriteLogsOneErrorAndDrawsMagenta) {
    Log::ClearCapture();
    // Two nodes share the missing name and two frames are drawn, so a message for each node or for
    // each frame would raise the count above 1.
    Box("Missing", {0, 0}, {200, 200}, kWhite, nullptr, "UI/NoSuchSprite");
    Box("MissingAgain", {300, 0}, {200, 200}, kWhite, nullptr, "UI/NoSuchSprite");
    PixelBuffer px = Frame();
    px = Frame();
    int errors = 0;
    for (const auto& e : Log::Captured())
        if (e.level == Log::Level::Error) {
            ++errors;
            // The message must contain the path below the asset folder, including the extension,
            // so that the missing file can be found from the log.
            EXPECT_NE(e.text.find("Sprites/UI/NoSuchSprite.svg"), std::string::npos) << e.text;
        }
    EXPECT_EQ(errors, 1);
    // The boxes are tinted white, which leaves the placeholder's magenta unchanged.
    EXPECT_TRUE(Near(At(px, {0, 0}), kMagenta));
    EXPECT_TRUE(Near(At(px, {300, 0}), kMagenta));
}

TEST_F(RenderTest, UnreadablePicturesLogOnceAndDrawMagenta) {
    namespace fs = std::filesystem;
    // The process number in the name keeps test runs at the same time from writing into each
    // other's folder.
    const fs::path dir = fs::temp_directory_path() / ("ludo-render-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Sprites");
    struct File { std::string name, ext, text; };
    // The files fail at different stages: no picture at all, a picture without a size, a tag that
    // never ends, and a PNG whose start is right but whose content breaks off. The length of 8
    // adds just the PNG signature in front of the text.
    const std::vector<File> files = {
        {"NotSvg", ".svg", "hello, not a picture"},
        {"NoSize", ".svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"4\" height=\"4\"/></svg>"},
        {"Unterminated", ".svg", "<svg width=\"10\" height=\"10"},
        {"BrokenPng", ".png", std::string("\x89PNG\r\n\x1a\n", 8) + "truncated"},
    };
    for (const auto& f : files) {
        FILE* out = std::fopen((dir / "Sprites" / (f.name + f.ext)).c_str(), "wb");
        ASSERT_TRUE(out);
        std::fwrite(f.text.data(), 1, f.text.size(), out);
        std::fclose(out);
    }
    // The asset folder is switched only for this test; the next SetUp points it back at the built
    // assets.
    Assets::SetRoot(dir.string());
    Log::ClearCapture();
    float x = -300;
    // x grows before it is used, so the boxes stand at -150, 0, 150 and 300. The check below
    // starts again from -300 and steps the same way, so each probe hits the box of its own file.
    for (const auto& f : files) Box(f.name.c_str(), {x += 150, 0}, {100, 100}, kWhite, nullptr, f.name);
    PixelBuffer px = Frame();
    px = Frame();
    x = -300;
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        int mentions = 0;
        for (const auto& e : Log::Captured())
            mentions += e.level == Log::Level::Error && e.text.find(f.name + f.ext) != std::string::npos;
        // Exactly one error for each file: none would hide the damage, and two would mean the
        // second frame tried to load it again.
        EXPECT_EQ(mentions, 1);
        EXPECT_TRUE(Near(At(px, {x += 150, 0}), kMagenta));
    }
    fs::remove_all(dir);
}

TEST_F(RenderTest, ADamagedFontIsNamedOnceAndTheSystemFontStandsIn) {
    namespace fs = std::filesystem;
    if (!fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "no system DejaVu font";
    const fs::path dir = fs::temp_directory_path() / ("ludo-font-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Fonts");
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        FILE* out = std::fopen((dir / "Fonts" / name).c_str(), "wb");
        ASSERT_TRUE(out);
        std::fputs("not a font", out);
        std::fclose(out);
    }
    Assets::SetRoot(dir.string());
    // Drops fonts that earlier tests loaded; otherwise the label would use one of those and never
    // touch the damaged files.
    FontCache::Clear();
    Log::ClearCapture();
    Node* n = World::SceneRoot()->CreateChild("Text");
    n->SetSizeDelta({800, 200});
    auto* label = n->AddComponent<Label>();
    label->SetText("Hello");
    label->SetFontSize(120);
    label->SetColor(kWhite);
    const PixelBuffer px = Frame();
    int lit = 0;
    // The text is white on black, so its pixels are shades of grey and comparing the whole colour
    // number works as a brightness test at about one half.
    for (uint32_t p : px.pixels) lit += (p & 0xFFFFFF) > 0x808080;
    EXPECT_GT(lit, 100);  // the text is drawn
    int named = 0;
    for (const auto& e : Log::Captured()) named += e.level == Log::Level::Error && e.text.find((dir / "Fonts").string()) != std::string::npos;
    // Both files are damaged, but the label is not bold, so only the regular one is opened and
    // named.
    EXPECT_EQ(named, 1);  // the damaged regular font, once
    FontCache::Clear();
    fs::remove_all(dir);
}

TEST_F(RenderTest, LabelDrawsOneCopyAndFollowsItsColour) {
    Node* n = World::SceneRoot()->CreateChild("Title");
    n->SetSizeDelta({900, 200});
    auto* l = n->AddComponent<Label>("Hello", 120);
    l->SetBold(true);
    PixelBuffer px = Frame();
    // Five letters cost a single draw call, because the text is drawn as one finished picture and
    // not letter by letter.
    EXPECT_EQ(renderer->stats.lastDrawCalls, 1);
    int bright = 0;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) bright += px.ColorAt(x, y).r > 0.9f;
    EXPECT_GT(bright, 200);
    // Everything drawn lies within the label's rect.
    const Vec2 tl = Screen::CanvasToPixel({-450, 100}), br = Screen::CanvasToPixel({450, -100});
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            if (x < tl.x - 1 || x > br.x + 1 || y < tl.y - 1 || y > br.y + 1) {
                ASSERT_LT(px.ColorAt(x, y).r, 0.01f) << x << "," << y;
            }

    l->SetColor(kGreen);
    px = Frame();
    int green = 0;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            const Color c = px.ColorAt(x, y);
            // Asking for strong green and almost no red leaves out white pixels, so letters still
            // in the old colour would not be counted.
            green += c.g > 0.9f && c.r < 0.1f;
        }
    EXPECT_GT(green, 200);
}

TEST_F(RenderTest, LabelOutlineDrawsBeneathTheGlyphs) {
    Node* n = World::SceneRoot()->CreateChild("Outlined");
    n->SetSizeDelta({900, 200});
    auto* l = n->AddComponent<Label>("Win", 120);
    // Counts pixels with much red and little green. The white letters have as much green as red
    // and do not count, so the number stands for the outline alone.
    auto count = [&](const PixelBuffer& px) {
        int red = 0;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x) {
                const Color c = px.ColorAt(x, y);
                red += c.r > 0.8f && c.g < 0.2f;
            }
        return red;
    };
    EXPECT_EQ(count(Frame()), 0);
    l->outlineColor = kRed;
    l->outlineWidth = 8;
    // The outline's colour and width are plain fields, so the label is told about them by hand.
    l->MarkChanged();
    EXPECT_GT(count(Frame()), 100);
}

TEST_F(RenderTest, RevealingCharactersDoesNotMoveThem) {
    // Centred and wrapped: laying out only the revealed prefix would put it elsewhere.
    Node* n = World::SceneRoot()->CreateChild("Typed");
    n->SetSizeDelta({1000, 600});
    auto* l = n->AddComponent<Label>("Roll a six to leave home, then race around the board", 100);
    // Draws the complete text first; its pixels and character rects are what the partly revealed
    // label is measured against.
    const PixelBuffer full = Frame();
    const TextLayout layout = l->Layout();
    // With a single line, a layout of only the revealed characters could start on the same line by
    // chance, so the test insists on wrapped text.
    ASSERT_GT(layout.lineCount, 1);
    const auto rects = layout.CharacterRects();
    const int shown = 9;  // "Roll a si"
    l->SetVisibleCharacters(shown);
    // The layout still holds a rect for each character, hidden ones included, so revealing changes
    // what is drawn and not where.
    EXPECT_EQ(l->Layout().CharacterRects().size(), rects.size());
    const PixelBuffer part = Frame();

    // Box pixels to screen pixels: the box's top-left is the rect's top-left.
    const Vec2 origin = Screen::CanvasToPixel({-500, 300});
    const float k = Screen::scale / Screen::scale;  // the layout is in screen pixels already
    int compared = 0, lit = 0;
    for (int i = 0; i < shown; ++i) {
        const Rect& r = rects[static_cast<size_t>(i)];
        // The columns start one pixel inside the rect and stop one before its right edge, so the
        // smoothed edge of a neighbouring letter, perhaps a hidden one, does not upset the
        // comparison.
        for (int y = static_cast<int>(origin.y + r.y * k); y < origin.y + (r.y + r.h) * k; ++y)
            for (int x = static_cast<int>(origin.x + r.x * k) + 1; x < origin.x + (r.x + r.w) * k - 1; ++x) {
                ++compared;
                lit += part.ColorAt(x, y).r > 0.5f;
                ASSERT_TRUE(Near(part.ColorAt(x, y), full.ColorAt(x, y), 0.02f)) << "char " << i << " at " << x << "," << y;
            }
    }
    // These two guard against an empty success: rects that are too small, or areas without any
    // text in them, would let the loop above pass without having compared letters.
    EXPECT_GT(compared, 100);
    EXPECT_GT(lit, 20);
    // Nothing of the hidden characters.
    for (size_t i = shown + 1; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        const int cx = static_cast<int>(origin.x + (r.x + r.w / 2) * k), cy = static_cast<int>(origin.y + (r.y + r.h / 2) * k);
        EXPECT_LT(part.ColorAt(cx, cy).r, 0.01f) << "char " << i;
    }
    l->SetVisibleCharacters(0);
    Frame();
    // With no characters visible the label issues no draw call at all, not even for an empty
    // picture.
    EXPECT_EQ(renderer->stats.lastDrawCalls, 0);
}

TEST_F(RenderTest, ScreenshotsWritePngsEvenWithoutARenderer) {
    Box("Red", {0, 0}, {400, 400}, kRed);
    const std::string path = (std::filesystem::temp_directory_path() / ("ludo-shot-" + std::to_string(::getpid()) + ".png")).string();
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    // Reading the file back with SDL_image proves that it is a real picture of the full frame
    // size. The loaded surface belongs to the caller, hence the SDL_FreeSurface.
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 270);
    EXPECT_EQ(s->h, 480);
    SDL_FreeSurface(s);
    std::filesystem::remove(path);

    auto null = CreateNullRenderer();
    // The null renderer presents nothing, so even a forced frame returns false, yet ReadPixels and
    // SaveScreenshot still draw the tree when asked for pixels.
    EXPECT_FALSE(null->RenderFrame(true));
    PixelBuffer px;
    ASSERT_TRUE(null->ReadPixels(&px));
    EXPECT_TRUE(Near(At(px, {0, 0}), kRed));
    ASSERT_TRUE(null->SaveScreenshot(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);

    Log::ClearCapture();
    // A path that cannot be written gives false and an error that names it, instead of a silent
    // loss.
    EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-dir/shot.png"));
    EXPECT_TRUE(Log::Contains("/nonexistent-dir/shot.png", Log::Level::Error));
}

// --- compositing straight into pixels

TEST(RenderPixelTest, SourceOverMatchesStraightAlphaBlendingWithinOneLevel) {
    // Straight-alpha source pixels over an opaque background, scaled by a group alpha, against the
    // textbook formula. Rows of 7 exercise both the four-at-a-time and the one-at-a-time paths.
    const uint32_t sources[] = {0xFFFF0000u, 0x80FF8040u, 0x01FFFFFFu, 0x00FFFFFFu, 0xFE102030u, 0x7F00FF00u, 0x40808080u};
    // The backgrounds are black, white and a mixed colour, all opaque. Black shows errors in the
    // source's share and white errors in the share that is left for the background.
    const uint32_t backgrounds[] = {0xFF000000u, 0xFFFFFFFFu, 0xFF3366CCu};
    for (uint32_t alpha : {255u, 128u, 1u, 0u}) {
        for (uint32_t bg : backgrounds) {
            SCOPED_TRACE("alpha " + std::to_string(alpha) + " background " + std::to_string(bg));
            uint32_t src[7], dst[7];
            for (int i = 0; i < 7; ++i) {
                src[i] = sources[i];
                dst[i] = bg;
            }
            // The blend expects colours already multiplied by their alpha, so this step must come
            // first. The expected value below starts from the untouched sources.
            Premultiply(src, 7);
            BlendPremultiplied({dst, 7}, src, 7, 7, 1, alpha);
            for (int i = 0; i < 7; ++i) {
                // The pixel's own alpha and the group's alpha multiply: 128 with a group alpha of
                // 128 gives about 0.25, so a channel at 255 over black ends near 64.
                const double a = double(sources[i] >> 24) / 255 * alpha / 255;
                for (int sh = 0; sh < 24; sh += 8) {
                    const double want = double((sources[i] >> sh) & 255) * a + double((bg >> sh) & 255) * (1 - a);
                    // One level of difference is accepted for integer rounding, and the extra 0.01
                    // covers the floating-point arithmetic of the expected value.
                    EXPECT_NEAR(double((dst[i] >> sh) & 255), want, 1.01) << "pixel " << i << " channel " << sh / 8;
                }
                EXPECT_EQ(dst[i] >> 24, 255u) << "pixel " << i;  // over an opaque background it stays opaque
            }
        }
    }
    // A fill of one colour, the same way; an opaque one replaces.
    uint32_t row[5] = {0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u};
    uint32_t half = 0x80FF0000u;
    Premultiply(&half, 1);
    FillPremultiplied({row, 5}, half, 5, 1);
    // Red at alpha 128 adds 128 over black. Over white, the blue that remains is 255 - 128 = 127,
    // which the next check reads from the third pixel.
    EXPECT_NEAR(double((row[0] >> 16) & 255), 128, 1.01);
    EXPECT_NEAR(double(row[2] & 255), 127, 1.01);
    // The width of 4 is smaller than the row of 5, so the last pixel shows whether the fill runs
    // past its width.
    FillPremultiplied({row, 5}, 0xFF00FF00u, 4, 1);
    EXPECT_EQ(row[3], 0xFF00FF00u);
    EXPECT_NE(row[4], 0xFF00FF00u);  // only w pixels
}

// --- sprites

TEST(RenderSpriteTest, ReadsSizeAndBorderFromTheSvgRoot) {
    // An unusable text still yields a sprite, marked as a placeholder, so callers need no null
    // check.
    struct Case {
        const char* name;
        std::string svg;
        bool usable;
        Vec2 size;
        float border[4];
    };
    const std::string ns = "xmlns=\"http://www.w3.org/2000/svg\"";
    const std::vector<Case> cases = {
        {"width and height", "<svg " + ns + " width=\"40\" height=\"20\"/>", true, {40, 20}, {0, 0, 0, 0}},
        {"px units", "<svg " + ns + " width='40px' height='20px'></svg>", true, {40, 20}, {0, 0, 0, 0}},
        {"viewBox only", "<svg " + ns + " viewBox=\"0 0 300 150\"></svg>", true, {300, 150}, {0, 0, 0, 0}},
        {"width and viewBox", "<svg " + ns + " width=\"60\" viewBox=\"0,0,300,150\"></svg>", true, {60, 30}, {0, 0, 0, 0}},
        {"declaration and comment first", "<?xml version=\"1.0\"?><!-- art --><svg " + ns + " width=\"8\" height=\"8\"/>", true, {8, 8}, {0, 0, 0, 0}},
        {"border", "<svg " + ns + " width=\"96\" height=\"96\" data-border=\"10 20 30 40\"/>", true, {96, 96}, {10, 20, 30, 40}},
        {"bad border ignored", "<svg " + ns + " width=\"96\" height=\"96\" data-border=\"10 x\"/>", true, {96, 96}, {0, 0, 0, 0}},
        {"no size", "<svg " + ns + "><rect/></svg>", false, {}, {}},
        {"percent size", "<svg " + ns + " width=\"100%\" height=\"100%\"/>", false, {}, {}},
        {"not svg", "<html></html>", false, {}, {}},
        {"empty", "", false, {}, {}},
        {"unterminated", "<svg width=\"10", false, {}, {}},
    };
    // With a width of 60 and a viewBox of 300 x 150, the missing height follows from the
    // proportions: 60 x 150 / 300 = 30. A malformed border falls back to zeros but leaves the
    // picture usable, while sizes in percent do not count as a size.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SpritePtr s = Sprite::FromSvgText(c.name, c.svg);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->placeholder, !c.usable);
        if (!c.usable) continue;
        EXPECT_EQ(s->nativeSize, c.size);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s->border[i], c.border[i]);
    }
}

TEST_F(RenderTest, BoundingBoxGradientsSpanTheShape) {
    // Unitless gradient coordinates are fractions of the shape, whatever the reader makes of them.
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
        "<defs><linearGradient id=\"g\"\n x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
        "<stop offset=\"0\" stop-color=\"#FF0000\"/><stop offset=\"1\" stop-color=\"#0000FF\"/></linearGradient></defs>"
        "<rect width=\"10\" height=\"10\" fill=\"url(#g)\"/></svg>";
    // The picture of 10 x 10 is stretched to 800 x 800, which makes the gradient long enough to
    // probe. Its tag has a line break before the coordinates, so these must be found after white
    // space other than a blank.
    Node* n = World::SceneRoot()->CreateChild("Gradient");
    n->SetSizeDelta({800, 800});
    n->AddComponent<Image>()->SetSprite(Sprite::FromSvgText("gradient", svg));
    const PixelBuffer px = Frame();
    // The probe at 380 is 20 units below the top edge, 20 / 800 = 0.025 into the gradient, so red
    // is still about 0.975 there and passes the limit of 0.9. The bottom mirrors this for blue.
    const Color top = At(px, {0, 380}), middle = At(px, {0, 0}), bottom = At(px, {0, -380});
    EXPECT_GT(top.r, 0.9f);
    EXPECT_TRUE(Near(middle, Color(0.5f, 0, 0.5f), 0.08f));
    EXPECT_GT(bottom.b, 0.9f);
}

TEST(RenderSpriteTest, LoadsOurUiSpritesByNameOnce) {
    Application::Reset();
    Assets::SetRoot(std::string(LUDO_BINARY_DIR) + "/assets");
    Log::StartCapture();
    for (const char* name : {"White", "RoundedRect", "Panel", "PanelNavy", "Button", "Circle", "Glow", "Star", "Check", "Close", "Arrow"}) {
        SCOPED_TRACE(name);
        const SpritePtr s = Sprite::Load(std::string("UI/") + name);
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->placeholder);
        EXPECT_TRUE(s->isSvg);
        // Comparing the shared pointers proves that the second call returns the same sprite and
        // not an equal one loaded again.
        EXPECT_EQ(Sprite::Load(std::string("UI/") + name), s);  // cached by name
    }
    EXPECT_TRUE(Sprite::Load("UI/Panel")->HasBorder());
    EXPECT_TRUE(Sprite::Load("UI/Button")->HasBorder());
    EXPECT_TRUE(Sprite::Load("UI/RoundedRect")->HasBorder());
    EXPECT_FLOAT_EQ(Sprite::Load("UI/RoundedRect")->border[0], 24);
    // The name would lead out of the sprites folder, so the loader answers with a placeholder.
    EXPECT_TRUE(Sprite::Load("../outside")->placeholder);  // no escaping the sprites folder
    Log::StopCapture();
    Application::Reset();
}

}  // namespace

namespace {

// A renderer whose large vector rasters are kept in dir between runs.
std::unique_ptr<Renderer> OffscreenWithRasterCache(const std::string& dir) {
    // On failure the expectation reports the reason and a null pointer is still returned, so the
    // caller checks it before use.
    RenderConfig rc;
    rc.width = 270;
    rc.height = 480;
    rc.offscreen = true;
    rc.rasterCacheDir = dir;
    std::string err;
    auto r = CreateSdlRenderer(rc, &err);
    EXPECT_TRUE(r) << err;
    return r;
}

std::vector<std::filesystem::path> FilesIn(const std::string& dir) {
    std::vector<std::filesystem::path> out;
    // With the error code a missing folder yields an empty list instead of an exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) out.push_back(e.path());
    return out;
}

}  // namespace

// The full-screen art is rasterised once and read back on the next start; a kept file that is not
// that raster (torn, another size, foreign pixels of the same size) is never shown as it.
TEST_F(RenderTest, LargeRastersAreKeptBetweenRunsAndCheckedWhenReadBack) {
    // The fixture's renderer is released first, because draw resets the application and makes
    // renderers of its own.
    renderer.reset();
    std::string tmpl = (std::filesystem::temp_directory_path() / "ludo-raster-XXXXXX").string();
    const std::string dir = mkdtemp(tmpl.data());
    // One call stands for one start of the program: it resets the shared state, creates a new
    // renderer on the same folder and draws the same scene. The renderer ends with the call, so
    // only the files in dir connect one start with the next.
    auto draw = [&](Color tint = kWhite) {
        Application::Reset();
        Assets::SetRoot(std::string(LUDO_BINARY_DIR) + "/assets");
        Screen::SetSize(270, 480);
        auto r = OffscreenWithRasterCache(dir);
        Node* bg = World::SceneRoot()->CreateChild("Background");
        bg->SetStretch();
        bg->AddComponent<Image>("Kit/BGGradient")->SetColor(tint);
        World::SceneRoot()->CreateChild("Small")->AddComponent<Image>("UI/Circle");  // 100 x 100 px: not kept
        PixelBuffer px;
        EXPECT_TRUE(r && r->ReadPixels(&px));
        return px;
    };
    const PixelBuffer first = draw();
    const auto kept = FilesIn(dir);
    ASSERT_EQ(kept.size(), 1u);  // the background only, and no half-written file beside it
    // The size in pixels is part of the file name, so rasters for different screen sizes can lie
    // side by side.
    EXPECT_NE(kept[0].string().find("-270x480.raster"), std::string::npos) << kept[0];

    // Read back: the same pixels as rasterised.
    EXPECT_EQ(draw().pixels, first.pixels);

    // Pixels of the same size put in its place are what the next start shows: the file is used.
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        // The file is written through the cache's own writer, so its form and size are what the
        // next start expects. Red does not occur in the first picture's corner, so seeing it there
        // means the file was read and not drawn afresh.
        ASSERT_TRUE(RasterCache::WriteFile(kept[0].string(), s));
        SDL_FreeSurface(s);
    }
    EXPECT_TRUE(Near(draw().ColorAt(20, 20), kRed));  // a corner, away from the small circle

    // A torn file or one of another size is made again from the picture.
    for (const std::string& bad : {std::string("LUDORAS1 torn"), std::string()}) {
        if (bad.empty()) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 20, 32, SDL_PIXELFORMAT_ARGB8888);
            ASSERT_TRUE(RasterCache::WriteFile(kept[0].string(), s));
            SDL_FreeSurface(s);
        } else {
            std::FILE* f = std::fopen(kept[0].c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(bad.data(), 1, bad.size(), f);
            std::fclose(f);
        }
        EXPECT_EQ(draw().pixels, first.pixels) << (bad.empty() ? "another size" : "torn");
    }
    // Tints are applied after the raster: a tinted background shares the kept file.
    draw(kRed);
    // A second file here would mean that the tint had become part of what identifies a raster, and
    // each colour would cost a full-screen file.
    EXPECT_EQ(FilesIn(dir).size(), 1u);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
