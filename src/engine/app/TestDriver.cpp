/*
 * Runs the whole application without a window and lets a test advance it frame by frame. The
 * constructor fixes clock and seed and starts the application; taps and key presses are queued in
 * Input and take effect in the frames run after them. Lookups search the live node tree, and the
 * contrast measurement redraws the frame without each label to find the pixels it covers. The
 * application is global state, so one driver at a time can be alive.
 */
#include "engine/app/TestDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/app/Input.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"
#include "engine/platform/Assets.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"

#ifndef LUDO_ASSETS_DIR
#define LUDO_ASSETS_DIR "assets"
#endif

namespace eng {

TestDriver::TestDriver(TestDriverOptions o) {
    Application::Reset();
    Log::StartCapture();
    if (o.dataDir.empty() && !o.memoryStore) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ludo-test-XXXXXX").string();
        // mkdtemp rewrites the X characters in place, hence the writable string. Ownership is
        // taken only on success, so the destructor removes just a folder made here.
        if (char* d = mkdtemp(tmpl.data())) { dataDir = d; ownsDataDir = true; }
    } else {
        dataDir = o.dataDir;
    }
    Clock::SetFixed(o.now);
    AppOptions a;
    a.headless = true;
    a.audio = false;
    a.hasSeed = true;
    a.seed = o.seed;
    a.width = o.width;
    a.height = o.height;
    a.dataDir = dataDir;
    a.memoryStore = o.memoryStore;
    a.assetsDir = LUDO_ASSETS_DIR;
    a.scene = o.scene;
    a.fixedClock = true;
    // No start scene unless asked: tests build what they need.
    const std::string savedStart = Application::startScene;
    // The start scene is a static setting: it is cleared for this Init alone and put back
    // afterwards, even when Init fails.
    if (o.scene.empty()) Application::startScene.clear();
    std::string err;
    if (!Application::Init(a, &err)) LOG_ERROR("TestDriver: application did not start: " << err);
    Application::startScene = savedStart;
}

TestDriver::~TestDriver() {
    // The application is shut down before its data folder is removed.
    Application::Reset();
    Log::StopCapture();
    if (ownsDataDir) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
}

void TestDriver::Frame() { Application::Frame(frameTime); }

void TestDriver::Step(double seconds) {
    // Rounds to the nearest frame: 0.5 s gives 30 frames, 0.02 s is 1.2 frames and gives 1, and
    // zero or less is raised to 1.
    long frames = static_cast<long>(seconds / frameTime + 0.5);
    if (frames < 1) frames = 1;
    for (long i = 0; i < frames; ++i) Frame();
}

// The condition is tested before each frame, so one that already holds runs none. Callers must
// check it again afterwards, as reaching the limit is not reported.
void TestDriver::StepUntil(const std::function<bool()>& done, double maxSeconds) {
    double t = 0;
    while (t < maxSeconds && !done()) { Frame(); t += frameTime; }
}

void TestDriver::SetNow(const DateTime& now) { Clock::SetFixed(now); }
DateTime TestDriver::Now() const { return Clock::Now(); }

void TestDriver::LoadScene(const std::string& name) {
    SceneManager::LoadScene(name);
    Frame();
}

Node* TestDriver::Find(const std::string& pathOrName) const {
    // The last child of the scene root is taken as the open scene; null when there is none.
    Node* scene = World::SceneRoot()->ChildCount() ? World::SceneRoot()->Child(World::SceneRoot()->ChildCount() - 1) : nullptr;
    if (scene) {
        if (Node* content = scene->Find("Content"))
            if (Node* n = content->Find(pathOrName)) return n;
        if (Node* n = scene->Find(pathOrName)) return n;
    }
    if (Node* n = World::SceneRoot()->Find(pathOrName)) return n;
    if (Node* n = World::PersistentRoot()->Find(pathOrName)) return n;
    // Without a slash, rfind gives npos and adding 1 wraps to 0, keeping the whole name;
    // "Panel/OK" becomes "OK". This fallback ignores the rest of the path, so it may find a node
    // under another parent.
    const std::string leaf = pathOrName.substr(pathOrName.rfind('/') + 1);
    if (Node* n = World::SceneRoot()->FindDeep(leaf)) return n;
    return World::PersistentRoot()->FindDeep(leaf);
}

// Press and release go into separate frames, so the application runs a frame with the pointer
// held.
bool TestDriver::TapAt(Vec2 canvasPoint) {
    const Vec2 px = Screen::CanvasToPixel(canvasPoint);
    Input::PointerDown(px);
    Frame();
    Input::PointerUp(px);
    Frame();
    return true;
}

// Aims at a point, not at the node: whatever lies on top there receives the tap, and true means
// only that it was injected.
bool TestDriver::Tap(Node* node) {
    if (!node || node->IsDestroyed() || !node->ActiveInHierarchy()) return false;
    const Rect r = node->LocalRect();
    const Vec2 centre = node->LocalToWorld().Apply(r.Center());
    return TapAt(centre);
}

void TestDriver::PressBack() {
    Input::PressBack();
    Frame();
}

