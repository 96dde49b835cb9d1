#include "content/MatchScene.h"

#include "backend/KSConfig.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleBurst.h"
#include "engine/ui/Label.h"
#include "match/CtrGame.h"
#include "match/CtrHome.h"
#include "match/HUDGameCtr.h"
#include "match/LudoBoard.h"
#include "match/MatchBackgroundFit.h"
#include "match/LudoCell.h"
#include "match/LudoGameManager.h"
#include "match/LudoPlayer.h"
#include "match/LudoThemeManager.h"
#include "match/LudoToken.h"
#include "match/MatchProfileBridge.h"
#include "match/MatchTapArea.h"
#include "match/MatchTimers.h"
#include "match/PlayerUICtr.h"
#include "match/PopGameResultCtr.h"
#include "match/PopPause.h"
#include "match/MatchTemplates.h"
#include "match/MatchWidgets.h"
#include "match/UICtr.h"
#include "profile/PlayerData.h"
#include "ui/Palette.h"
#include "ui/ToastMessageCtr.h"

#include "ui/UiTemplates.h"

using namespace eng;
using match::MakeBox;
using match::MakeButton;
using match::MakeSprite;
using match::MakeText;
using match::kBoardSize;

namespace content {

namespace {

const Vec2 kPanelSize{470, 200};     // one seat panel

using namespace Palette;
const Color kNavy = Color::Hex(0x1B2340);
const Color kCyan = Color::Hex(0x3DD6F5);

PlayerUICtr* BuildPanel(Node* hud, const std::string& name, Vec2 anchor, Vec2 pos) {
    Node* p = hud->CreateChild(name);
    p->SetAnchors(anchor, anchor);
    p->SetPivot(anchor);
    p->SetAnchoredPosition(pos);
    p->SetSizeDelta(kPanelSize);
    auto* back = p->AddComponent<Image>("Match/SeatPanel");
    back->SetType(Image::Type::Sliced);
    back->raycastTarget = false;
    auto* ui = p->AddComponent<PlayerUICtr>();
    ui->panelImage = back;
    const Vec2 avatarPos{-138, 8};
    Node* ring = MakeSprite(p, "AvatarBack", "UI/Circle", {132, 132}, avatarPos, Color::Hex(0xF7F4EE));
    ui->playerIcon = MakeSprite(p, "PlayerIcon", "Avatars/Avatar0", {124, 124}, avatarPos)->GetComponent<Image>();
    ui->botIcon = MakeSprite(p, "BotIcon", "Match/BotIcon", {112, 112}, avatarPos)->GetComponent<Image>();
    Node* frame = MakeSprite(p, "AvatarFrame", "Match/AvatarFrame", {148, 148}, avatarPos);
    ui->avatarFrame = frame->GetComponent<Image>();
    (void)ring;
    // One size for the four names (UICtr::MatchSeatNameSizes), not each shrunk on its own.
    Label* nameLabel = MakeText(p, "Name", "", PlayerUICtr::nameFontSize, {270, 48}, {62, 62}, true);
    nameLabel->SetAlignment(Label::Align::MiddleLeft);
    nameLabel->SetWrap(false);
    nameLabel->SetRichText(false);
    ui->playerName = nameLabel;
    // The dice sits on the panel's right (a faint slot while it is hidden); the tap area covers it.
    ui->diceSlot = MakeSprite(p, "DiceSlot", "Dice/Blank", {100, 100}, {140, -8}, Color(1, 1, 1, 0.18f));
    Node* dice = MakeSprite(p, "Dice", "Dice/Face1", {112, 112}, {140, -8});
    ui->diceIcon = dice->GetComponent<Image>();
    dice->SetActive(false);
    ui->diceNumber = MakeText(p, "DiceNumber", "", 26, {90, 36}, {140, 56});
    ui->diceTouchArea = MakeBox(p, "DiceTouchArea", {170, 170}, {140, 0}, Color(1, 1, 1, 0.01f), true);
    // Turn timer: a dark pill with the fill running from full to empty.
    Node* timerBack = MakeSprite(p, "TimerBack", "Match/TimerBarBack", {250, 28}, {8, -58}, Color::White(), false, true);
    Node* timer = MakeSprite(timerBack, "TimerBar", "Match/TimerBarFill", {250, 28}, {0, 0}, kGold, false, true);
    ui->timerBar = timer->GetComponent<Image>();
    ui->timerBar->SetType(Image::Type::Filled);
    ui->timerBar->SetFillMethod(Image::FillMethod::Horizontal);
    ui->timerBack = timerBack;
    Node* badge = MakeSprite(p, "CaptureBG", "Match/CaptureBadge", {62, 62}, {-86, -44});
    ui->captureBG = badge;
    Label* count = MakeText(badge, "Count", "", 30, {62, 62}, {0, 1}, true);
    count->outlineColor = Color(0, 0, 0, 0.25f);
    count->outlineWidth = 2;
    ui->captureNumber = count;
    ui->ultimateCaptureIcon = MakeSprite(p, "UltimateCapture", "Match/UltimateCapture", {60, 60}, {-188, 62});
    Label* state = MakeText(p, "State", "", 40, {300, 60}, {30, 0}, true);
    state->outlineColor = kNavy;  // the standing colours are light: they read on the dark ring
    state->outlineWidth = 4;
    ui->playerStateText = state;
    return ui;
}

// The mid-screen toast: the UI kit's toast widget on the match's ribbon, in the middle of the board.
ToastMessageCtr* BuildMidScreenToast(Node* hud) {
    Node* root = hud->CreateChild("MidScreenToast");
    root->SetSizeDelta({940, 190});
    root->sortingOrder = 5;
    auto* cg = root->AddComponent<CanvasGroup>();
    cg->blocksRaycasts = false;
    auto* toast = root->AddComponent<ToastMessageCtr>();
    toast->canvasGroup = cg;
    Node* body = MakeSprite(root, "Body", "Match/MessageBanner", {940, 190}, {0, 0}, Color::White(), false, true);
    toast->toastBody = body;
    // The label spans the ribbon between its folded tails (the widget keeps these edges).
    toast->textRightEdge = 110;
    Label* text = MakeText(body, "Text", "", 38, {720, 150}, {0, 0}, true);
    text->GetNode()->SetStretch(toast->textRightEdge, 0, toast->textRightEdge, 0);
    text->outlineColor = kNavy;  // the ribbon's light middle would leave the warning yellow faint
    text->outlineWidth = 3;
    text->autoSize = true;
    text->minFontSize = 24;
    toast->messageText = text;
    return toast;
}

void BuildHud(Node* root, LudoGameManager* gm) {
    Node* hud = root->CreateChild("HUD");
    hud->SetStretch();
    auto* ui = hud->AddComponent<UICtr>();
    gm->uiCtr = ui;
    const float edgeX = 18, edgeY = 36;
    ui->playerUIBL = BuildPanel(hud, "PanelBL", {0, 0}, {edgeX, edgeY});
    ui->playerUIBR = BuildPanel(hud, "PanelBR", {1, 0}, {-edgeX, edgeY});
    ui->playerUITR = BuildPanel(hud, "PanelTR", {1, 1}, {-edgeX, -edgeY});
    ui->playerUITL = BuildPanel(hud, "PanelTL", {0, 1}, {edgeX, -edgeY});
    ui->captureBG = {kRed, kOrange, kGold, Color::Hex(0x8E24AA), kCyan};

    // The roll button sits between the board and the player's own (bottom) panels.
    Node* roll = MakeSprite(hud, "RollButton", "Match/RollButton", {190, 190}, {0, -kBoardSize / 2 - 118}, Color::White(), true);
    roll->AddComponent<MatchTapArea>();
    ui->diceRollBtn = roll;
    Label* rollText = MakeText(roll, "Label", "ROLL", 30, {190, 40}, {0, -108}, true);
    rollText->outlineColor = kNavy;
    rollText->outlineWidth = 3;

    Node* uc = hud->CreateChild("UltimateCaptureFX");
    uc->SetSizeDelta({900, 360});
    MakeSprite(uc, "Flame", "Match/UltimateCapture", {220, 220}, {0, 70});
    MakeSprite(uc, "Banner", "Match/MessageBanner", {860, 150}, {-0.f, -90}, Color::White(), false, true);
    Label* ucText = MakeText(uc, "Text", "ULTIMATE CAPTURE!", 54, {700, 100}, {0, -84}, true);
    ucText->SetColor(kGold);
    ucText->outlineColor = kNavy;
    ucText->outlineWidth = 4;
    ui->ultimateCaptureFX = uc;

    for (int i = 0; i < 4; ++i) {
        Node* sel = hud->CreateChild("CellSelector" + std::to_string(i));
        match::BuildSelector(*sel);
        ui->cellTouchBtnList[i] = sel;
    }
    ui->cellTouchBtn = ui->cellTouchBtnList[0];

    auto* ctr = hud->AddComponent<CtrGame>();
    ctr->midScreenToast = BuildMidScreenToast(hud);

    auto* fx = hud->AddComponent<HUDGameCtr>();
    ctr->hudCtr = fx;
    Node* holder = hud->CreateChild("UIFX");
    holder->SetSizeDelta({10, 10});
    holder->sortingOrder = 10;  // above the result popup: the game-over bursts play over it
    auto* burst = holder->AddComponent<ParticleBurst>();
    burst->spriteName = "Match/Sparkle";
    burst->color = kGold;
    burst->burstCount = 36;
    burst->duration = 0.2f;
    burst->emissionRate = 60;
    burst->minSpeed = 300;
    burst->maxSpeed = 850;
    burst->gravity = 900;
    burst->startSize = 46;
    burst->endSize = 12;
    burst->minLifetime = 0.5f;
    burst->maxLifetime = 0.9f;
    fx->uiFX = burst;
    Node* pause = MakeSprite(hud, "PauseButton", "Match/PauseButton", {104, 108}, {0, -46}, Color::White(), true);
    pause->SetAnchors({0.5f, 1}, {0.5f, 1});
    pause->SetPivot({0.5f, 1});
    pause->SetAnchoredPosition({0, -edgeY});
    fx->pauseButton = pause;
    gm->pauseButton = pause;
}

PopGameResultCtr* BuildResult(Node* root) {
    Node* pop = root->CreateChild("PopGameResult");
    pop->SetStretch();
    pop->sortingOrder = 9;
    MakeBox(pop, "Dim", {0, 0}, {0, 0}, Color(0.043f, 0.063f, 0.188f, 0.72f), true)->SetStretch();
    auto* res = pop->AddComponent<PopGameResultCtr>();
    Node* window = MakeSprite(pop, "Window", "UI/PanelNavy", {900, 980}, {0, 0}, Color::White(), true, true);
    MakeSprite(window, "Crown", "Match/Crown", {200, 160}, {0, 500});
    Node* ribbon = MakeSprite(window, "Ribbon", "Match/MessageBanner", {700, 150}, {0, 400}, Color::White(), false, true);
    MakeText(ribbon, "Title", "Match Over", 52, {520, 90}, {0, 6}, true);
    Node* list = window->CreateChild("List");
    list->SetSizeDelta({800, 560});
    list->SetAnchoredPosition({0, 20});
    res->list = list;
    res->homeButton = MakeButton(window, "HomeButton", "Home", kGreen, {420, 128}, {0, -380});
    res->window = window;
    return res;
}

}  // namespace

void BuildLudoMatchScene(Node& root) {
    BuildMatchScene(root, [](Node& match) -> LudoGameManager* { return match.AddComponent<LudoGameManager>(); });
}

void BuildMatchScene(Node& root, const std::function<LudoGameManager*(Node&)>& addManager) {
    root.SetStretch();
    root.CreateChild("Timers")->AddComponent<MatchTimers>();
    Node* bg = MakeSprite(&root, "Background", "Kit/BGGradient", {0, 0}, {0, 0});
    bg->SetStretch();
    // Covers the screen at the picture's own aspect: its circles stay round in landscape.
    bg->AddComponent<MatchBackgroundFit>()->image = bg->GetComponent<Image>();
    // Behind everything that takes taps: a tap that no button, token or selector takes rolls the
    // dice on the player's turn (the manager checks whose turn and what state).
    Node* screenTouch = MakeBox(&root, "ScreenTouchArea", {0, 0}, {0, 0}, Color(1, 1, 1, 0), true);
    screenTouch->SetStretch();
    screenTouch->AddComponent<MatchTapArea>()->onTap = [] {
        if (LudoGameManager::instance) LudoGameManager::instance->ScreenTouched();
    };

    Node* match = root.CreateChild("Match");
    auto* themes = match->AddComponent<LudoThemeManager>();
    (void)themes;
    LudoGameManager* gm = addManager(*match);
    auto seat = [&](const char* name, LudoColor c) {
        auto* p = match->CreateChild(name)->AddComponent<LudoPlayer>();
        p->color = c;
        return p;
    };
    gm->playerRed = seat("PlayerRed", LudoColor::Red);
    gm->playerGreen = seat("PlayerGreen", LudoColor::Green);
    gm->playerBlue = seat("PlayerBlue", LudoColor::Blue);
    gm->playerYellow = seat("PlayerYellow", LudoColor::Yellow);

    Node* boardNode = root.CreateChild("Board");
    boardNode->SetSizeDelta({kBoardSize, kBoardSize});
    auto* board = boardNode->AddComponent<LudoBoard>();
    board->boardRect = boardNode;
    board->bgImage = bg->GetComponent<Image>();
    // The slab under the board stays put when the board turns: its lower edge shows below it.
    Node* depth = MakeSprite(boardNode, "BoardDepth", "Board/BoardDepth", {kBoardSize, kBoardSize * 1112.f / 1080.f}, {0, 0});
    depth->SetPivot({0.5f, 1});
    depth->SetAnchoredPosition({0, kBoardSize / 2});
    Node* art = MakeBox(boardNode, "BoardImage", {kBoardSize, kBoardSize}, {0, 0}, Color::White());
    art->GetComponent<Image>()->SetSprite("Board/LudoBoard");
    board->boardImage = art->GetComponent<Image>();
    board->boardDepthImg = board->boardImage;
    Node* rot = boardNode->CreateChild("ReferenceRotator");
    rot->SetSizeDelta({kBoardSize, kBoardSize});
    board->referenceRotator = rot;
    Node* cells = boardNode->CreateChild("Cells");
    cells->SetSizeDelta({kBoardSize, kBoardSize});
    board->cellParent = cells;
    Node* snl = boardNode->CreateChild("SnL");
    snl->SetSizeDelta({kBoardSize, kBoardSize});
    board->snlParent = snl;
    Node* actors = boardNode->CreateChild("Tokens");
    actors->SetSizeDelta({kBoardSize, kBoardSize});
    board->actorsParent = actors;

    BuildHud(&root, gm);
    gm->gameResultScreen = BuildResult(&root);
}

void RegisterMatchScene() {
    match::RegisterMatchTemplates();
    // The screen manager's own layer (the pause popup and the leave question open in it).
    if (!Templates::Has("KestruneBridge")) ui::RegisterUiTemplates();
    SceneManager::Register(KSConfig::scene_playLudo, [](Node& root) { BuildLudoMatchScene(root); });
}

void WriteFourSeatBotSetup() {
    LudoGameManager::playerCount = 4;
    CtrHome::gameMode = GameMode::Ludo;
    for (int i = 1; i <= 3; ++i) MatchProfileBridge::SetParticipant(i, {PlayerControl::AI, i - 1});
}

}  // namespace content
