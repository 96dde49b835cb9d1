/*
 * Builds the node trees of the UI kit in code and registers each builder under a template name. A
 * builder is handed a root node, puts the controller component on it, creates the children and
 * stores them in the controller's fields, which is how the controllers reach their parts. Four
 * popups share one shell, and the bridge builder calls the mini dialog, toast and currency bar
 * builders for its own copies. The order in which children are created matters, because it sets
 * what lies in front. Click handlers capture a Ref to the controller and test it before they call.
 */
#include "ui/UiTemplates.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Templates.h"
#include "engine/platform/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "profile/Collectable.h"
#include "ui/AttentionBadgeCtr.h"
#include "ui/CollectionAnimCtr.h"
#include "ui/DataSyncIndicator.h"
#include "ui/FloaterText.h"
#include "ui/HUDCurrency.h"
#include "ui/HUDMenuCtr.h"
#include "ui/KSButton.h"
#include "ui/KestruneBridgeCtr.h"
#include "ui/MiniDialog.h"
#include "ui/Palette.h"
#include "ui/PopConnectivityErr.h"
#include "ui/PopLowResource.h"
#include "ui/PopNarration.h"
#include "ui/PopupBase.h"
#include "ui/RewIconCtr.h"
#include "ui/RewardContainer.h"
#include "ui/RewardsClaimScreenCtr.h"
#include "ui/ToastMessageCtr.h"

