/*
 * Builds the match screen from code: timers, background, seats, board, HUD and result popup, as
 * one node tree whose components are wired together by field assignments. BuildMatchScene does the
 * work and takes the manager from a callback, so the same tree can serve another manager class;
 * BuildLudoMatchScene passes the plain LudoGameManager. The manager must exist before the HUD and
 * the popup are built, because both are stored in its fields. RegisterMatchScene supplies the
 * templates first and then the scene, whose popup refers to its result rows by template name.
 * WriteFourSeatBotSetup only writes match settings and builds nothing.
 */
#include "content/MatchScene.h"

#include "backend/KSConfig.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleBurst.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Slider.h"
#include "engine/gfx/Sprite.h"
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
#include "match/ResultLevelProgressCtr.h"
#include "match/TableRowResultCtr.h"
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

// Builds one seat panel and hands its parts to the PlayerUICtr. The same corner is used as anchor
// and pivot, so pos is the inset from that corner and has to point inwards: the bottom left panel
// gets {18, 36}, the top right one {-18, -36}.
PlayerUICtr* BuildPanel(Node* hud, const std::string& name, Vec2 anchor, Vec2 pos) {
    Node* p = hud->CreateChild(name);
    p->SetAnchors(anchor, anchor);
    p->SetPivot(anchor);
    p->SetAnchoredPosition(pos);
    p->SetSizeDelta(kPanelSize);
    auto* back = p->AddComponent<Image>("Match/SeatPanel");
    back->SetType(Image::Type::Sliced);
    // The panel's face takes no taps, so they reach the screen-wide touch area behind it, which
    // can roll the dice.
    back->raycastTarget = false;
    auto* ui = p->AddComponent<PlayerUICtr>();
    ui->panelImage = back;
    // Shared by the ring, both pictures and the frame, which keeps them concentric. Their sizes
    // are 132, 124 or 112, and 148, and the frame is created last so that it lies over the
    // picture's edge.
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
    // A name is shown as typed: characters that look like markup stay plain text.
    nameLabel->SetRichText(false);
    ui->playerName = nameLabel;
    // The dice sits on the panel's right (a faint slot while it is hidden); the tap area covers it.
    ui->diceSlot = MakeSprite(p, "DiceSlot", "Dice/Blank", {100, 100}, {140, -8}, Color(1, 1, 1, 0.18f));
    Node* dice = MakeSprite(p, "Dice", "Dice/Face1", {112, 112}, {140, -8});
    ui->diceIcon = dice->GetComponent<Image>();
    // Starts hidden, which leaves the faint slot visible; once shown, the dice covers the slot,
    // being 112 wide against 100 at the same position.
    dice->SetActive(false);
    ui->diceNumber = MakeText(p, "DiceNumber", "", 26, {90, 36}, {140, 56});
    // Almost invisible at alpha 0.01, and larger than the dice, 170 against 112, so a tap that
    // lands just beside the dice still counts.
    ui->diceTouchArea = MakeBox(p, "DiceTouchArea", {170, 170}, {140, 0}, Color(1, 1, 1, 0.01f), true);
    // Turn timer: a dark pill with the fill running from full to empty.
    Node* timerBack = MakeSprite(p, "TimerBack", "Match/TimerBarBack", {250, 28}, {8, -58}, Color::White(), false, true);
    // A child of the dark pill with the same size and no offset, so the two stay aligned and
    // hiding the pill hides the bar too.
    Node* timer = MakeSprite(timerBack, "TimerBar", "Match/TimerBarFill", {250, 28}, {0, 0}, kGold, false, true);
    ui->timerBar = timer->GetComponent<Image>();
    // The Filled type cuts the picture at a fraction of its width instead of squeezing it: at half
    // the time, 125 of the 250 units are drawn and the rounded end keeps its shape.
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
    // Three sorting orders decide what covers what on this screen: the toast has 5, the result
    // popup 9 and the burst holder 10. A new layer has to be placed with regard to all three.
    root->sortingOrder = 5;
    auto* cg = root->AddComponent<CanvasGroup>();
    // The toast lies over the middle of the board, so it must let taps through to the tokens and
    // selectors beneath it while it is shown.
    cg->blocksRaycasts = false;
    auto* toast = root->AddComponent<ToastMessageCtr>();
    toast->canvasGroup = cg;
    Node* body = MakeSprite(root, "Body", "Match/MessageBanner", {940, 190}, {0, 0}, Color::White(), false, true);
    toast->toastBody = body;
    // The label spans the ribbon between its folded tails (the widget keeps these edges).
    toast->textRightEdge = 110;
    Label* text = MakeText(body, "Text", "", 38, {720, 150}, {0, 0}, true);
    // Uses the same edge as the widget, so that both agree on the width: 940 - 2 * 110 = 720, the
    // width the label was created with. Change the edge in textRightEdge, not here.
    text->GetNode()->SetStretch(toast->textRightEdge, 0, toast->textRightEdge, 0);
    text->outlineColor = kNavy;  // the ribbon's light middle would leave the warning yellow faint
    text->outlineWidth = 3;
    text->autoSize = true;
    text->minFontSize = 24;
    toast->messageText = text;
    return toast;
}

