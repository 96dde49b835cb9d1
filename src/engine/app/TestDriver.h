#pragma once
// Drives a headless application for tests: temporary data folder, fixed seed, fixed clock,
// Step(seconds) in 1/60 s frames, Find/Tap/LabelText on nodes, screenshots and the captured log.
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Types.h"

namespace eng {

class Node;

// A visible label and how well its colour stands out from what is drawn behind its glyphs.
struct LabelContrast {
    Node* node = nullptr;
    std::string path;            // node names from the top level down, for messages
    std::string text;
    double ratio = 0;            // contrast ratio (1..21) that nine in ten of its glyph pixels reach
};

struct TestDriverOptions {
    std::string scene;           // loaded before the constructor returns (empty: none)
    uint64_t seed = 1;
    DateTime now = DateTime::FromParts(2026, 1, 5, 10, 0, 0);  // a Monday morning
    int width = 540;
    int height = 960;
    std::string dataDir;         // empty: a fresh temporary folder, removed afterwards
    bool memoryStore = false;
};

class TestDriver {
public:
    explicit TestDriver(TestDriverOptions options = {});
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    static constexpr float frameTime = 1.f / 60.f;
    void Frame();                     // one 1/60 s frame
    void Step(double seconds);        // frames covering this many seconds (at least one)
    void StepUntil(const std::function<bool()>& done, double maxSeconds);  // true-less: stops at the limit
    void SetNow(const DateTime& now);
    DateTime Now() const;
    void LoadScene(const std::string& name);  // requests and runs one frame

    // By path from the open scene ("Panel/OK"), else by name anywhere (scene first, then persistent).
    Node* Find(const std::string& pathOrName) const;
    // Presses and releases the pointer at the node's screen centre through the normal input routing.
    // False when the node is missing, destroyed or inactive (nothing is injected then).
    bool Tap(Node* node);
    bool Tap(const std::string& pathOrName) { return Tap(Find(pathOrName)); }
    bool TapAt(Vec2 canvasPoint);
    void PressBack();
    // The text of the node's label (or of the first label below it); empty when none.
    std::string LabelText(Node* node) const;
    std::string LabelText(const std::string& pathOrName) const { return LabelText(Find(pathOrName)); }
    bool Screenshot(const std::string& path);
    // Renders the current frame offscreen and, for each visible label with text, compares the
    // label's colour with the pixels drawn under its glyphs (the frame drawn once more without the
    // label); a label with a strong outline (2 px or more, nearly opaque) is read against its
    // outline. Labels that draw no pixel are left out.
    std::vector<LabelContrast> LabelContrasts();
    // The labels below `minimum` (the usual legibility floor is 4.5 : 1).
    std::vector<LabelContrast> LowContrastLabels(double minimum = 4.5);
    // The contrast ratio of two colours (relative luminance, alpha ignored).
    static double ContrastRatio(Color a, Color b);

    const std::vector<Log::Entry>& LogLines() const { return Log::Captured(); }
    bool LogContains(const std::string& fragment, Log::Level minLevel = Log::Level::Debug) const {
        return Log::Contains(fragment, minLevel);
    }
    const std::string& DataDir() const { return dataDir; }

private:
    std::string dataDir;
    bool ownsDataDir = false;
};

}  // namespace eng
