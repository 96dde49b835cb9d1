#include "engine/app/TestDriver.h"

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
    if (o.scene.empty()) Application::startScene.clear();
    std::string err;
    if (!Application::Init(a, &err)) LOG_ERROR("TestDriver: application did not start: " << err);
    Application::startScene = savedStart;
}

TestDriver::~TestDriver() {
    Application::Reset();
    Log::StopCapture();
    if (ownsDataDir) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
}

void TestDriver::Frame() { Application::Frame(frameTime); }

void TestDriver::Step(double seconds) {
    long frames = static_cast<long>(seconds / frameTime + 0.5);
    if (frames < 1) frames = 1;
    for (long i = 0; i < frames; ++i) Frame();
}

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
    Node* scene = World::SceneRoot()->ChildCount() ? World::SceneRoot()->Child(World::SceneRoot()->ChildCount() - 1) : nullptr;
    if (scene) {
        if (Node* content = scene->Find("Content"))
            if (Node* n = content->Find(pathOrName)) return n;
        if (Node* n = scene->Find(pathOrName)) return n;
    }
    if (Node* n = World::SceneRoot()->Find(pathOrName)) return n;
    if (Node* n = World::PersistentRoot()->Find(pathOrName)) return n;
    const std::string leaf = pathOrName.substr(pathOrName.rfind('/') + 1);
    if (Node* n = World::SceneRoot()->FindDeep(leaf)) return n;
    return World::PersistentRoot()->FindDeep(leaf);
}

bool TestDriver::TapAt(Vec2 canvasPoint) {
    const Vec2 px = Screen::CanvasToPixel(canvasPoint);
    Input::PointerDown(px);
    Frame();
    Input::PointerUp(px);
    Frame();
    return true;
}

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

}  // namespace eng