// Builds the heads-up display and links it both ways: the manager gets the UICtr and the pause
// button, while the UICtr, CtrGame and HUDGameCtr get the nodes they drive. gm is written to
// without a check, so it must not be null.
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

    // Selector i goes into slot i of cellTouchBtnList. The nodes are made once here and kept, and
    // the frame pacing reads their active state to decide whether UICtr needs every frame.
    for (int i = 0; i < 4; ++i) {
        Node* sel = hud->CreateChild("CellSelector" + std::to_string(i));
        match::BuildSelector(*sel);
        ui->cellTouchBtnList[i] = sel;
    }
    // Another name for the first selector, not a fifth node: a change made through one field shows
    // in the other.
    ui->cellTouchBtn = ui->cellTouchBtnList[0];

    auto* ctr = hud->AddComponent<CtrGame>();
    // Created after the panels and selectors under the same parent, and with its own sorting
    // order, so the message is drawn over them.
    ctr->midScreenToast = BuildMidScreenToast(hud);

    auto* fx = hud->AddComponent<HUDGameCtr>();
    ctr->hudCtr = fx;
    // Only the point the sparkles start from, so its size of 10 has no visible effect.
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
    // Anchor and pivot move to the top centre before the position is set, because the position is
    // measured from them. The final {0, -36} replaces the one passed at creation and puts the
    // button's top edge 36 below the screen's, level with the upper seat panels.
    pause->SetAnchors({0.5f, 1}, {0.5f, 1});
    pause->SetPivot({0.5f, 1});
    pause->SetAnchoredPosition({0, -edgeY});
    // The HUD controller and the manager share this one node, so either can change its state and
    // the other sees the result.
    fx->pauseButton = pause;
    gm->pauseButton = pause;
}