namespace ui {

using namespace eng;

namespace {

// The look: the game's palette, and the kit's own text and tile colours.
using namespace Palette;
const Color kInk = Color::Hex(0x2B2F4A);
const Color kInkSoft = Color::Hex(0x5A5F7D);
const Color kTile = Color::Hex(0xE7ECFB);

// Leaves the anchors at the node's defaults; the positions passed by the callers are offsets from
// the parent's centre.
Node* Box(Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node* n = parent->CreateChild(name);
    n->SetAnchoredPosition(pos);
    n->SetSizeDelta(size);
    return n;
}

// The four numbers are insets from the parent's edges. Negative ones push the node outwards: the
// reward tile's Highlight uses -6 on each side, so on a 200 x 200 tile it measures 212 x 212.
Node* Stretch(Node* parent, const std::string& name, float l = 0, float b = 0, float r = 0, float t = 0) {
    Node* n = parent->CreateChild(name);
    n->SetStretch(l, b, r, t);
    return n;
}

// Anchored to the parent's top (y is the distance below the top edge to the node's centre).
Node* TopBox(Node* parent, const std::string& name, float x, float yFromTop, Vec2 size) {
    Node* n = parent->CreateChild(name);
    n->SetAnchors({0.5f, 1}, {0.5f, 1});
    // Positions grow upwards, so the distance is negated. The popup ribbon passes 6 with a height
    // of 124: its centre lies 6 below the window's top edge and 56 of its height stands out above
    // it.
    n->SetAnchoredPosition({x, -yFromTop});
    n->SetSizeDelta(size);
    return n;
}

// Returns the image so that callers can go on configuring it, mostly to clear raycastTarget on
// pictures that must not take a touch meant for something behind them.
Image* Img(Node* n, const std::string& sprite, Color c = Color::White(), bool sliced = false) {
    auto* img = n->AddComponent<Image>(sprite);
    img->SetColor(c);
    if (sliced) img->SetType(Image::Type::Sliced);
    return img;
}

Label* Text(Node* parent, const std::string& name, const std::string& text, float size, Color c, bool bold, Vec2 pos,
            Vec2 box, Label::Align align = Label::Align::MiddleCenter) {
    Node* n = Box(parent, name, pos, box);
    auto* l = n->AddComponent<Label>(text, size);
    l->SetColor(c);
    l->SetBold(bold);
    l->SetAlignment(align);
    return l;
}

// A pill button: bright face, darker edge, white bold caption.
Node* Pill(Node* parent, const std::string& name, const std::string& caption, Color face, Vec2 pos, Vec2 size,
           Label** captionOut = nullptr, float fontSize = 44) {
    // Only the look is made here. The returned node has no Button component, so the caller has to
    // add one together with its handler.
    Node* n = Box(parent, name, pos, size);
    Img(n, "UI/Button", face, true);
    // The bottom inset is 10 larger than the top one, which lifts the caption's centre 5 above the
    // middle of the pill.
    Node* cap = Stretch(n, "Caption", 16, 14, 16, 4);
    auto* l = cap->AddComponent<Label>(caption, fontSize);
    l->SetBold(true);
    // The face's own dark edge shade around the white caption: it stays legible on every face
    // colour (the bright green and red faces alone give white text less than 4.5 : 1).
    l->outlineColor = Palette::EdgeShade(face);
    l->outlineWidth = 3;
    if (captionOut) *captionOut = l;
    return n;
}

Node* RoundIconButton(Node* parent, const std::string& name, const std::string& icon, Color face, Vec2 pos, float size) {
    Node* n = Box(parent, name, pos, {size, size});
    Img(n, "UI/Circle", face);
    // An inset of 26% on each side leaves the icon 48% of the circle, about 46 units for a size of
    // 96.
    Node* ic = Stretch(n, "Icon", size * 0.26f, size * 0.26f, size * 0.26f, size * 0.26f);
    // The icon does not take touches, so a press on it lands on the circle, whose node carries the
    // button.
    Img(ic, icon)->raycastTarget = false;
    return n;
}

std::string IconSprite(Collectable::Type t) {
    const std::string own = "Icons/" + Collectable::TypeName(t);
    // A picture named after the type wins whenever an asset for it resolves as .svg or .png; the
    // number ranges below are only the fallback.
    if (!Assets::Resolve("Sprites/" + own, {".svg", ".png"}).empty()) return own;
    const int v = static_cast<int>(t);
    // The bounds are tested from the highest down and the first match returns, so their order
    // matters. A value of 7000 fails 13000 and 10000 and gets the dice picture; 3500 gets the
    // token, 3499 the board, and 499 falls through to the plain item.
    if (v >= 13000) return "Icons/Board";
    if (v >= 10000) return "Icons/Background";
    if (v >= 6500) return "Icons/Dice";
    if (v >= 3500) return "Icons/Token";
    if (v >= 500) return "Icons/Board";
    return "Icons/Item";
}

void BuildIcon(Node& root, Collectable::Type t) {
    root.SetSizeDelta({100, 100});
    auto* icon = root.AddComponent<RewIconCtr>();
    icon->type = t;
    Node* pic = Stretch(&root, "Picture");
    auto* img = Img(pic, IconSprite(t));
    img->SetPreserveAspect(true);
    img->raycastTarget = false;
    icon->RewardNode = img;
}

// Reward tile: state backgrounds, highlight frame, icon, title and count.
void BuildRewardContainer(Node& root, bool small) {
    // The edge length of the square tile; the offsets of the title, count and tag are worked out
    // from it, so both sizes share one layout.
    const float s = small ? 100.f : 200.f;
    root.SetSizeDelta({s, s});
    auto* cg = root.AddComponent<CanvasGroup>();
    auto* rc = root.AddComponent<RewardContainer>();
    rc->sizeType = small ? RewardContainer::SizeType::Small : RewardContainer::SizeType::Normal;
    rc->baseCanvasGroup = cg;
    // Everything drawn hangs below this inner node. Moving or scaling it leaves the outer rect,
    // which a grid or the toast positions, as it is.
    Node* moving = Stretch(&root, "Root");
    rc->rootNode = moving;
    // The four backgrounds fill the same rect and all stay active here; the builder does not
    // choose between them.
    auto bg = [&](const char* name, Color c) {
        Node* n = Stretch(moving, name);
        Img(n, "Kit/Tile", c, true)->raycastTarget = false;
        return n;
    };
    rc->BGEnabled = bg("BGEnabled", kTile);
    rc->BGDisabled = bg("BGDisabled", Color::Hex(0xC9CCD6));
    rc->BGSpecialEnabled = bg("BGSpecial", Color::Hex(0xFFE7A3));
    rc->BGRequirement = bg("BGRequirement", Color::Hex(0xF1F3F9));
    Node* hl = Stretch(moving, "Highlight", -6, -6, -6, -6);
    Img(hl, "Kit/Frame", kGold, true)->raycastTarget = false;
    hl->SetActive(false);
    rc->BGHighlighted = hl;
    // Item icons are built at 100 x 100; the reward area is that size, scaled on a small tile so the
    // icon fits between the tile's top and the count.
    Node* iconArea = Box(moving, "Reward", {0, small ? 13.f : 10.f}, {100, 100});
    // On the small tile the icon shrinks to 62 units around y = 13 and spans -18 to 44. The tile's
    // top is at 50 and the count's box ends at -25, so it clears both.
    iconArea->SetLocalScale(small ? 0.62f : 1.f);
    rc->ContainerReward = iconArea;
    Label* title = Text(moving, "Title", "", 24, kInkSoft, true, {0, s / 2 - 22}, {s - 12, 34});
    title->autoSize = true;
    title->minFontSize = 14;
    // The small tile has no room for a title. The label is still created and only switched off, so
    // titleText is set for both sizes.
    title->GetNode()->SetActive(!small);
    rc->titleText = title;
    Label* count = Text(moving, "Count", "", small ? 20.f : 36.f, kInk, true, {0, -s / 2 + (small ? 14.f : 28.f)},
                        {s - 8, small ? 22.f : 48.f});
    count->autoSize = true;
    count->minFontSize = 14;
    rc->countText = count;
    // The tag overhangs the tile's corner by 5 on the right and 3 at the top at either size. For
    // the 200 tile its centre is {70, 86} and it is 70 x 34, reaching 105 and 103 against an edge
    // of 100.
    Node* tag = Box(moving, "SpecialTag", {s / 2 - 30, s / 2 - 14}, {70, 34});
    Img(tag, "UI/RoundedRect", kRed, true);
    rc->specialTagText = Text(tag, "Text", "", 20, Color::White(), true, {0, 0}, {70, 34});
    tag->SetActive(false);
    rc->ContainerSpecialTag = tag;
}

// How a popup offers closing: a round X in the window's corner, or a captioned button beside OK.
enum class CloseStyle { CornerX, Button };

// The shell every popup shares: dim backdrop, window panel, header, body, OK and close buttons.
template <class Ctr>
Ctr* BuildPopupShell(Node& root, Vec2 windowSize, const std::string& okText, Color okColour,
                     CloseStyle closeStyle = CloseStyle::CornerX, const std::string& closeText = "CANCEL") {
    // Ctr must derive from PopupBase, as the Ref further down is made from it. The shell fills the
    // fields for the window, header, body and both buttons, so a popup's own builder can restyle
    // or rewire them afterwards.
    root.SetStretch();
    auto* cg = root.AddComponent<CanvasGroup>();
    auto* popup = root.AddComponent<Ctr>();
    popup->canvasGroup = cg;
    Node* dim = Stretch(&root, "Dim");
    Img(dim, "UI/White", Color(0.043f, 0.063f, 0.188f, 0.72f));
    Node* window = Box(&root, "Window", {0, 0}, windowSize);
    // The sizes below are in the window's unscaled units: a width of 880 measures 704 while this
    // scale holds.
    window->SetLocalScale(0.8f);
    Img(window, "UI/Panel", Color::White(), true);
    popup->popupWindow = window;
    // Header ribbon across the window's top edge.
    Node* ribbon = TopBox(window, "Ribbon", 0, 6, {windowSize.x * 0.78f, 124});
    Img(ribbon, "Kit/Ribbon", kIndigo, true);
    Label* header = Text(ribbon, "Header", "", 46, Color::White(), true, {0, 8}, {windowSize.x * 0.7f, 80});
    // With wrapping off, a long header stays on one line and shrinks from 46 down to 26 instead of
    // running into a second line of the ribbon.
    header->autoSize = true;
    header->minFontSize = 26;
    header->SetWrap(false);
    popup->headerText = header;
    // In an 880 x 640 window the body is 760 x 310 and spans y from 165 to -145. The button row
    // starts at -155 and the ribbon ends at 252, so text inside its box touches neither.
    Label* body = Text(window, "Body", "", 36, kInk, false, {0, 10}, {windowSize.x - 120, windowSize.y - 330});
    body->lineSpacing = 1.15f;
    popup->bodyText = body;
    Ref<PopupBase> ref(popup);
    // The buttons sit in a centred row: OK alone, or the close button on its left when it shows.
    Node* row = Box(window, "Buttons", {0, -windowSize.y / 2 + 100}, {windowSize.x - 80, 130});
    // The layout places the pills, so the {0, 0} they are given has no weight. Two buttons need
    // 330 + 40 + 330 = 700 of the 800 units in an 880 window's row.
    auto* rowLayout = row->AddComponent<HorizontalLayoutGroup>();
    rowLayout->spacing = 40;
    rowLayout->childAlignment = LayoutGroup::Alignment::MiddleCenter;
    Node* close = nullptr;
    // Created before OK, which makes it the first child of the row and puts it on the left. The
    // corner X is made later, in the window itself, and leaves closeBtnText unset.
    if (closeStyle == CloseStyle::Button) {
        Label* closeLabel = nullptr;
        close = Pill(row, "Close", closeText, kOrange, {0, 0}, {330, 124}, &closeLabel);
        popup->closeBtnText = closeLabel;
    }
    Label* okLabel = nullptr;
    Node* ok = Pill(row, "OK", okText, okColour, {0, 0}, {closeStyle == CloseStyle::Button ? 330.f : 400.f, 124},
                    &okLabel);
    popup->confirmBtn = ok;
    popup->confirmBtnText = okLabel;
    ok->AddComponent<Button>()->onClick.Add(ListenerKey(popup, "ok"), [ref] { if (ref) ref->ClickOK(); });
    // The X is placed from the window's corner: in an 880 x 640 window its centre is {400, 280},
    // and at 96 across it stands 8 beyond the top and right edges.
    if (closeStyle == CloseStyle::CornerX)
        close = RoundIconButton(window, "Close", "UI/Close", kRed, {windowSize.x / 2 - 40, windowSize.y / 2 - 40}, 96);
    close->AddComponent<Button>()->onClick.Add(ListenerKey(popup, "close"), [ref] { if (ref) ref->Close(); });
    // Set for both close styles; the builders below rely on it to rewire or hide the button.
    popup->closeBtn = close;
    return popup;
}

// Message (OK only) and confirmation (close button and OK side by side).
void BuildGenericPopup(Node& root) {
    BuildPopupShell<PopupBase>(root, {880, 640}, "OK", kGreen, CloseStyle::Button, "CANCEL");
}

void BuildLowResourcePopup(Node& root) { BuildPopupShell<PopLowResource>(root, {880, 640}, "OK", kGreen); }

// No connection: "RETRY" beside "QUIT"; closing quits the game, so there is no corner X.
void BuildNoInternetPopup(Node& root) {
    auto* popup = BuildPopupShell<PopConnectivityErr>(root, {880, 640}, "RETRY", kGreen, CloseStyle::Button, "QUIT");
    popup->SetHeader("NO INTERNET");
    Ref<PopConnectivityErr> ref(popup);
    if (Node* close = popup->closeBtn.Get()) {
        auto* button = close->GetComponent<Button>();
        // The shell has already bound this button to Close. That handler is removed first, so that
        // a click on "QUIT" runs ClickClose alone.
        button->onClick.Clear();
        button->onClick.Add(ListenerKey(popup, "quit"), [ref] { if (ref) ref->ClickClose(); });
    }
}

void BuildRewardPopup(Node& root) {
    auto* popup = BuildPopupShell<RewardsClaimScreenCtr>(root, {920, 820}, "COLLECT", kGreen);
    Node* window = popup->popupWindow.Get();
    // A warm glow behind the rewards.
    Node* glow = Box(window, "Glow", {0, 40}, {760, 520});
    Img(glow, "UI/Glow", kGold.WithAlpha(0.55f))->raycastTarget = false;
    // Created last, the glow is moved to second place, right after the Ribbon, so that it lies
    // behind the buttons and the grid. The index counts on the shell creating the Ribbon as the
    // window's first child.
    glow->SetSiblingIndex(1);
    // The reward grid takes the area of the body text. The label is hidden, not removed, so
    // bodyText still points at it.
    if (Label* body = popup->bodyText.Get()) body->GetNode()->SetActive(false);
    Node* grid = Box(window, "Rewards", {0, 30}, {820, 460});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    // The cell equals the normal reward tile. Three tiles and two gaps take 648 of the 820 units
    // across, while a fourth would need 872; two rows take 424 of the 460 units in height.
    g->cellSize = {200, 200};
    g->spacing = {24, 24};
    g->childAlignment = LayoutGroup::Alignment::MiddleCenter;
    popup->rewardContainerGO = grid;
    popup->contentGrid = g;
    // Collecting refreshes the counters: it closes rather than only confirming.
    Ref<RewardsClaimScreenCtr> ref(popup);
    if (Node* ok = popup->confirmBtn.Get())
        ok->GetComponent<Button>()->onClick.Add(ListenerKey(popup, "ok"), [ref] { if (ref) ref->Close(); });
    // The shell's default style has made a corner X. It is only hidden, so closeBtn stays set and
    // "COLLECT" is the button left showing.
    if (Node* close = popup->closeBtn.Get()) close->SetActive(false);
}

void BuildNarrationPopup(Node& root) {
    // Does without the popup shell, because there is no window with a button row. The controller's
    // fields are filled by hand instead: the tap area serves as confirmBtn and the Skip button as
    // closeBtn.
    root.SetStretch();
    auto* cg = root.AddComponent<CanvasGroup>();
    auto* pop = root.AddComponent<PopNarration>();
    pop->canvasGroup = cg;
    pop->dialogBGSprites[0] = "Kit/DialogPink";
    pop->dialogBGSprites[1] = "Kit/DialogBlue";
    Node* shade = Stretch(&root, "Shade");
    Img(shade, "Kit/ShadeBottom", Color(1, 1, 1, 0.9f));
    // The whole screen advances the conversation.
    Node* tap = Stretch(&root, "TapArea");
    // At an alpha of 0.01 the picture is practically invisible and is there to receive touches.
    // The same is done for the mini dialog's background and the bridge's touch layers.
    Img(tap, "UI/White", Color(0, 0, 0, 0.01f));
    Ref<PopNarration> ref(pop);
    tap->AddComponent<Button>()->onClick.Add(ListenerKey(pop, "ok"), [ref] { if (ref) ref->ClickOK(); });
    // The button covers the whole screen, so the usual tint and shrinking on a press would show
    // across all of it. Both are turned off.
    tap->GetComponent<Button>()->tint = false;
    tap->GetComponent<Button>()->pressedScale = 1;
    pop->confirmBtn = tap;
    Node* box = root.CreateChild("Dialog");
    box->SetAnchors({0.5f, 0}, {0.5f, 0});
    // With the pivot on the bottom edge, scaling leaves that edge 90 above the screen's bottom. At
    // 0.9 the box is 360 high and reaches up to 450.
    box->SetPivot({0.5f, 0});
    box->SetAnchoredPosition({0, 90});
    box->SetSizeDelta({1010, 400});
    box->SetLocalScale(0.9f);
    pop->dialogBG = Img(box, "Kit/DialogBlue", Color::White(), true);
    // Taps on the dialog box pass through to the TapArea behind it, so they advance the
    // conversation too.
    pop->dialogBG->raycastTarget = false;
    pop->popupWindow = box;
    // The portrait stands on the box's upper edge: it spans y from 165 to 495 while the box ends
    // at 200, an overlap of 35.
    Node* portrait = Box(box, "Speaker", {-330, 330}, {330, 330});
    pop->speakerImage = Img(portrait, "Kit/Speaker");
    pop->speakerImage->SetPreserveAspect(true);
    pop->speakerImage->raycastTarget = false;
    Node* plate = Box(box, "NamePlate", {40, 200}, {360, 84});
    Img(plate, "UI/Button", kOrange, true)->raycastTarget = false;
    pop->speakerName = Text(plate, "Name", "", 38, Color::White(), true, {0, 4}, {330, 70});
    Label* body = Text(box, "Text", "", 40, kInk, false, {0, -20}, {900, 250}, Label::Align::UpperLeft);
    body->lineSpacing = 1.15f;
    pop->bodyText = body;
    Text(box, "Hint", "Tap to continue", 26, kInkSoft, true, {330, -160}, {300, 40}, Label::Align::MiddleRight);
    Node* timer = Box(box, "Timer", {450, 150}, {70, 70});
    auto* timerImg = Img(timer, "UI/Circle", kGreen);
    // A radial fill lets part of the circle be shown as a share of the time. It stays hidden until
    // something activates it.
    timerImg->SetType(Image::Type::Filled);
    timerImg->SetFillMethod(Image::FillMethod::Radial360);
    timerImg->fillOrigin = 2;
    timerImg->raycastTarget = false;
    timer->SetActive(false);
    pop->timerImage = timerImg;
    // Created after the TapArea, so it lies in front and a press on it closes the popup instead of
    // advancing the text.
    Node* skip = root.CreateChild("Skip");
    skip->SetAnchors({1, 1}, {1, 1});
    skip->SetAnchoredPosition({-130, -230});
    skip->SetSizeDelta({210, 96});
    Img(skip, "UI/Button", kIndigo, true);
    Node* cap = Stretch(skip, "Caption", 8, 12, 8, 4);
    cap->AddComponent<Label>("SKIP", 34)->SetBold(true);
    skip->AddComponent<Button>()->onClick.Add(ListenerKey(pop, "skip"), [ref] { if (ref) ref->Close(); });
    pop->closeBtn = skip;
}

void BuildToast(Node& toastRoot) {
    toastRoot.SetAnchors({0.5f, 1}, {0.5f, 1});
    toastRoot.SetAnchoredPosition({0, -260});
    toastRoot.SetSizeDelta({880, 130});
    auto* cg = toastRoot.AddComponent<CanvasGroup>();
    // A toast lies over the running screen; without this it would swallow touches meant for
    // whatever is below it.
    cg->blocksRaycasts = false;
    auto* toast = toastRoot.AddComponent<ToastMessageCtr>();
    toast->canvasGroup = cg;
    Node* body = Stretch(&toastRoot, "Body");
    Img(body, "UI/PanelNavy", Color::White(), true);
    toast->toastBody = body;
    Node* label = Stretch(body, "Message", 40, 0, 40, 0);
    auto* l = label->AddComponent<Label>("", 40);
    l->SetBold(true);
    l->autoSize = true;
    l->minFontSize = 22;
    toast->messageText = l;
    Node* reward = body->CreateChild("Reward");
    BuildRewardContainer(*reward, true);
    // The container builder sets only the root's size, so the anchoring comes after it. The 100
    // wide tile is centred 72 from the toast's left edge and covers 22 to 122.
    reward->SetAnchors({0, 0.5f}, {0, 0.5f});
    reward->SetAnchoredPosition({72, 0});
    reward->SetActive(false);
    toast->rewardContainer = reward->GetComponent<RewardContainer>();
}

void BuildMiniDialog(Node& root) {
    root.SetStretch();
    auto* d = root.AddComponent<MiniDialog>();
    // The first child, so it lies behind the box and catches taps beside it.
    Node* bg = Stretch(&root, "Background");
    Img(bg, "UI/White", Color(0, 0, 0, 0.01f));
    Ref<MiniDialog> ref(d);
    auto* bgButton = bg->AddComponent<Button>();
    bgButton->tint = false;
    bgButton->pressedScale = 1;
    bgButton->onClick.Add(ListenerKey(d, "close"), [ref] { if (ref) ref->Close(); });
    d->bgCloseButton = bg;
    Node* box = root.CreateChild("Box");
    box->SetAnchors({0.5f, 0}, {0.5f, 0});
    box->SetPivot({0.5f, 0});
    box->SetAnchoredPosition({0, 120});
    box->SetSizeDelta({940, 290});
    // The box picture lets touches through, so a tap on it can reach the Background and close the
    // dialog as well.
    Img(box, "UI/PanelNavy", Color::White(), true)->raycastTarget = false;
    Node* mascot = Box(box, "Mascot", {-390, 130}, {170, 170});
    Img(mascot, "Kit/Speaker")->raycastTarget = false;
    Label* text = Text(box, "Text", "", 36, Color::White(), false, {60, 20}, {740, 190}, Label::Align::MiddleLeft);
    text->lineSpacing = 1.12f;
    d->textBox = text;
    Label* hint = Text(box, "Hint", "Tap to continue", 24, Color::Hex(0xAAB4E8), true, {300, -115}, {300, 36},
                       Label::Align::MiddleRight);
    d->tapHint = hint->GetNode();
    Label* mainLabel = nullptr;
    // The buttons hang over the box's lower edge. That edge is at y = -145 and the button spans
    // -123 to -227, which still leaves it 38 above the screen's bottom, since the box stands 120
    // above it.
    Node* main = Pill(box, "Action", "GOT IT", kGreen, {200, -175}, {320, 104}, &mainLabel, 36);
    main->AddComponent<Button>()->onClick.Add(ListenerKey(d, "main"), [ref] { if (ref) ref->OnMainButtonClicked(); });
    d->btnMain = main;
    d->btnMainText = mainLabel;
    Node* skip = Pill(box, "Skip", "SKIP", kIndigo, {-160, -175}, {220, 96}, nullptr, 32);
    skip->AddComponent<Button>()->onClick.Add(ListenerKey(d, "skip"), [ref] { if (ref) ref->OnSkipButtonClicked(); });
    d->btnSkip = skip;
}

// Coin, gem and life pills at the top right.
void BuildCurrencyBar(Node& root) {
    root.SetAnchors({1, 1}, {1, 1});
    root.SetPivot({1, 1});
    root.SetAnchoredPosition({-24, -30});
    root.SetSizeDelta({760, 100});
    auto* hud = root.AddComponent<HUDCurrency>();
    // Makes one pill around the given x and returns its value label. The three calls are 270 apart
    // with pills 250 wide, which leaves gaps of 20.
    auto pill = [&](const char* name, const char* icon, float x, Color accent) {
        Node* p = Box(&root, name, {x, 0}, {250, 84});
        Img(p, "UI/RoundedRect", Color(0.05f, 0.07f, 0.2f, 0.72f), true);
        Node* ic = Box(p, "Icon", {-112, 0}, {92, 92});
        Img(ic, icon)->SetPreserveAspect(true);
        Label* l = Text(p, "Value", "0", 38, Color::White(), true, {2, 0}, {150, 70});
        l->autoSize = true;
        l->minFontSize = 20;
        Node* plus = Box(p, "Plus", {104, 0}, {46, 46});
        Img(plus, "UI/Circle", accent);
        Label* sign = Text(plus, "Sign", "+", 38, Color::White(), true, {0, 2}, {48, 48});
        sign->outlineColor = EdgeShade(accent);  // white on the bright accent alone is too faint
        sign->outlineWidth = 3;
        return l;
    };
    hud->textLife = pill("Life", "Icons/LIFE", -295, kGreen);
    hud->textGem = pill("Gem", "Icons/GEMS", -25, kGreen);
    hud->textCoin = pill("Coin", "Icons/GOLD", 245, kGreen);
    // The helper hands back only the label, so the pill is reached as its parent. The timer and
    // the infinity sign belong to the life pill alone.
    Node* lifePill = hud->textLife->GetNode()->Parent();
    hud->textLifeTimer = Text(lifePill, "Timer", "", 22, Color::Hex(0xC9D1FF), true, {22, -54}, {170, 30});
    Node* inf = Box(lifePill, "Infinity", {22, 0}, {90, 50});
    Img(inf, "Kit/Infinity", Color::White());
    inf->SetActive(false);
    hud->infinityImageLife = inf;
    // Created last, so when it is activated it darkens all three pills.
    Node* overlay = Stretch(&root, "Overlay");
    Img(overlay, "UI/White", Color(0, 0, 0, 0.35f));
    overlay->SetActive(false);
    hud->overlayImage = overlay;
}

HUDMenuCtr* BuildTopBar(Node* hud, const std::string& name, bool withBack) {
    Node* bar = hud->CreateChild(name);
    // The anchors span the parent's full width, so a width of 0 in the size means exactly as wide
    // as the parent; only the height of 160 is fixed.
    bar->SetAnchors({0, 1}, {1, 1});
    bar->SetPivot({0.5f, 1});
    bar->SetAnchoredPosition({0, 0});
    bar->SetSizeDelta({0, 160});
    Img(bar, "Kit/TopBar", Color::White(), true);
    auto* ctr = bar->AddComponent<HUDMenuCtr>();
    // The title is left-aligned in a box 520 wide, so its text starts at -410 from the centre
    // beside a back button and at -460 without one.
    Label* title = Text(bar, "Title", "", 52, Color::White(), true, {withBack ? -150.f : -200.f, 0}, {520, 90},
                        Label::Align::MiddleLeft);
    title->GetNode()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    title->autoSize = true;
    title->minFontSize = 28;
    title->SetWrap(false);
    ctr->titleText = title;
    if (withBack) {
        Node* back = bar->CreateChild("Back");
        back->SetAnchors({0, 0.5f}, {0, 0.5f});
        back->SetAnchoredPosition({90, 0});
        back->SetSizeDelta({112, 112});
        Img(back, "UI/Circle", kOrange);
        Node* arrow = Stretch(back, "Arrow", 28, 28, 28, 28);
        arrow->SetRotation(180);
        Img(arrow, "UI/Arrow")->raycastTarget = false;
        // No click handler is bound here; the action value tells the KSButton what it stands for.
        // On a bar without a back button the controller's backButton stays unset.
        auto* k = back->AddComponent<KSButton>();
        k->action = KSButton::Action::BackButton;
        ctr->backButton = back;
    }
    return ctr;
}

void BuildBridge(Node& root) {
    // The children are created from back to front: backgrounds, the main container, the FTUE
    // overlay, mini dialog, toast, the pools, the sync and loading indicators, then the curtain.
    // Inserting a layer elsewhere changes what it covers.
    root.SetStretch();
    auto* bridge = root.AddComponent<KestruneBridgeCtr>();
    Node* bgDefault = Stretch(&root, "BG_Default");
    Img(bgDefault, "Kit/BGGradient");
    bridge->BG_Default = bgDefault;
    Node* bgBlock = Stretch(&root, "BG_TransparentTouchBlock");
    Img(bgBlock, "UI/White", Color(0, 0, 0, 0.01f));
    bridge->BG_TransparentTouchBlock = bgBlock;

    Node* main = Stretch(&root, "MainContainer");
    bridge->mainContainer = main;
    // Inside the main container the order is screens, HUD, popups, so the HUD lies over a screen
    // and a popup lies over the HUD.
    bridge->ContainerScreen = Stretch(main, "ContainerScreen");
    Node* hud = Stretch(main, "HUD");
    bridge->HUD_BackTitle = BuildTopBar(hud, "HUD_BackTitle", true);
    bridge->HUD_Title = BuildTopBar(hud, "HUD_Title", false);
    Node* currency = hud->CreateChild("HUDCurrency");
    BuildCurrencyBar(*currency);
    bridge->hudCurrency = currency->GetComponent<HUDCurrency>();
    // The last child of the HUD, 170 high against the bars' 160, so it covers the bars and the
    // currency pills.
    Node* touchOverlay = hud->CreateChild("HUDTouchOverlay");
    touchOverlay->SetAnchors({0, 1}, {1, 1});
    touchOverlay->SetPivot({0.5f, 1});
    touchOverlay->SetSizeDelta({0, 170});
    Img(touchOverlay, "UI/White", Color(0, 0, 0, 0.01f));
    bridge->HUDTouchOverlay = touchOverlay;
    bridge->ContainerPopup = Stretch(main, "ContainerPopup");

    // FTUE pointer overlay: a lit hole over the target, shade around it, and the pointing hand.
    Node* ftue = Box(&root, "FTUE_Overlay", {0, 0}, {200, 200});
    const Color shade(0.04f, 0.06f, 0.19f, 0.62f);
    // Each panel is anchored to one edge of the overlay node and has its pivot on that same edge,
    // so it extends outwards and the hole stays open whatever size the node is given.
    auto shadePart = [&](const char* name, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 size) {
        Node* s = ftue->CreateChild(name);
        s->SetAnchors(amin, amax);
        s->SetPivot(pivot);
        s->SetSizeDelta(size);
        Img(s, "UI/White", shade);
    };
    shadePart("ShadeTop", {0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {8000, 4000});
    shadePart("ShadeBottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {8000, 4000});
    // The side panels have a height of 0 on stretched anchors and so are exactly as tall as the
    // hole. They meet the top and bottom panels without overlapping, which would show as darker
    // bands.
    shadePart("ShadeLeft", {0, 0}, {0, 1}, {1, 0.5f}, {4000, 0});
    shadePart("ShadeRight", {1, 0}, {1, 1}, {0, 0.5f}, {4000, 0});
    Node* ring = Stretch(ftue, "Ring", -14, -14, -14, -14);
    Img(ring, "Kit/Frame", kGold, true)->raycastTarget = false;
    Node* area = Stretch(ftue, "TouchArea");
    auto* areaImg = Img(area, "UI/White", Color(0, 0, 0, 0.01f));
    // Touches are not taken until this flag is turned on through FTUEIntendedTouchArea; the click
    // handler is bound already.
    areaImg->raycastTarget = false;
    auto* areaButton = area->AddComponent<Button>();
    areaButton->tint = false;
    areaButton->pressedScale = 1;
    Ref<KestruneBridgeCtr> bref(bridge);
    areaButton->onClick.Add(ListenerKey(bridge, "ftue"), [bref] { if (bref) bref->OnFTUETouched(); });
    bridge->FTUEIntendedTouchArea = areaImg;
    // A point without size at 75% across and 25% up the hole, so it follows the target's size: for
    // 200 x 200 it lies at {50, -50} from the centre. The hand is its child and can move relative
    // to it.
    Node* handAnchor = ftue->CreateChild("PointerAnchor");
    handAnchor->SetAnchors({0.75f, 0.25f}, {0.75f, 0.25f});
    handAnchor->SetSizeDelta({0, 0});
    Node* hand = handAnchor->CreateChild("FTUE_Pointer");
    // A spot near the upper left of the hand picture, 27 from its left side, rests on the anchor
    // point.
    hand->SetPivot({0.18f, 0.92f});
    hand->SetSizeDelta({150, 170});
    Img(hand, "Kit/Hand")->raycastTarget = false;
    bridge->FTUE_Pointer = hand;
    bridge->FTUE_Overlay = ftue;

    Node* dialog = root.CreateChild("MiniDialog");
    BuildMiniDialog(*dialog);
    bridge->miniDialog = dialog->GetComponent<MiniDialog>();

    Node* toast = root.CreateChild("Toast");
    BuildToast(*toast);
    bridge->toast = toast->GetComponent<ToastMessageCtr>();

    // Pools of floating texts and collection animators.
    Node* floaters = Stretch(&root, "Floaters");
    // Six ready-made texts are kept in creation order. Each label sits 50 above its node, so it
    // appears over the position the node is given.
    for (int i = 0; i < 6; ++i) {
        Node* f = Box(floaters, "FloaterText" + std::to_string(i), {0, 0}, {300, 80});
        auto* ft = f->AddComponent<FloaterText>();
        Label* l = Text(f, "Text", "", 44, Color::White(), true, {0, 50}, {300, 80});
        l->outlineColor = Color(0, 0, 0, 0.5f);
        l->outlineWidth = 3;
        ft->textNode = l;
        bridge->floaterText.emplace_back(ft);
    }
    Node* anims = Stretch(&root, "CollectionAnims");
    for (int i = 0; i < 4; ++i) {
        Node* a = Box(anims, "CollectionAnim" + std::to_string(i), {0, 0}, {120, 120});
        auto* cg = a->AddComponent<CanvasGroup>();
        // The animators lie over the screens and popups, so their pictures must not block touches.
        cg->blocksRaycasts = false;
        auto* ca = a->AddComponent<CollectionAnimCtr>();
        ca->gCanvas = cg;
        ca->rTransform = a;
        // The flankers come before the item and the count and therefore lie behind them. Their
        // picture is a stand-by until another is set.
        for (int k = 0; k < 3; ++k) {
            Node* fl = Box(a, "Flanker" + std::to_string(k), {0, 0}, {80, 80});
            ca->flankerImgs.emplace_back(Img(fl, "Icons/Item"));
        }
        ca->itemContainer = Stretch(a, "Item");
        ca->countText = Text(a, "Count", "", 36, Color::White(), true, {0, -80}, {200, 50});
        bridge->collectionAnim.emplace_back(ca);
    }

    Node* sync = root.CreateChild("DataSync");
    sync->SetAnchors({0, 1}, {0, 1});
    sync->SetAnchoredPosition({60, -210});
    sync->SetSizeDelta({64, 64});
    auto* ds = sync->AddComponent<DataSyncIndicator>();
    Node* wip = Stretch(sync, "Working");
    Img(wip, "Kit/Spinner", Color::White());
    Node* done = Box(sync, "Done", {0, 0}, {64, 64});
    Img(done, "UI/Check", kGreen);
    ds->wipImg = wip;
    ds->doneImg = done;
    bridge->dataSyncIndicator = ds;

    Node* loading = Stretch(&root, "LoadingIndicator");
    Img(loading, "UI/White", Color(0.04f, 0.06f, 0.19f, 0.5f));
    Node* spinner = Box(loading, "Spinner", {0, 0}, {140, 140});
    Img(spinner, "Kit/Spinner");
    bridge->LoadingIndicator = loading;

    Node* curtain = Stretch(&root, "TransitionOverlay");
    // The group sits on the parent, so one alpha fades whichever look is in use. Normal is created
    // after Dark and covers it when both are active.
    auto* ccg = curtain->AddComponent<CanvasGroup>();
    Node* dark = Stretch(curtain, "Dark");
    Img(dark, "UI/White", Color::Hex(0x0B1030));
    Node* normal = Stretch(curtain, "Normal");
    Img(normal, "Kit/BGGradient");
    Text(normal, "Logo", "Ludo", 150, Color::White(), true, {0, 80}, {900, 220})->outlineWidth = 0;
    bridge->TransitionOverlayCG = ccg;
    bridge->OvrTypeDark = dark;
    bridge->OvrTypeNormal = normal;

    Node* space = Box(&root, "UI3DSpace", {0, 0}, {400, 400});
    bridge->UI3DSpace = space;
    // Items get a container of their own, so it can be emptied without touching the space node
    // around it, which starts inactive.
    bridge->UI3DContainer = Stretch(space, "UI3DContainer");
    space->SetActive(false);

    Label* env = Text(&root, "Environment", "", 22, Color(1, 1, 1, 0.6f), false, {0, 0}, {600, 36},
                      Label::Align::LowerLeft);
    // Text places the label from the centre, so the anchors, pivot and position are all set again
    // to pin it to the lower left corner.
    env->GetNode()->SetAnchors({0, 0}, {0, 0});
    env->GetNode()->SetPivot({0, 0});
    env->GetNode()->SetAnchoredPosition({16, 10});
    bridge->environmentText = env;
    bridge->eventSystemNode = root.CreateChild("EventSystem");
}

}  // namespace

// Must run before a template is asked for by name; UIManager::Instance, for one, builds its layer
// from "KestruneBridge".
void RegisterUiTemplates() {
    Templates::Register("KestruneBridge", BuildBridge);
    Templates::Register("Popup/Generic", BuildGenericPopup);
    Templates::Register("Popup/LowResource", BuildLowResourcePopup);
    Templates::Register("Popup/NoInternet", BuildNoInternetPopup);
    Templates::Register("Popup/RewardClaim", BuildRewardPopup);
    Templates::Register("Popup/Narration", BuildNarrationPopup);
    Templates::Register("Kit/MiniDialog", BuildMiniDialog);
    Templates::Register("Kit/Toast", BuildToast);
    Templates::Register("Kit/CurrencyBar", BuildCurrencyBar);
    Templates::Register("Kit/RewardContainer", [](Node& n) { BuildRewardContainer(n, false); });
    Templates::Register("Kit/RewardContainerSmall", [](Node& n) { BuildRewardContainer(n, true); });
    // Each type gets a template, even one without its own picture, since IconSprite falls back.
    // The type is captured by value because the builder runs long after the loop variable is gone.
    for (Collectable::Type t : Collectable::AllTypes())
        Templates::Register("Icon_" + Collectable::TypeName(t), [t](Node& n) { BuildIcon(n, t); });
}

}  // namespace ui
