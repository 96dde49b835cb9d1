/*
 * Builds the node trees of the match setup popups and of the row and button they repeat, and
 * registers the builders by name. The popup builders start from BuildShell, which adds the popup
 * component and the common frame, then add their own controls and store them in the component's
 * public fields. Changing content, such as names, pictures, rewards and friend rows, is left empty
 * or as a placeholder for the components to fill. Button handlers that act on a component hold a
 * Ref to it and test it at the tap, so a tap after the component is gone does nothing.
 */
#include "match/SetupTemplates.h"

#include <string>

#include "engine/core/Templates.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollView.h"
#include "match/GameStartLayoutBtn.h"
#include "match/MatchTapArea.h"
#include "match/MatchWidgets.h"
#include "match/PopFriends.h"
#include "match/PopGameStartCtr.h"
#include "match/PopNameEditScr.h"
#include "match/TableRowPlayerSelect.h"
#include "ui/Palette.h"

using namespace eng;

namespace match {

namespace {

using namespace Palette;
const Color kNavy = Color::Hex(0x1B2340);
const Color kCaption = Color::Hex(0xC9D3FF);  // light captions on the navy window
const Color kWindow = Color::Hex(0x232C52);
const Color kRow = Color::Hex(0x141A33);
// At an alpha of 0.72, a little over a quarter of the screen behind still shows through.
const Color kDim(0.043f, 0.063f, 0.188f, 0.72f);

// The shell every setup popup shares: a dimmed screen, the navy window, the ribbon with the header
// and a close button in the window's top right corner.
template <class T>
T* BuildShell(Node& root, Vec2 windowSize, Node** windowOut) {
    // T must offer the fields set here: canvasGroup, popupWindow, headerText and closeBtn. The
    // window is handed back through windowOut so that callers can place their controls in its
    // coordinates, with the origin at the centre.
    root.SetStretch();
    auto* cg = root.AddComponent<CanvasGroup>();
    auto* pop = root.AddComponent<T>();
    pop->canvasGroup = cg;
    MakeBox(&root, "Dim", {0, 0}, {0, 0}, kDim, true)->SetStretch();
    // An opaque window: nothing of the screen below shows through the choices.
    Node* window = MakeSprite(&root, "Window", "UI/RoundedRect", windowSize, {0, 0}, kWindow, true, true);
    window->SetLocalScale(0.8f);
    pop->popupWindow = window;
    // Centred 40 below the window's top edge and 150 high, the ribbon sticks out 35 above it: for
    // a height of 1400 it spans 585 to 735, with the edge at 700.
    Node* ribbon = MakeSprite(window, "Ribbon", "Match/MessageBanner", {windowSize.x - 140, 150},
                              {0, windowSize.y / 2 - 40}, Color::White(), false, true);
    // The text starts empty and is set by the popup. The header is 380 narrower than the window,
    // which keeps it clear of the close button: at a width of 1010 it ends at x 315 and the button
    // begins at 417.
    Label* header = MakeText(ribbon, "Header", "", 46, {windowSize.x - 380, 90}, {0, 6}, true);
    header->autoSize = true;
    header->minFontSize = 26;
    header->outlineColor = kNavy;
    header->outlineWidth = 3;
    pop->headerText = header;
    Node* close = MakeButton(window, "CloseButton", "X", kRed, {96, 96}, {windowSize.x / 2 - 40, windowSize.y / 2 - 40});
    Ref<T> ref(pop);
    close->GetComponent<MatchTapArea>()->onTap = [ref] { if (ref) ref->Close(); };
    pop->closeBtn = close;
    *windowOut = window;
    return pop;
}

// Returns the label so that a caller can restyle it, as the seat subtitle does when it turns bold
// off.
Label* Caption(Node* parent, const std::string& name, const std::string& text, Vec2 pos, float width = 800) {
    Label* l = MakeText(parent, name, text, 32, {width, 46}, pos, true);
    l->SetColor(kCaption);
    return l;
}

// Makes the tile and its tap area but gives it no action; BuildGameStartPopup sets onTap, since
// only it has the popup's Ref. The sequence field keeps the seat index, the same number the tap
// passes to EditParticipant.
GameStartLayoutBtn* BuildSeatTile(Node* parent, int seat, Vec2 pos) {
    const Vec2 size{224, 290};
    Node* tile = MakeSprite(parent, "Seat" + std::to_string(seat), "UI/RoundedRect", size, pos, Color::White(), true, true);
    auto* btn = tile->AddComponent<GameStartLayoutBtn>();
    btn->sequence = seat;
    btn->background = tile->GetComponent<Image>();
    btn->button = tile->AddComponent<MatchTapArea>();
    btn->iconBack = MakeSprite(tile, "AvatarBack", "UI/Circle", {164, 164}, {0, 42}, Color::Hex(0xF7F4EE));
    btn->icon = MakeSprite(tile, "Icon", "Avatars/Avatar0", {150, 150}, {0, 42})->GetComponent<Image>();
    Node* plate = MakeSprite(tile, "NamePlate", "UI/RoundedRect", {204, 70}, {0, -96}, kNavy, false, true);
    btn->namePlate = plate;
    Label* name = MakeText(plate, "Name", "", 28, {192, 62}, {0, 0}, true);
    // A long name stays on one line and shrinks from 28 to no less than 16. With rich text off,
    // markup characters in a name appear as typed.
    name->autoSize = true;
    name->minFontSize = 16;
    name->SetWrap(false);
    name->SetRichText(false);
    btn->nameText = name;
    return btn;
}

// The SinglePlayerPlayConfirm popup.
void BuildGameStartPopup(Node& root) {
    Node* w = nullptr;
    auto* pop = BuildShell<PopGameStartCtr>(root, {1010, 1400}, &w);
    // The palette has to be set before the controls below, because the count buttons copy colDull
    // and the colour faces copy the four seat colours as they are made.
    pop->colRed = kRed;
    pop->colBlue = Color::Hex(0x1E88E5);
    pop->colYellow = Color::Hex(0xFDD835);
    pop->colGreen = kGreen;
    pop->colDull = Color::Hex(0x596079);
    Ref<PopGameStartCtr> ref(pop);

    Caption(w, "PlayersCaption", "PLAYERS", {0, 538});
    // Made before the count buttons so that it lies behind them. It is 196 by 130 against their
    // 170 by 110, so the chosen button gets a gold rim 13 wide at the sides and 10 above and
    // below.
    Node* countSel = MakeSprite(w, "PlayerSelector", "UI/RoundedRect", {196, 130}, {0, 440}, kGold, false, true);
    pop->playerSelector = countSel;
    for (int i = 0; i < 3; ++i) {
        // Slots 0, 1 and 2 stand for 2, 3 and 4 players, at x -220, 0 and 220. The handler
        // captures the count by value, so it doesn't depend on the loop variable.
        const int count = i + 2;
        Node* b = MakeButton(w, "Count" + std::to_string(count), std::to_string(count), pop->colDull, {170, 110},
                             {-220.f + 220.f * static_cast<float>(i), 440});
        b->GetComponent<MatchTapArea>()->onTap = [ref, count] { if (ref) ref->SetPlayerCount(count); };
        pop->playerSelBtn[static_cast<size_t>(i)] = b->GetComponent<Image>();
    }
    countSel->SetActive(false);

    Caption(w, "ColorCaption", "YOUR COLOUR", {0, 345});
    Node* colSel = MakeSprite(w, "ColorSelector", "UI/Circle", {136, 136}, {0, 265}, kGold);
    pop->colorSelector = colSel;
    colSel->SetActive(false);
    // Each slot points at one of the popup's own Ref fields, so the loop can fill four separately
    // named members. The order is the turn order used for seat colours.
    struct ColourButton { const char* name; Color colour; Ref<Node>* slot; };
    const ColourButton colours[4] = {{"Red", pop->colRed, &pop->colSelBtnRed}, {"Blue", pop->colBlue, &pop->colSelBtnBlue},
                                     {"Yellow", pop->colYellow, &pop->colSelBtnYellow}, {"Green", pop->colGreen, &pop->colSelBtnGreen}};
    for (int i = 0; i < 4; ++i) {
        const std::string name = colours[i].name;
        // The white circle takes the tap and is the node kept in the slot; the coloured face on
        // top is 16 smaller, leaving a white rim of 8. The name goes to SetPlayerColor as text, so
        // renaming an entry changes what that method receives.
        Node* ring = MakeSprite(w, "Color" + name, "UI/Circle", {112, 112}, {-270.f + 180.f * static_cast<float>(i), 265},
                                Color::White(), true);
        MakeSprite(ring, "Face", "UI/Circle", {96, 96}, {0, 0}, colours[i].colour);
        ring->AddComponent<MatchTapArea>()->onTap = [ref, name] { if (ref) ref->SetPlayerColor(name); };
        *colours[i].slot = ring;
    }

    Node* seats = w->CreateChild("Seats");
    seats->SetSizeDelta({960, 300});
    seats->SetAnchoredPosition({0, 45});
    // Tiles sit at x -357, -119, 119 and 357. A step of 238 with tiles 224 wide leaves gaps of 14,
    // and the row ends at 469, inside the 480 half width of its parent.
    for (int i = 0; i < 4; ++i) {
        GameStartLayoutBtn* tile = BuildSeatTile(seats, i, {-357.f + 238.f * static_cast<float>(i), 0});
        tile->button->onTap = [ref, seat = i] { if (ref) ref->EditParticipant(seat); };
        pop->playerTile[static_cast<size_t>(i)] = tile;
    }
    Label* subtitle = Caption(w, "Subtitle", "Tap a seat to choose a friend", {0, -150});
    subtitle->SetBold(false);
    pop->layoutSubtitleText = subtitle->GetNode();

    Caption(w, "RewardsCaption", "WIN REWARDS", {0, -218});
    // Left empty here for the popup to fill with reward items. Centred alignment keeps the row
    // balanced for different item counts, and the 1.3 scale enlarges the 560 by 100 area to 728 by
    // 130.
    Node* rewards = w->CreateChild("Rewards");
    rewards->SetSizeDelta({560, 100});
    rewards->SetAnchoredPosition({0, -310});
    rewards->SetLocalScale(1.3f);
    auto* row = rewards->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 24;
    row->childAlignment = LayoutGroup::Alignment::MiddleCenter;
    pop->rewardsContainer = rewards;

    Node* friends = MakeButton(w, "FriendsButton", "FRIENDS", kIndigo, {360, 110}, {0, -455});
    // Needs no Ref, because it goes through the screen manager and touches nothing of this popup.
    friends->GetComponent<MatchTapArea>()->onTap = [] {
        if (UIManager* ui = UIManager::Instance()) ui->OpenScreen(UIManager::Screen::FRIENDS, -1);
    };
    pop->friendScreenBtn = friends;
    Node* play = MakeButton(w, "PlayButton", "PLAY", kGreen, {560, 150}, {0, -592});
    // Relies on MakeButton naming its caption child "Label"; the row's action button below does
    // the same.
    if (Label* l = play->Find("Label")->GetComponent<Label>()) l->SetFontSize(60);
    play->GetComponent<MatchTapArea>()->onTap = [ref] { if (ref) ref->ClickOK(); };
    pop->confirmBtn = play;
    pop->primaryButton = play;
}

// One line of the friends table, built with placeholders. From left to right it holds the avatar,
// the name, wins above losses with their W and L captions, and the action button.
void BuildPlayerRow(Node& root) {
    root.SetSizeDelta({860, 150});
    auto* bg = root.AddComponent<Image>("UI/RoundedRect");
    bg->SetType(Image::Type::Sliced);
    bg->SetColor(kRow);
    auto* row = root.AddComponent<TableRowPlayerSelect>();
    MakeSprite(&root, "AvatarBack", "UI/Circle", {118, 118}, {-355, 0}, Color::Hex(0xF7F4EE));
    row->icon = MakeSprite(&root, "Icon", "Avatars/Avatar0", {108, 108}, {-355, 0})->GetComponent<Image>();
    Label* name = MakeText(&root, "Name", "", 34, {360, 130}, {-95, 0}, true);
    name->SetAlignment(Label::Align::MiddleLeft);
    name->autoSize = true;
    name->minFontSize = 20;
    row->nameText = name;
    Label* wins = MakeText(&root, "Wins", "", 28, {90, 40}, {150, 22}, true);
    wins->SetColor(Color::Hex(0x7CF29A));
    row->winText = wins;
    Label* losses = MakeText(&root, "Losses", "", 28, {90, 40}, {150, -22}, true);
    losses->SetColor(Color::Hex(0xFF8A80));
    row->lossText = losses;
    Label* w = MakeText(&root, "WinsCaption", "W", 22, {30, 40}, {95, 22}, true);
    w->SetColor(kCaption);
    Label* l = MakeText(&root, "LossesCaption", "L", 22, {30, 40}, {95, -22}, true);
    l->SetColor(kCaption);
    Node* action = MakeButton(&root, "Action", "Edit", kGreen, {190, 96}, {315, 0});
    Label* actionText = action->Find("Label")->GetComponent<Label>();
    actionText->SetFontSize(32);
    actionText->SetWrap(false);
    actionText->autoSize = true;
    actionText->minFontSize = 20;
    row->actionText = actionText;
    auto* tap = action->GetComponent<MatchTapArea>();
    row->selectorButton = tap;
    Ref<TableRowPlayerSelect> ref(row);
    // friendID and onSelect are read at the tap, not now, so they can be set or changed after the
    // row is built. A row without onSelect ignores taps.
    tap->onTap = [ref] { if (ref && ref->onSelect) ref->onSelect(ref->friendID); };
}

void BuildFriendsPopup(Node& root) {
    Node* w = nullptr;
    auto* pop = BuildShell<PopFriends>(root, {960, 1420}, &w);
    Node* view = w->CreateChild("Table");
    // Six whole rows (150 px and 14 between): a row is never cut by the table's lower edge at rest.
    view->SetSizeDelta({880, 970});
    view->SetAnchoredPosition({0, 40});
    auto* scroll = view->AddComponent<ScrollView>();
    Node* content = view->CreateChild("Content");
    // Anchors and pivot at the top centre make the list grow downwards from the table's upper
    // edge. Its height starts at 0 and follows the rows through the PreferredSize fit below.
    content->SetAnchors({0.5f, 1}, {0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({860, 0});
    auto* column = content->AddComponent<VerticalLayoutGroup>();
    column->spacing = 14;
    column->childAlignment = LayoutGroup::Alignment::UpperCenter;
    column->verticalFit = LayoutGroup::FitMode::PreferredSize;
    scroll->content = content;
    scroll->horizontal = false;
    pop->tableCtr = content;
    Ref<PopFriends> ref(pop);
    Node* add = MakeButton(w, "AddFriendButton", "ADD FRIEND", kGreen, {480, 130}, {0, -600});
    add->GetComponent<MatchTapArea>()->onTap = [ref] { if (ref) ref->AddFriend(); };
    pop->confirmBtn = add;
}

// PopNameEditScr finds the children by the names "Selected" and "Picture" and sets onTap on the
// root's tap area, so these names and that component must stay. The ring is wider than the button,
// 176 against 150, so it shows around the edge once SelectIcon turns it on.
void BuildAvatarButton(Node& root) {
    root.SetSizeDelta({150, 150});
    auto* hit = root.AddComponent<Image>("UI/Circle");
    hit->SetColor(Color::Hex(0xF7F4EE));
    root.AddComponent<MatchTapArea>();
    Node* ring = MakeSprite(&root, "Selected", "Tokens/Highlight", {176, 176}, {0, 0}, kGold);
    ring->SetActive(false);
    MakeSprite(&root, "Picture", "Avatars/Avatar0", {136, 136}, {0, 0});
}

void BuildNameEditPopup(Node& root) {
    Node* w = nullptr;
    auto* pop = BuildShell<PopNameEditScr>(root, {940, 1120}, &w);
    Caption(w, "NameCaption", "NAME", {0, 380});
    Node* box = MakeSprite(w, "NameInput", "UI/RoundedRect", {720, 120}, {0, 290}, Color::White(), true, true);
    auto* input = box->AddComponent<InputField>();
    // Sets the upper limit only; the minimum length is checked in PopNameEditScr::ClickOK.
    input->characterLimit = 16;
    Label* text = MakeText(box, "Text", "", 46, {660, 100}, {0, 0}, true);
    text->SetColor(kNavy);
    text->SetWrap(false);
    input->textComponent = text;
    Label* hint = MakeText(box, "Placeholder", "Enter a name", 40, {660, 100}, {0, 0});
    hint->SetColor(Color::Hex(0x5A6077));
    input->placeholder = hint->GetNode();
    pop->nameInput = input;
    Caption(w, "AvatarCaption", "AVATAR", {0, 175});
    Node* grid = w->CreateChild("Avatars");
    // Fits four columns and two rows exactly: 4 * 150 + 3 * 30 = 690 wide and 2 * 150 + 30 = 330
    // high. More than eight avatars need a third row and therefore a taller area.
    grid->SetSizeDelta({690, 330});
    grid->SetAnchoredPosition({0, -20});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {150, 150};
    g->spacing = {30, 30};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 4;
    g->childAlignment = LayoutGroup::Alignment::MiddleCenter;
    pop->avatarContainer = grid;
    Ref<PopNameEditScr> ref(pop);
    Node* ok = MakeButton(w, "SaveButton", "SAVE", kGreen, {480, 140}, {0, -400});
    ok->GetComponent<MatchTapArea>()->onTap = [ref] { if (ref) ref->ClickOK(); };
    pop->confirmBtn = ok;
}

}  // namespace

// Has to run before the first of these popups is opened. The names are lookup keys:
// "Button/Avatar", for one, must equal PopNameEditScr's avatarTemplate, so a rename has to be made
// in both places.
void RegisterSetupTemplates() {
    Templates::Register("Popup/GameStart", BuildGameStartPopup);
    Templates::Register("Popup/Friends", BuildFriendsPopup);
    Templates::Register("Row/PlayerSelect", BuildPlayerRow);
    Templates::Register("Popup/NameEdit", BuildNameEditPopup);
    Templates::Register("Button/Avatar", BuildAvatarButton);
}

}  // namespace match