// One rank card of the result popup (860 x height): the place badge, the seat's picture, its name
// and the rank word, on a face the popup colours.
void BuildResultCard(Node& n, bool main) {
    // One layout in two sizes: the winner's card is 150 high and is built directly by BuildResult,
    // the other places use the 118 high version through the template. The badge, picture and fonts
    // below shrink with the same flag, so a new element needs both sizes as well.
    const float h = main ? 150.f : 118.f;
    n.SetSizeDelta({860, h});
    auto* cg = n.AddComponent<CanvasGroup>();
    auto* row = n.AddComponent<TableRowResultCtr>();
    row->container = cg;
    row->isMainCard = main;
    Node* face = MakeSprite(&n, "Face", "UI/RoundedRect", {860, h}, {0, 0}, Color::Hex(0x5B6275), false, true);
    row->cardBG = face->GetComponent<Image>();
    const float badge = main ? 118.f : 96.f;
    Node* medal = MakeSprite(&n, "RankBG", "UI/Circle", {badge, badge}, {-362, 0}, Color::White());
    row->rankBG = medal->GetComponent<Image>();
    Label* number = MakeText(medal, "Number", "", main ? 46.f : 38.f, {badge, badge * 0.6f}, {-8, 4}, true);
    number->SetColor(kNavy);
    number->outlineColor = Color::White();
    number->outlineWidth = 3;
    row->numberText = number;
    // The suffix is placed by fractions of the badge, so it keeps its spot up and to the right of
    // the number at both sizes: about {31, 12} on the 118 badge and {25, 10} on the 96 one.
    Label* sub = MakeText(medal, "Sub", "", 20, {40, 26}, {badge * 0.26f, badge * 0.1f}, true);
    sub->SetColor(kNavy);
    sub->outlineColor = Color::White();
    sub->outlineWidth = 3;
    row->rankSubText = sub;
    const float pic = main ? 112.f : 88.f;
    // The disc is 8 larger than the picture, which leaves a light rim of 4 on each side.
    MakeSprite(&n, "AvatarBack", "UI/Circle", {pic + 8, pic + 8}, {-238, 0}, Color::Hex(0xF7F4EE));
    row->icon = MakeSprite(&n, "Icon", "Match/BotIcon", {pic, pic}, {-238, 0})->GetComponent<Image>();
    // The name spans x from -190 to 170 (centre -10, width 360) and the rank word from 198 to 418
    // (centre 308, width 220). The boxes do not meet, so each text can shrink on its own, and the
    // rank ends 12 short of the card's edge at 430.
    Label* name = MakeText(&n, "Name", "", main ? 38.f : 32.f, {360, h - 20}, {-10.f, 0}, true);
    name->SetAlignment(Label::Align::MiddleLeft);
    name->SetRichText(false);
    name->SetWrap(true);
    name->autoSize = true;
    name->minFontSize = 20;
    name->outlineWidth = 3;
    row->nameText = name;
    Label* rank = MakeText(&n, "Rank", "", main ? 40.f : 32.f, {220, h - 20}, {308, 0}, true);
    rank->SetAlignment(Label::Align::MiddleRight);
    rank->SetWrap(false);
    rank->SetRichText(false);
    rank->autoSize = true;
    rank->minFontSize = 22;
    rank->outlineWidth = 3;
    row->rankText = rank;
}

// The stage level bar: the level just played, the bar to the next one and the unlock message.
ResultLevelProgressCtr* BuildLevelProgress(Node* parent, Vec2 pos) {
    // The parts are placed around this node's centre, so the whole bar can be moved through pos
    // alone.
    Node* n = parent->CreateChild("LevelProgress");
    n->SetSizeDelta({760, 130});
    n->SetAnchoredPosition(pos);
    auto* w = n->AddComponent<ResultLevelProgressCtr>();
    Node* track = MakeSprite(n, "Track", "UI/RoundedRect", {520, 30}, {0, 10}, Color::Hex(0x0B1030), false, true);
    Node* fill = MakeSprite(track, "Fill", "UI/RoundedRect", {520, 30}, {0, 0}, kGold, false, true);
    // Stretched inside the track, so a full bar matches the track whatever size it is given.
    fill->SetStretch();
    auto* bar = track->AddComponent<Slider>();
    bar->fillRect = fill;
    w->levelProgressBar = bar;
    // Makes one level circle at the given x and returns its image and label as a pair. At x = 310
    // a circle reaches inwards to 310 - 52 = 258, while half the track is 260, so the circles meet
    // the ends of the bar without a gap.
    auto box = [&](const char* name, float x) {
        Node* b = MakeSprite(n, name, "UI/Circle", {104, 104}, {x, 10}, Color::Hex(0x3DA5F5));
        Label* l = MakeText(b, "Level", "", 44, {100, 70}, {0, 2}, true);
        l->outlineColor = kNavy;
        l->outlineWidth = 3;
        return std::pair{b->GetComponent<Image>(), l};
    };
    auto [prev, prevText] = box("PrevLevel", -310);
    auto [next, nextText] = box("NextLevel", 310);
    // Greyed to tell the level ahead from the one just played, which keeps its blue.
    next->SetMaterial(Image::Material::Greyscale);
    w->prevLevelContainer = prev;
    w->nextLevelContainer = next;
    w->lvlTextPrev = prevText;
    w->lvlTextNext = nextText;
    w->unlockedTextColor = kGold;
    // The star starts right above the left circle, as both use x = -310.
    Node* ind = MakeSprite(n, "CurrentLevel", "UI/Star", {56, 56}, {-310, 74}, kGold);
    w->currentLevelIndicator = ind->GetComponent<Image>();
    Label* status = MakeText(n, "UnlockStatus", "", 34, {560, 46}, {0, -52}, true);
    status->SetColor(kGold);
    status->outlineColor = kNavy;
    status->outlineWidth = 4;
    w->levelUnlockStatus = status;
    return w;
}

