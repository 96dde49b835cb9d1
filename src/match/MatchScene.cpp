/*
 * Builds the Ludo match scene in code: the nodes, their pictures and labels, and the pointers by
 * which the match components find one another. RegisterMatchScene hands the builders to the
 * template and scene registries, which run them on a fresh root when a cell, token, selector or
 * scene is needed. BuildLudoMatchScene makes the manager and its seats first, then the board, and
 * last the HUD and popups, since the HUD and the result popup are linked to that manager. The
 * interim home scene writes a match setup and then loads the match.
 */
#include "match/MatchScene.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/CtrGame.h"
#include "match/CtrHome.h"
#include "match/HUDGameCtr.h"
#include "match/LudoBoard.h"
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
#include "match/UICtr.h"

using namespace eng;

namespace match {

namespace {

constexpr float kBoardSize = 1050;   // reference pixels
constexpr float kTokenSize = 62;
// Larger than the token, so the highlight shows as a ring 12 wide around it: (86 - 62) / 2.
constexpr float kSelectorSize = 86;

// The basic building block: a coloured rectangle placed by its parent's anchors. It lets touches
// through unless raycast is set, so decoration does not take taps meant for what lies beneath.
Node* Box(Node* parent, const std::string& name, Vec2 size, Vec2 pos, Color colour, bool raycast = false) {
    Node* n = parent->CreateChild(name);
    n->SetSizeDelta(size);
    n->SetAnchoredPosition(pos);
    auto* img = n->AddComponent<Image>();
    img->SetColor(colour);
    img->raycastTarget = raycast;
    return n;
}

Label* Text(Node* parent, const std::string& name, const std::string& text, float size, Vec2 rect, Vec2 pos,
            bool bold = false) {
    Node* n = parent->CreateChild(name);
    n->SetSizeDelta(rect);
    n->SetAnchoredPosition(pos);
    auto* l = n->AddComponent<Label>(text, size);
    l->SetBold(bold);
    return l;
}

// Makes a box that takes touches, with a tap area whose onTap the caller fills in. Callers reach
// the caption through the child name "Label", so that name must stay the same here and in
// BuildPause.
Node* Button(Node* parent, const std::string& name, const std::string& text, Color colour, Vec2 size, Vec2 pos) {
    Node* b = Box(parent, name, size, pos, colour, true);
    b->AddComponent<MatchTapArea>();
    Label* l = Text(b, "Label", text, 38, size, {0, 0}, true);
    // From here the caption follows the button's size instead of the fixed rectangle given above.
    l->GetNode()->SetStretch();
    return b;
}

// Lays out one token in two parts. The selector hangs on the root and the pawn with its number
// hangs on the jumper, so moving the jumper lifts pawn and number together while the highlight
// stays on the cell. The token component gets pointers to these parts and would have nothing to
// show or move without them.
void BuildToken(Node& root) {
    root.SetSizeDelta({kTokenSize, kTokenSize});
    auto* token = root.AddComponent<LudoToken>();
    token->rTrans = &root;
    Node* sel = Box(&root, "Selector", {kSelectorSize, kSelectorSize}, {0, 0}, Color::White(), true);
    sel->GetComponent<Image>()->SetSprite("Tokens/Highlight");
    // The tap handler holds a Ref and asks it for the token at each tap, so a tap after the token
    // is gone does nothing.
    Ref<LudoToken> ref(token);
    sel->AddComponent<MatchTapArea>()->onTap = [ref] {
        if (LudoToken* t = ref.Get()) t->OnTouch();
    };
    // Hidden from the start: a token offers itself for a tap only once its selector is switched
    // on.
    sel->SetActive(false);
    token->selectorImg = sel;
    Node* jumper = root.CreateChild("Jumper");
    jumper->SetSizeDelta({kTokenSize, kTokenSize});
    token->jumperTrans = jumper;
    // The pawn stands on the cell's centre: its base sits a little below the middle.
    Node* pawn = jumper->CreateChild("Pawn");
    pawn->SetSizeDelta({kTokenSize * 0.8f, kTokenSize});
    pawn->SetAnchoredPosition({0, 6});
    auto* pawnImg = pawn->AddComponent<Image>("Tokens/Pawn");
    pawnImg->raycastTarget = false;
    token->image = pawnImg;
    token->numberText = Text(jumper, "Number", "", 34, {kTokenSize, kTokenSize}, {0, 0}, true);
}

// Used for the "LudoCellSelector" template and for the HUD's own four selectors, so both look and
// take taps alike. No onTap is set here.
void BuildSelector(Node& root) {
    root.SetSizeDelta({kSelectorSize, kSelectorSize});
    root.AddComponent<Image>("Tokens/Highlight");
    root.AddComponent<MatchTapArea>();
}

// Builds one seat's panel in a corner of the HUD and fills the pointers of its PlayerUICtr. The
// same point serves as anchor and pivot, so pos is the inset from that corner: {1, 0} with {-20,
// 40} puts the panel's lower right corner 20 left of and 40 above the screen's.
PlayerUICtr* BuildPanel(Node* hud, const std::string& name, Vec2 anchor, Vec2 pos) {
    Node* p = hud->CreateChild(name);
    p->SetAnchors(anchor, anchor);
    p->SetPivot(anchor);
    p->SetAnchoredPosition(pos);
    p->SetSizeDelta({500, 190});
    p->AddComponent<Image>()->SetColor(Color::Hex(0x2E3A78, 0.85f));
    auto* ui = p->AddComponent<PlayerUICtr>();
    ui->playerIcon = Box(p, "PlayerIcon", {110, 110}, {-180, 20}, Color::Hex(0xF7F4EE))->GetComponent<Image>();
    // Both icons share one place, as a seat shows either a person's picture or a bot's.
    ui->botIcon = Box(p, "BotIcon", {110, 110}, {-180, 20}, Color::Hex(0x3DD6F5))->GetComponent<Image>();
    ui->playerName = Text(p, "Name", "", 30, {330, 50}, {60, 55}, true);
    ui->playerName->SetAlignment(Label::Align::MiddleLeft);
    Node* dice = Box(p, "Dice", {100, 100}, {150, -20}, Color::White());
    ui->diceIcon = dice->GetComponent<Image>();
    ui->diceIcon->SetSprite("Dice/Face1");
    dice->SetActive(false);
    ui->diceNumber = Text(p, "DiceNumber", "", 30, {90, 40}, {150, 40});
    // A separate, nearly transparent touch area, larger than the dice: it spans 50 to 250 across
    // and -85 to 85 up, reaching the panel's right edge. It is a sibling of the dice, so it works
    // while the dice picture is hidden.
    Node* touch = Box(p, "DiceTouchArea", {200, 170}, {150, 0}, Color(1, 1, 1, 0.01f), true);
    ui->diceTouchArea = touch;
    Node* timer = Box(p, "TimerBar", {460, 16}, {0, -80}, Color::Hex(0xFFC53D));
    ui->timerBar = timer->GetComponent<Image>();
    // The Filled type lets the bar show a part of its picture, so the remaining time can be drawn
    // without resizing the node.
    ui->timerBar->SetType(Image::Type::Filled);
    Node* badge = Box(p, "CaptureBG", {64, 64}, {-100, -30}, Color::Hex(0xE53935));
    ui->captureBG = badge;
    // A child of the badge, so hiding the badge hides the count too.
    ui->captureNumber = Text(badge, "Count", "", 32, {64, 64}, {0, 0}, true);
    ui->ultimateCaptureIcon = Box(p, "UltimateCapture", {56, 56}, {-30, -30}, Color::Hex(0xFFC53D));
    ui->playerStateText = Text(p, "State", "", 40, {300, 60}, {60, -20}, true);
    return ui;
}

// Fills the HUD and links it to the manager through uiCtr. UICtr, CtrGame and HUDGameCtr sit on
// the same node, each with its own part of the display.
void BuildHud(Node* root, LudoGameManager* gm) {
    Node* hud = root->CreateChild("HUD");
    hud->SetStretch();
    auto* ui = hud->AddComponent<UICtr>();
    gm->uiCtr = ui;
    const float edgeY = 40;
    ui->playerUIBL = BuildPanel(hud, "PanelBL", {0, 0}, {20, edgeY});
    ui->playerUIBR = BuildPanel(hud, "PanelBR", {1, 0}, {-20, edgeY});
    ui->playerUITR = BuildPanel(hud, "PanelTR", {1, 1}, {-20, -edgeY});
    ui->playerUITL = BuildPanel(hud, "PanelTL", {0, 1}, {20, -edgeY});
    ui->captureBG = {Color::Hex(0xE53935), Color::Hex(0xFB8C00), Color::Hex(0xFFC53D), Color::Hex(0x8E24AA),
                     Color::Hex(0x3DD6F5)};
    // Placed from the board's size: the centre is at -625 and the top edge at -570, which leaves
    // 45 below the board's edge at -525.
    Node* roll = Button(hud, "RollButton", "Roll", Color::Hex(0x43A047), {300, 110}, {0, -kBoardSize / 2 - 100});
    ui->diceRollBtn = roll;
    ui->ultimateCaptureFX = Text(hud, "UltimateCaptureFX", "ULTIMATE CAPTURE!", 64, {1000, 120}, {0, 0}, true)->GetNode();

    for (int i = 0; i < 4; ++i) {
        Node* sel = hud->CreateChild("CellSelector" + std::to_string(i));
        BuildSelector(*sel);
        ui->cellTouchBtnList[i] = sel;
    }
    // An alias of the first selector, not a fifth one: changing either pointer's node changes the
    // same object.
    ui->cellTouchBtn = ui->cellTouchBtnList[0];

    auto* ctr = hud->AddComponent<CtrGame>();
    Label* toast = Text(hud, "MidScreenToast", "", 44, {900, 160}, {0, 0}, true);
    toast->outlineColor = Color::Hex(0x1B2340);
    toast->outlineWidth = 3;
    ctr->midScreenToast = toast;

    auto* fx = hud->AddComponent<HUDGameCtr>();
    fx->uiFX = Box(hud, "UIFX", {160, 160}, {0, 0}, Color::Hex(0xFFC53D, 0.8f));
    // Its centre is at 615 and its lower edge at 560, 35 above the board's edge at 525. A change
    // of kBoardSize moves it along with the roll button.
    fx->pauseButton = Button(hud, "PauseButton", "II", Color::Hex(0x2E3A78), {110, 110}, {0, kBoardSize / 2 + 90});
}

// Builds the pause popup and connects its buttons to PopPause. The handlers keep a plain pointer
// to the component, which sits on the node the buttons hang under. Leaving takes two steps: "Leave
// Game" calls GoHome, and the answer in the confirm panel goes to ConfirmLeave.
void BuildPause(Node* root) {
    Node* pop = Box(root, "PopPause", {820, 900}, {0, 0}, Color::Hex(0x1B2340, 0.96f), true);
    // One above the result popup's 9, so the pause popup lies on top when both show.
    pop->sortingOrder = 10;
    auto* pause = pop->AddComponent<PopPause>();
    Text(pop, "Title", "Paused", 56, {700, 100}, {0, 360}, true);
    // The caption starts empty; PopPause holds the label, as it does for the auto-move button, so
    // the words can follow the setting.
    Node* sound = Button(pop, "SoundButton", "", Color::Hex(0x2E3A78), {620, 110}, {0, 200});
    pause->muteText = sound->Find("Label")->GetComponent<Label>();
    sound->GetComponent<MatchTapArea>()->onTap = [pause] { pause->MuteToggle(); };
    Node* automove = Button(pop, "AutoMoveButton", "", Color::Hex(0x2E3A78), {620, 110}, {0, 60});
    pause->automoveText = automove->Find("Label")->GetComponent<Label>();
    automove->GetComponent<MatchTapArea>()->onTap = [pause] { pause->AutoMoveToggle(); };
    Button(pop, "ResumeButton", "Resume", Color::Hex(0x43A047), {620, 110}, {0, -100})
        ->GetComponent<MatchTapArea>()->onTap = [pause] { pause->Close(); };
    Button(pop, "HomeButton", "Leave Game", Color::Hex(0xE53935), {620, 110}, {0, -240})
        ->GetComponent<MatchTapArea>()->onTap = [pause] { pause->GoHome(); };
    // It takes touches itself, so a tap beside Yes or No does not reach the buttons it covers.
    Node* confirm = Box(pop, "Confirm", {780, 500}, {0, 0}, Color::Hex(0x2E3A78), true);
    Label* q = Text(confirm, "Question", "You'll lose your game progress! Are you sure you'd like to leave the game?", 38,
                    {700, 220}, {0, 90});
    q->SetRichText(false);
    Button(confirm, "Yes", "Yes", Color::Hex(0xE53935), {300, 110}, {-170, -140})
        ->GetComponent<MatchTapArea>()->onTap = [pause] { pause->ConfirmLeave(true); };
    Button(confirm, "No", "No", Color::Hex(0x43A047), {300, 110}, {170, -140})
        ->GetComponent<MatchTapArea>()->onTap = [pause] { pause->ConfirmLeave(false); };
    pause->confirmPanel = confirm;
}

// Returns the component rather than storing it, as the caller hands it to the manager. The list
// node is left empty as the place for the result rows.
PopGameResultCtr* BuildResult(Node* root) {
    Node* pop = Box(root, "PopGameResult", {900, 900}, {0, 0}, Color::Hex(0x1B2340, 0.96f), true);
    pop->sortingOrder = 9;
    auto* res = pop->AddComponent<PopGameResultCtr>();
    Text(pop, "Title", "Match Over", 56, {800, 100}, {0, 360}, true);
    Node* list = pop->CreateChild("List");
    list->SetSizeDelta({800, 560});
    list->SetAnchoredPosition({0, 20});
    res->list = list;
    res->homeButton = Button(pop, "HomeButton", "Home", Color::Hex(0x43A047), {400, 120}, {0, -360});
    return res;
}

}  // namespace

void BuildLudoMatchScene(Node& root) {
    root.SetStretch();
    root.CreateChild("Timers")->AddComponent<MatchTimers>();
    Node* bg = Box(&root, "Background", {0, 0}, {0, 0}, Color::Hex(0x1B2340));
    // The zero size given above is meaningless once the node is stretched over the root.
    bg->SetStretch();

    Node* match = root.CreateChild("Match");
    auto* themes = match->AddComponent<LudoThemeManager>();
    (void)themes;
    auto* gm = match->AddComponent<LudoGameManager>();
    // Makes a seat as a child of the match node and sets its colour, which is what tells the four
    // otherwise equal seats apart.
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
    Node* art = Box(boardNode, "BoardImage", {kBoardSize, kBoardSize}, {0, 0}, Color::White());
    art->GetComponent<Image>()->SetSprite("Board/LudoBoard");
    board->boardImage = art->GetComponent<Image>();
    // One picture serves as both board images here, so a change through either pointer shows on
    // the same node.
    board->boardDepthImg = board->boardImage;
    // The rotator and the three layers below have the board's size and centre, so a position on
    // one means the same place on the others.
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
    BuildPause(&root);
    gm->gameResultScreen = BuildResult(&root);
}

void RegisterMatchScene() {
    Templates::Register("LudoCell", [](Node& root) {
        // The coloured face sits inside the cell's rectangle so the grid lines show between cells.
        Node* face = root.CreateChild("Face");
        face->SetStretch(2, 2, 2, 2);
        face->AddComponent<Image>()->raycastTarget = false;
        root.AddComponent<LudoCell>()->rTrans = &root;
    });
    // The four token templates differ in name alone; BuildToken sets no colour.
    for (const char* name : {"LudoTokenRed", "LudoTokenGreen", "LudoTokenBlue", "LudoTokenYellow"})
        Templates::Register(name, [](Node& root) { BuildToken(root); });
    Templates::Register("LudoCellSelector", [](Node& root) { BuildSelector(root); });
    SceneManager::Register("3_PlayLudo", [](Node& root) { BuildLudoMatchScene(root); });
}

// Fills positions 1 to 3 with bots 0 to 2 of the bot list. Position 0 keeps the record it had.
void WriteFourSeatBotSetup() {
    LudoGameManager::playerCount = 4;
    CtrHome::gameMode = GameMode::Ludo;
    for (int i = 1; i <= 3; ++i) MatchProfileBridge::SetParticipant(i, {PlayerControl::AI, i - 1});
}

void RegisterInterimHomeScene() {
    // A home scene that is already registered stays, so the full one must be registered before
    // this call to take precedence.
    if (SceneManager::Has("2_Home")) return;
    SceneManager::Register("2_Home", [](Node& root) {
        root.SetStretch();
        Box(&root, "Background", {0, 0}, {0, 0}, Color::Hex(0x1B2340))->SetStretch();
        Text(&root, "Title", "Ludo", 96, {900, 160}, {0, 500}, true);
        Node* play = Button(&root, "PlayButton", "Play vs 3 Bots", Color::Hex(0x43A047), {640, 140}, {0, 0});
        play->GetComponent<MatchTapArea>()->onTap = [] {
            // The setup comes before the load because the match reads its seats from these
            // records.
            WriteFourSeatBotSetup();
            MatchProfileBridge::LoadScene("3_PlayLudo");
        };
    });
}

}  // namespace match
