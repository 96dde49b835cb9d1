/*
 * Registers a builder that fills the scene "Demo" from code: background, texts, four bobbing
 * pawns, a button and a counter label. A component on the root links the last two: it subscribes
 * to the button in Awake, and each tap raises the count, rewrites the label and restarts the
 * bounce. The builder sets the component's references after adding it, so Awake must run later
 * than that for the button to be heard.
 */
#include "content/DemoScene.h"

#include <string>

#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace content {

using namespace eng;

namespace {

// Counts taps on the demo button and bounces it.
class DemoCounter : public Behaviour {
    ENG_CLASS(DemoCounter, Behaviour)
public:
    Ref<Button> button;
    Ref<Label> counter;
    int taps = 0;

    void Awake() override {
        if (Button* b = button.Get())
            b->onClick.Add(ListenerKey(this, "tap"), [this] { OnTap(); });
        Refresh();
    }

private:
    void OnTap() {
        ++taps;
        Refresh();
        if (Button* b = button.Get()) {
            Node* n = b->GetNode();
            // Ends tweens still running on the button first, so that quick taps do not pile one
            // punch on another.
            Tw::Kill(n, true);
            Tw::PunchScale(n, {0.25f, 0.25f}, 0.4f, 8, 0.6f);
        }
    }
    void Refresh() {
        // Zero taps shows the prompt, which is also what Awake writes into the empty label; from
        // the first tap on it shows the count.
        if (Label* l = counter.Get())
            l->SetText(taps == 0 ? std::string("Tap the button!") : "Taps: <color=#FFC53D><b>" + std::to_string(taps) + "</b></color>");
    }
};

Label* AddLabel(Node& parent, const char* name, const std::string& text, float size, Vec2 pos, Vec2 box) {
    Node* n = parent.CreateChild(name);
    n->SetAnchoredPosition(pos);
    n->SetSizeDelta(box);
    return n->AddComponent<Label>(text, size);
}

}  // namespace

void RegisterDemoScene() {
    SceneManager::Register("Demo", [](Node& root) {
        Node* bg = root.CreateChild("Background");
        bg->SetStretch();
        bg->AddComponent<Image>("Demo/Background");

        Label* title = AddLabel(root, "Title", "Ludo", 150, {0, 560}, {900, 220});
        title->SetBold(true);
        title->outlineColor = Color::Hex(0x0E1430, 0.8f);
        title->outlineWidth = 6;
        Label* sub = AddLabel(root, "Subtitle", "Roll, race and capture!", 40, {0, 420}, {900, 70});
        sub->SetColor(Color::Hex(0xC9D1FF));

        // Four pawns in the seat colours, bobbing gently.
        const uint32_t colours[] = {0xE53935, 0x43A047, 0xFDD835, 0x1E88E5};
        for (int i = 0; i < 4; ++i) {
            Node* pawn = root.CreateChild("Pawn" + std::to_string(i));
            pawn->SetSizeDelta({150, 188});
            // The step of 180 from -270 gives x = -270, -90, 90 and 270, so the row is centred on
            // 0.
            pawn->SetAnchoredPosition({-270.f + 180.f * i, 120});
            pawn->AddComponent<Image>("Demo/Pawn")->SetColor(Color::Hex(colours[i]));
            // The x stays the same, so the pawn moves only between y 120 and 160, without end; the
            // delays of 0, 0.15, 0.3 and 0.45 s turn the row into a wave.
            Tw::AnchorPos(pawn, {-270.f + 180.f * i, 160}, 0.6f)
                .SetDelay(0.15f * i)
                .SetEase(Ease::InOutSine)
                .SetLoops(-1, LoopType::Yoyo);
        }

        Node* btn = root.CreateChild("TapButton");
        btn->SetAnchoredPosition({0, -300});
        btn->SetSizeDelta({520, 150});
        auto* img = btn->AddComponent<Image>("UI/Button");
        img->SetType(Image::Type::Sliced);
        img->SetColor(Color::Hex(0x43A047));
        auto* button = btn->AddComponent<Button>();
        Node* caption = btn->CreateChild("Caption");
        caption->SetStretch(0, 12, 0, 0);
        Label* cl = caption->AddComponent<Label>("Tap me!", 56);
        cl->SetBold(true);

        Label* counter = AddLabel(root, "Counter", "", 48, {0, -520}, {900, 90});
        auto* demo = root.AddComponent<DemoCounter>();
        demo->button = button;
        demo->counter = counter;
    });
}

}  // namespace content