// Builds the result popup over the whole screen and fills the fields of its PopGameResultCtr. The
// order of creation matters within a parent: later nodes are drawn over earlier ones, so the
// dimmer comes first and the window after it.
PopGameResultCtr* BuildResult(Node* root) {
    Node* pop = root->CreateChild("PopGameResult");
    pop->SetStretch();
    pop->sortingOrder = 9;
    pop->AddComponent<CanvasGroup>();
    // Takes taps as well as darkening the match, so that none reach the board or the screen-wide
    // roll area while the popup is open.
    MakeBox(pop, "Dim", {0, 0}, {0, 0}, Color(0.043f, 0.063f, 0.188f, 0.78f), true)->SetStretch();
    auto* res = pop->AddComponent<PopGameResultCtr>();
    // Must stay the same as the name RegisterMatchScene registers the smaller card under.
    res->rowTemplate = "Match/ResultCard";
    // In order of place, first to third, counted from index 0. The fourth seat of a full match has
    // no medal in this list.
    res->rankSprite = {Sprite::Load("Match/Medal1"), Sprite::Load("Match/Medal2"), Sprite::Load("Match/Medal3")};
    // Below the currency bar that the win shows at the top of the screen.
    Node* window = MakeSprite(pop, "Window", "UI/PanelNavy", {960, 1540}, {0, -40}, Color::White(), true, true);
    res->window = window;

    // The header: the outcome on a ribbon that turns red when the player lost.
    Node* header = MakeSprite(window, "Header", "UI/RoundedRect", {760, 124}, {0, 690}, res->headerColorWin, false, true);
    res->headerBGImg = header->GetComponent<Image>();
    Label* title = MakeText(header, "Title", res->headerDefaultText, 60, {720, 104}, {0, 2}, true);
    title->SetRichText(false);
    title->autoSize = true;
    title->minFontSize = 30;
    title->outlineColor = kNavy;
    title->outlineWidth = 5;
    res->headerText = title;
    Node* crown = MakeSprite(window, "Crown", "Match/Crown", {150, 120}, {0, 780});
    (void)crown;

    // The two views and their tabs.
    res->resultsTab = MakeButton(window, "ResultsTab", "RESULTS", res->tabOnColor, {300, 84}, {-160, 568});
    res->diceTab = MakeButton(window, "DiceTab", "DICE", res->tabOffColor, {300, 84}, {160, 568});
    // The tap handlers hold this reference instead of the bare pointer and test it on each tap, so
    // a tap that comes after the popup has gone does nothing.
    eng::Ref<PopGameResultCtr> ref(res);
    res->resultsTab->GetComponent<MatchTapArea>()->onTap = [ref] { if (ref) ref->ShowDiceView(false); };
    res->diceTab->GetComponent<MatchTapArea>()->onTap = [ref] { if (ref) ref->ShowDiceView(true); };

    Node* results = window->CreateChild("Results");
    // The results view and the dice view below have the same size and position, so switching tabs
    // swaps the content in place.
    results->SetSizeDelta({900, 1060});
    results->SetAnchoredPosition({0, -10});
    res->resultsView = results;
    // Where the rewards of a win would be: a word for the player who lost.
    Label* lossNote = MakeText(results, "LossNote", "Better luck next time!", 40, {760, 60}, {0, -290}, true);
    lossNote->outlineColor = kNavy;
    lossNote->outlineWidth = 3;
    res->disableItemsOnLose.push_back(lossNote->GetNode());
    // The winner's card is always present and stands outside the list, so its larger height does
    // not affect the spacing of the other rows.
    Node* first = results->CreateChild("Rank1");
    BuildResultCard(*first, true);
    first->SetAnchoredPosition({0, 420});
    res->rank1Card = first->GetComponent<TableRowResultCtr>();
    Node* list = results->CreateChild("List");
    // Room for the three other seats: 3 * 118 + 2 * 14 = 382 of the 400 units. Its top edge is at
    // 140 + 200 = 340, just under the first card, which ends at 420 - 75 = 345.
    list->SetSizeDelta({860, 400});
    list->SetAnchoredPosition({0, 140});
    auto* layout = list->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 14;
    layout->childAlignment = LayoutGroup::Alignment::UpperCenter;
    // The layout only positions the cards; if it controlled their size, the fixed 860 by 118 that
    // their inner parts are placed for would be lost.
    layout->childControlWidth = layout->childControlHeight = false;
    res->playerList = list;

    Node* rewards = results->CreateChild("Rewards");
    rewards->SetSizeDelta({880, 430});
    rewards->SetAnchoredPosition({0, -300});
    MakeBox(rewards, "Back", {880, 430}, {0, 0}, Color(0.04f, 0.06f, 0.16f, 0.55f));
    MakeText(rewards, "Title", "YOUR REWARDS", 36, {600, 50}, {0, 180}, true)->SetColor(kGold);
    // An empty holder for the reward icons of a win, between the panel's title and the level bar.
    Node* items = rewards->CreateChild("Items");
    items->SetSizeDelta({800, 180});
    items->SetAnchoredPosition({0, 55});
    res->rewardContainer = items;
    res->levelProgress = BuildLevelProgress(rewards, {0, -125});
    res->rewardsPanel = rewards;

    Node* dice = window->CreateChild("Dice");
    dice->SetSizeDelta({900, 1060});
    dice->SetAnchoredPosition({0, -10});
    res->diceView = dice;

    // No bonus game follows yet; the banner is there for when one does.
    Node* banner = MakeSprite(window, "BonusBanner", "Match/MessageBanner", {700, 120}, {0, -540}, Color::White(), false, true);
    MakeText(banner, "Text", "BONUS GAME!", 40, {520, 80}, {0, 4}, true)->outlineColor = kNavy;
    banner->SetActive(false);
    res->bonusGameBanner = banner;

    Node* fx = window->CreateChild("WinFX");
    fx->SetSizeDelta({10, 10});
    fx->SetAnchoredPosition({0, 690});
    auto* burst = fx->AddComponent<ParticleBurst>();
    burst->spriteName = "Match/Confetti";
    burst->burstCount = 40;
    burst->minSpeed = 300;
    burst->maxSpeed = 800;
    burst->gravity = 900;
    burst->startSize = 40;
    burst->endSize = 14;
    // Switched off once it is set up, so the confetti does not play before fxObject is turned on.
    // It starts from the header's height, y = 690.
    fx->SetActive(false);
    res->fxObject = fx;

    Node* row = window->CreateChild("PlayRow");
    row->SetSizeDelta({900, 150});
    row->SetAnchoredPosition({0, -670});
    Node* ok = MakeButton(row, "OKButton", "OK", kGreen, {420, 128}, {0, 0});
    ok->GetComponent<MatchTapArea>()->onTap = [ref] { if (ref) ref->ClickOK(); };
    // The row is stored rather than the button, so whatever is added beside OK is shown and hidden
    // along with it.
    res->playButtonRow = row;
    return res;
}

}  // namespace

