#include "content/DemoScene.h"

#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace content {

using namespace eng;

void RegisterDemoScene() {
    SceneManager::Register("Demo", [](Node& root) {
        auto* bg = root.CreateChild("Background");
        bg->SetStretch();
        bg->AddComponent<Image>()->SetColor(Color::Hex(0x1B2340));
        auto* title = root.CreateChild("Title");
        title->SetAnchors({0.5f, 1}, {0.5f, 1});
        title->SetAnchoredPosition({0, -300});
        title->SetSizeDelta({900, 160});
        auto* l = title->AddComponent<Label>("Ludo", 96);
        l->SetBold(true);
    });
}

}  // namespace content
