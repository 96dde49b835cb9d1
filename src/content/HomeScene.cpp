/*
 * Builds the home screen and keeps the two mode buttons, the title and CtrHome::gameMode in
 * agreement. The builder stores references to those widgets in one shared record, and
 * SetHomeGameMode repaints them at build time, on arrival and after a mode tap. Work that needs
 * the finished scene, such as the currency bar, the music and the tutorial tag, waits in
 * OnHomeArrived, which the builder schedules with a delay of 0. Registration has to come before
 * the scene is opened, since it supplies both the builder and the popup templates.
 */
#include "content/HomeScene.h"

#include "backend/KSConfig.h"
#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/CtrHome.h"
#include "match/MatchProfileBridge.h"
#include "match/MatchTemplates.h"
#include "match/MatchWidgets.h"
#include "ui/CommonUtilities.h"
#include "ui/CtrBase.h"
#include "ui/HUDCurrency.h"
#include "ui/Palette.h"
#include "ui/UIManager.h"
#include "ui/UiTemplates.h"
#include "profile/PlayerData.h"
#include "services/SoundManager.h"

using namespace eng;
using match::MakeButton;
using match::MakeSprite;
using match::MakeText;

namespace content {

namespace {

using namespace Palette;
const Color kNavy = Color::Hex(0x1B2340);

// The open home's widgets the mode switch repaints (cleared with every fresh world).
struct HomeWidgets {
    Ref<Image> modeLudo, modeSnL;
    Ref<Label> title;
};
HomeWidgets& Widgets() {
    static HomeWidgets w;
    return w;
}

// mType goes to the setup screen unchanged: -1 from the computer button, 1 from the friends
// button. Without a screen manager the tap does nothing.
void OpenSetup(int32_t mType) {
    if (UIManager* ui = UIManager::Instance()) ui->OpenScreen(UIManager::Screen::SinglePlayerPlayConfirm, mType);
}

}  // namespace

// Drops the references to widgets of the previous world; the next BuildHomeScene sets them again.
ENG_ON_RESET(HomeScene) { Widgets() = {}; }

// A mode other than SnL is stored as Ludo. The choice is stored before the widgets are looked up,
// and missing widgets are skipped, so the choice holds even while no home is open.
void SetHomeGameMode(GameMode mode, bool showNotification) {
    CtrHome::gameMode = mode == GameMode::SnL ? GameMode::SnL : GameMode::Ludo;
    const bool snl = CtrHome::gameMode == GameMode::SnL;
    HomeWidgets& w = Widgets();
    if (Image* b = w.modeLudo.Get()) b->SetColor(snl ? kIndigo : kGreen);
    if (Image* b = w.modeSnL.Get()) b->SetColor(snl ? kGreen : kIndigo);
    if (Label* t = w.title.Get()) t->SetText(snl ? "Snakes & Ladders" : "Ludo");
    if (!showNotification) return;
    if (UIManager* ui = UIManager::Instance())
        ui->ShowMessageToast(snl ? "Snakes & Ladders Selected!" : "Ludo Selected!", ToastMessageCtr::MessageType::Normal);
}

void OnHomeArrived() {
    SetHomeGameMode(CtrHome::gameMode, false);
    if (UIManager* ui = UIManager::Instance()) {
        ui->OverlayCurtain(false, false);
        ui->HUDCurrencyShow(static_cast<int32_t>(HUDCurrency::Items::GOLD_GEMS_LIFE));
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM_MainMenu();
    // Back from the first-match tutorial (finished or skipped): it does not run again.
    if (PlayerData* p = MatchProfileBridge::Profile())
        if (MatchProfileBridge::FtueStep() == 1 && !p->HasPersistentTag(KSConfig::TAG_FTUE_CONTROLS)) {
            // Added only when absent, so later arrivals neither repeat the tag nor store the
            // profile again.
            p->tagsPersistent.push_back(KSConfig::TAG_FTUE_CONTROLS);
            MatchProfileBridge::StoreProfile();
        }
}

void BuildHomeScene(Node& root) {
    root.SetStretch();
    auto* ctr = root.AddComponent<CtrBase>();
    ctr->type = CtrBase::Type::HOME;
    MakeSprite(&root, "Background", "Kit/BGGradient", {0, 0}, {0, 0})->SetStretch();
    Label* title = MakeText(&root, "Title", "Ludo", 110, {1000, 180}, {0, 520}, true);
    title->autoSize = true;
    title->minFontSize = 60;
    title->outlineColor = kNavy;
    title->outlineWidth = 5;

    Node* ludo = MakeButton(&root, "ModeLudo", "LUDO", kGreen, {430, 130}, {-222, 230});
    ludo->GetComponent<MatchTapArea>()->onTap = [] { SetHomeGameMode(GameMode::Ludo, true); };
    Node* snl = MakeButton(&root, "ModeSnakeLadder", "SNAKES & LADDERS", kIndigo, {430, 130}, {222, 230});
    snl->GetComponent<MatchTapArea>()->onTap = [] { SetHomeGameMode(GameMode::SnL, true); };
    for (Node* b : {ludo, snl})
        if (Label* l = b->Find("Label")->GetComponent<Label>()) {
            // Both captions get the same limits, 38 down to 22, so the long one can shrink to fit
            // its button.
            l->SetFontSize(38);
            l->autoSize = true;
            l->minFontSize = 22;
            l->outlineColor = kNavy;
        }

    Node* bots = MakeButton(&root, "PlayVsComputer", "Play vs Computer", kGreen, {720, 160}, {0, -80});
    bots->GetComponent<MatchTapArea>()->onTap = [] { OpenSetup(-1); };
    Node* friends = MakeButton(&root, "PlayWithFriends", "Play with Friends", kOrange, {720, 160}, {0, -290});
    friends->GetComponent<MatchTapArea>()->onTap = [] { OpenSetup(1); };

    // Has to be filled before the SetHomeGameMode call below, which paints through these
    // references.
    HomeWidgets& w = Widgets();
    w.modeLudo = Ref<Image>(ludo->GetComponent<Image>());
    w.modeSnL = Ref<Image>(snl->GetComponent<Image>());
    w.title = Ref<Label>(title);
    SetHomeGameMode(CtrHome::gameMode, false);
    // After the load has finished (the screen manager clears its stack when a scene switches).
    CommonUtilities::DelayedCallback(0, [] { OnHomeArrived(); });
}

void RegisterHomeScene() {
    match::RegisterMatchTemplates();  // the setup popups
    // The template name serves as a marker: if it is there, the UI templates are registered
    // already and are not registered twice.
    if (!Templates::Has("KestruneBridge")) ui::RegisterUiTemplates();
    // Replaces any home registered before (the game's home is this one).
    SceneManager::Register(KSConfig::scene_home, [](Node& root) { BuildHomeScene(root); });
}

}  // namespace content