void BuildLudoMatchScene(Node& root) {
    BuildMatchScene(root, [](Node& match) -> LudoGameManager* { return match.AddComponent<LudoGameManager>(); });
}

// Builds the complete match under root. addManager receives the "Match" node and must return a
// manager that is not null, since the seats are written into its fields right after the call. To
// run other rules on the same screen, return a class derived from LudoGameManager.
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
    // Looks the manager up at the moment of the tap instead of keeping a pointer from build time,
    // and a tap without a manager is ignored.
    screenTouch->AddComponent<MatchTapArea>()->onTap = [] {
        if (LudoGameManager::instance) LudoGameManager::instance->ScreenTouched();
    };

    Node* match = root.CreateChild("Match");
    auto* themes = match->AddComponent<LudoThemeManager>();
    (void)themes;
    LudoGameManager* gm = addManager(*match);
    // Adds a seat as its own child of the match node and gives it its colour. All four seats are
    // built whatever the player count is, so the manager's seat fields are set in every match.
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
    // The board gets the screen's background image too, the same one MatchBackgroundFit works on.
    board->bgImage = bg->GetComponent<Image>();
    // The slab under the board stays put when the board turns: its lower edge shows below it.
    Node* depth = MakeSprite(boardNode, "BoardDepth", "Board/BoardDepth", {kBoardSize, kBoardSize * 1112.f / 1080.f}, {0, 0});
    // With the pivot on the top edge, the slab lines up with the top of the board and all its
    // extra height hangs out below: 1112 - 1080 = 32 parts in 1080, about 3 percent of the board's
    // size.
    depth->SetPivot({0.5f, 1});
    depth->SetAnchoredPosition({0, kBoardSize / 2});
    Node* art = MakeBox(boardNode, "BoardImage", {kBoardSize, kBoardSize}, {0, 0}, Color::White());
    art->GetComponent<Image>()->SetSprite("Board/LudoBoard");
    board->boardImage = art->GetComponent<Image>();
    board->boardDepthImg = board->boardImage;
    Node* rot = boardNode->CreateChild("ReferenceRotator");
    rot->SetSizeDelta({kBoardSize, kBoardSize});
    board->referenceRotator = rot;
    // The cells, the snakes and ladders layer and the tokens get equal, centred holders, so a
    // position means the same in each. They are created in drawing order: tokens have to come last
    // to stand on top of the other two.
    Node* cells = boardNode->CreateChild("Cells");
    cells->SetSizeDelta({kBoardSize, kBoardSize});
    board->cellParent = cells;
    Node* snl = boardNode->CreateChild("SnL");
    snl->SetSizeDelta({kBoardSize, kBoardSize});
    board->snlParent = snl;
    Node* actors = boardNode->CreateChild("Tokens");
    actors->SetSizeDelta({kBoardSize, kBoardSize});
    board->actorsParent = actors;

    // Comes after the board so that the panels and selectors are drawn over it; the popup follows
    // for the same reason.
    BuildHud(&root, gm);
    gm->gameResultScreen = BuildResult(&root);
}

void RegisterMatchScene() {
    // The checks below keep a template that is already registered, so calling this function again
    // is harmless for them.
    match::RegisterMatchTemplates();
    if (!Templates::Has("Match/ResultCard")) Templates::Register("Match/ResultCard", [](Node& n) { BuildResultCard(n, false); });
    // The screen manager's own layer (the pause popup and the leave question open in it).
    if (!Templates::Has("KestruneBridge")) ui::RegisterUiTemplates();
    SceneManager::Register(KSConfig::scene_playLudo, [](Node& root) { BuildLudoMatchScene(root); });
}

// Settings for a Ludo match of four with bots: participants 1, 2 and 3 become AI with the values
// 0, 1 and 2 (i - 1). Participant 0 is not written and keeps what was set before. Call it before
// the match is built, as nothing here updates a running one.
void WriteFourSeatBotSetup() {
    LudoGameManager::playerCount = 4;
    CtrHome::gameMode = GameMode::Ludo;
    for (int i = 1; i <= 3; ++i) MatchProfileBridge::SetParticipant(i, {PlayerControl::AI, i - 1});
}

}  // namespace content
