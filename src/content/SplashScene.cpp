#include "content/SplashScene.h"

#include "backend/KSConfig.h"
#include "engine/app/FramePacing.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "launch/CtrSplash.h"
#include "launch/LaunchTemplates.h"
#include "match/MatchWidgets.h"
#include "services/LocalPushNotification.h"
#include "ui/Palette.h"

namespace content {

using namespace eng;
using match::MakeSprite;
using match::MakeText;

namespace {

const Color kBarTrack = Color::Hex(0x11183A);
const Color kSoftText = Color::Hex(0xC9D1F0);

void BuildSplashScene(Node& root) {
    root.SetStretch();
    auto* ctr = root.AddComponent<CtrSplash>();
    MakeSprite(&root, "Background", "Kit/BGGradient", {0, 0}, {0, 0})->SetStretch();

    // The logo sits in a holder above the centre; the logo itself moves from the holder's centre
    // to 60 below it as it grows in.
    Node* holder = root.CreateChild("LogoHolder");
    holder->SetSizeDelta({520, 560});
    holder->SetAnchoredPosition({0, 200});
    Node* logo = holder->CreateChild("GameLogo");
    logo->SetSizeDelta({520, 560});
    logo->AddComponent<CanvasGroup>();
    MakeSprite(logo, "Picture", "Launch/GameLogo", {340, 340}, {0, 90});
    Label* title = MakeText(logo, "Title", "LUDO", 120, {520, 150}, {0, -160}, true);
    title->SetColor(Color::White());
    title->outlineColor = Color::Hex(0x0E1430);
    title->outlineWidth = 4;
    ctr->gameLogo = logo;

    Label* tagline = MakeText(&root, "CompanyLogo", "Ludo  \xC2\xB7  Snakes and Ladders", 34, {700, 60}, {0, -210});
    tagline->SetColor(kSoftText);
    ctr->companyLogo = tagline->GetNode();

    // The loading bar and the player's name and id, above the bottom edge.
    Node* bottom = root.CreateChild("Bottom");
    bottom->SetAnchors({0.5f, 0}, {0.5f, 0});
    bottom->SetPivot({0.5f, 0});
    bottom->SetSizeDelta({760, 300});
    bottom->SetAnchoredPosition({0, 90});
    Node* track = MakeSprite(bottom, "LoadingTrack", "UI/RoundedRect", {640, 44}, {0, 70}, kBarTrack, false, true);
    Node* fill = MakeSprite(track, "LoadingFill", "UI/White", {616, 24}, {0, 0}, Palette::kGold);
    auto* fillImg = fill->GetComponent<Image>();
    fillImg->SetType(Image::Type::Filled);
    fillImg->SetFillMethod(Image::FillMethod::Horizontal);
    fillImg->SetFillAmount(0);
    ctr->loadingBar = fillImg;
    Label* id = MakeText(bottom, "IdName", "", 28, {740, 90}, {0, -30});
    id->SetColor(kSoftText);
    ctr->idNameTxt = id;
}

}  // namespace

void RegisterSplashScene() {
    launch::RegisterLaunchTemplates();
    // The splash and its popups have no Update of their own; the game manager and the transport
    // none at all (the transport polls from a routine while transfers run). The reminder service
    // needs a frame only when its reminder falls due.
    FramePacing::SetOnEvents({"CtrSplash", "PopUpdateSUM", "GameManager", "NetworkCtr"});
    FramePacing::SetPolicy("LocalPushNotification", [](const Behaviour& b) {
        return static_cast<const LocalPushNotification&>(b).SecondsUntilDue();
    });
    SceneManager::Register(KSConfig::scene_splash, [](Node& root) { BuildSplashScene(root); });
}

}  // namespace content
