// Pictures of the kit's dialogs over a simple home backdrop, written for review when LUDO_SHOT_DIR
// names a folder.
#include "UiTestSupport.h"

#include "engine/app/ReviewShots.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "profile/PlayerData.h"
#include "ui/HUDCurrency.h"
#include "ui/KSButton.h"
#include "ui/MiniDialog.h"
#include "ui/PopNarration.h"

using Screen = UIManager::Screen;
using T = Collectable::Type;

namespace {

// The node names are part of the contract: the last shot looks up "PlayButton" by name to point
// the overlay at it. The root has no parent and stretches, so the dialogs opened later are drawn
// over it.
eng::Node* Backdrop() {
    return eng::Templates::Build("Home", nullptr, [](eng::Node& root) {
        root.SetStretch();
        root.AddComponent<eng::Image>("Kit/BGGradient");
        eng::Node* board = root.CreateChild("Board");
        board->SetSizeDelta({760, 760});
        board->SetAnchoredPosition({0, 180});
        board->AddComponent<eng::Image>("Icons/Board");
        eng::Node* play = root.CreateChild("PlayButton");
        play->SetSizeDelta({560, 160});
        play->SetAnchoredPosition({0, -420});
        auto* img = play->AddComponent<eng::Image>("UI/Button");
        img->SetType(eng::Image::Type::Sliced);
        img->SetColor(eng::Color::Hex(0x43A047));
        play->AddComponent<KSButton>();
        eng::Node* cap = play->CreateChild("Caption");
        cap->SetStretch(0, 14, 0, 0);
        auto* l = cap->AddComponent<eng::Label>("PLAY LUDO", 60);
        l->SetBold(true);
    });
}

}  // namespace

class UiScreenshots : public UiTest {
protected:
    // The base set-up must run first, because it creates the driver, data and manager used below.
    void SetUp() override {
        UiTest::SetUp();
        Backdrop();
        // The amounts are written before the currency bar is shown and refreshed, so it counts
        // towards 12500 and 40; the 0.6 s step lets that count settle.
        if (PlayerData* pd = dm->GetPlayerData()) {
            pd->PlayerNameSet("Sam");
            pd->gold = 12500;
            pd->gem = 40;
        }
        ui->HUDCurrencyShow(static_cast<int32_t>(HUDCurrency::Items::GOLD_GEMS));
        ui->HUDCurrencyUpdate();
        driver->Step(0.6);
    }
    // A failed write is reported with the shot's name but does not stop the remaining shots.
    void Shot(const std::string& name) { EXPECT_TRUE(eng::ReviewShots::Write(*driver, name + ".png")) << name; }
};

// Each dialog is opened, given time to finish its intro, pictured and then closed, so that no
// picture shows the dialog before it.
TEST_F(UiScreenshots, Dialogs) {
    ui->ShowMessagePopup("Your lives refill one by one while you rest. Come back soon to play again!", "OUT OF LIVES");
    driver->Step(0.5);
    Shot("message");
    ui->RemoveAllScreensAndPopups();

    ui->ShowConfirmationPopup("Do you really want to leave the match? Your progress will be lost.", [] {}, [] {});
    driver->Step(0.5);
    Shot("confirm");
    ui->RemoveAllScreensAndPopups();

    ui->ShowRewardsCollected(std::vector<CollectableQty>{{T::GOLD, 250}, {T::GEMS, 5}, {T::STAR, 3}}, "YOU WON!",
                             UIManager::RewardUIType::Popup);
    // Reward containers fade in one after another, so this wait is longer than for a plain popup.
    driver->Step(1.5);
    Shot("rewards3");
    ui->RemoveAllScreensAndPopups();

    // Six rewards use the small containers, where the three above use the large ones.
    ui->ShowRewardsCollected(std::vector<CollectableQty>{{T::GOLD, 1000}, {T::GEMS, 20}, {T::STAR, 3}, {T::XP, 150},
                                                         {T::BRICK, 12}, {T::LOOTBOX_SMALL, 1}},
                             "CHEST OPENED!", UIManager::RewardUIType::Popup);
    driver->Step(1.5);
    Shot("rewards6");
    ui->RemoveAllScreensAndPopups();

    ui->OpenScreen(Screen::NARRATIVE_MINOR, std::string("LevelComplete_1"));
    // Typing starts with 8 characters and adds 8 every 60 ms, so 0.2 s shows roughly 32 and
    // catches a longer line half typed.
    driver->Step(0.2);
    Shot("narration");
    ui->RemoveAllScreensAndPopups();
    driver->Step(0.3);

    ui->ShowMessageToast("Daily challenge complete!", ToastMessageCtr::MessageType::Good);
    driver->Step(0.3);
    Shot("toast");
    // A toast lasts about 2.3 s; waiting 3 s keeps it out of the next picture.
    driver->Step(3);

    // A time of 0 means no timed hide, so the dialog stays up while the overlay appears.
    ui->miniDialog->SetText("Tap <color=#FFC53D><b>PLAY LUDO</b></color> to start your first match against the bots!", 0);
    ui->FTUEOverlayShow(driver->Find("PlayButton"));
    driver->Step(0.4);
    Shot("minidialog_ftue");
}