std::string TestDriver::LabelText(Node* node) const {
    if (!node) return {};
    if (auto* l = node->GetComponent<Label>()) return l->Text();
    if (auto* l = node->GetComponentInChildren<Label>(true)) return l->Text();
    return {};
}

bool TestDriver::Screenshot(const std::string& path) {
    Renderer* r = Application::GetRenderer();
    return r && r->SaveScreenshot(path);
}

namespace {

double Channel(float c) {
    const double v = std::clamp(static_cast<double>(c), 0.0, 1.0);
    // The sRGB curve to linear light: a straight line near black, a power above it.
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(Color c) { return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b); }

// Blends onto an opaque base: white at alpha 0.25 over black gives 0.25 in each channel.
Color Over(Color top, Color under) {
    const float a = std::clamp(top.a, 0.f, 1.f);
    return Color(top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1);
}

std::string PathOf(const Node* n) {
    std::string path;
    for (; n; n = n->Parent()) path = path.empty() ? n->name : n->name + "/" + path;
    return path;
}

// The label's colour as drawn: its own alpha times the alphas of the canvas groups above it.
float DrawnAlpha(const Label* l) {
    float a = l->Colour().a;
    // Multiplies up to the root: a label at 0.8 under a group at 0.5 is drawn at 0.4.
    for (const Node* n = l->GetNode(); n; n = n->Parent())
        if (const auto* g = n->GetComponent<CanvasGroup>()) a *= g->Alpha();
    return a;
}

}  // namespace

double TestDriver::ContrastRatio(Color a, Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so argument order does not matter: white on black gives 1.05
    // / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Reads the frame back twice per label, so the cost grows with their number. A failed read returns
// the results gathered so far.
std::vector<LabelContrast> TestDriver::LabelContrasts() {
    std::vector<LabelContrast> out;
    Renderer* r = Application::GetRenderer();
    if (!r) return out;
    std::vector<Label*> labels;
    for (Node* root : {World::SceneRoot(), World::PersistentRoot()})
        if (root) root->GetComponentsInChildren<Label>(labels);
    PixelBuffer with, without;
    for (Label* l : labels) {
        if (!l->IsActiveAndEnabled() || l->PlainText().empty() || DrawnAlpha(l) <= 0.01f) continue;
        if (!r->ReadPixels(&with)) return out;
        l->SetEnabled(false);
        const bool read = r->ReadPixels(&without);
        // Enabled again before the read is checked, so an early return leaves the label as it was.
        l->SetEnabled(true);
        if (!read) return out;
        // The label's rectangle on screen (its corners, whatever the turn of its parents).
        const Rect rect = l->GetNode()->LocalRect();
        const Affine m = l->GetNode()->LocalToWorld();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (Vec2 c : {Vec2{rect.x, rect.y}, Vec2{rect.xMax(), rect.y}, Vec2{rect.x, rect.yMax()},
                       Vec2{rect.xMax(), rect.yMax()}}) {
            const Vec2 px = Screen::CanvasToPixel(m.Apply(c));
            x0 = std::min(x0, px.x); y0 = std::min(y0, px.y); x1 = std::max(x1, px.x); y1 = std::max(y1, px.y);
        }
        // Outlines reach a little beyond the rectangle.
        const int pad = static_cast<int>(std::ceil(l->outlineWidth * Screen::scale)) + 1;
        // Padded, then clipped to the picture; a label wholly outside gives an empty range and is
        // skipped for having no ratios.
        const int ix0 = std::max(0, static_cast<int>(x0) - pad), iy0 = std::max(0, static_cast<int>(y0) - pad);
        const int ix1 = std::min(with.width - 1, static_cast<int>(x1) + pad), iy1 = std::min(with.height - 1, static_cast<int>(y1) + pad);
        const bool outlined = l->outlineWidth >= 2 && l->outlineColor.a >= 0.8f;
        Color fill = l->Colour();
        fill.a = DrawnAlpha(l);
        std::vector<double> ratios;
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                if (with.At(x, y) == without.At(x, y)) continue;  // no glyph here
                Color under = without.ColorAt(x, y);
                if (outlined) under = Over(l->outlineColor, under);
                // Uses the label's full colour over the background rather than the pixel drawn, so
                // soft glyph edges do not lower the result.
                ratios.push_back(ContrastRatio(Over(fill, under), under));
            }
        if (ratios.empty()) continue;
        std::sort(ratios.begin(), ratios.end());
        LabelContrast c;
        c.node = l->GetNode();
        c.path = PathOf(c.node);
        c.text = l->PlainText();
        // The tenth percentile of the sorted ratios: of 200 pixels it takes index 20, with 20
        // ratios sorted before it. Fewer than ten pixels give the lowest.
        c.ratio = ratios[ratios.size() / 10];
        out.push_back(c);
    }
    return out;
}

std::vector<LabelContrast> TestDriver::LowContrastLabels(double minimum) {
    std::vector<LabelContrast> low;
    // A label exactly at the minimum passes.
    for (const LabelContrast& c : LabelContrasts())
        if (c.ratio < minimum) low.push_back(c);
    return low;
}

}  // namespace eng
