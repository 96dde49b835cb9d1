/*
 * Builds the node tree of the launch notices in code and registers it under two template names.
 * Small helpers make the boxes, labels and buttons; BuildUpdatePopup puts them together and stores
 * the parts a PopUpdateSUM needs in its fields. Most wording is left empty here, because
 * PopUpdateSUM fills it in when the popup opens.
 */
#include "launch/LaunchTemplates.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "launch/PopUpdateSUM.h"
#include "ui/Palette.h"

namespace launch {

using namespace eng;

namespace {

const Color kInk = Color::Hex(0x2B2F4A);

// Position and size only; the anchors stay as CreateChild leaves them.
Node* Box(Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node* n = parent->CreateChild(name);
    n->SetAnchoredPosition(pos);
    n->SetSizeDelta(size);
    return n;
}

Label* Text(Node* parent, const std::string& name, float size, Color c, bool bold, Vec2 pos, Vec2 box) {
    auto* l = Box(parent, name, pos, box)->AddComponent<Label>("", size);
    l->SetColor(c);
    l->SetBold(bold);
    l->SetAlignment(Label::Align::MiddleCenter);
    return l;
}

// Makes a button's face and an empty caption, without the Button component, which the caller adds.
// The position is left at zero because the row's layout group places it. caption is written
// without a test, so it must not be null.
Node* Pill(Node* parent, const std::string& name, Color face, Vec2 size, Label** caption) {
    Node* n = Box(parent, name, {0, 0}, size);
    auto* img = n->AddComponent<Image>("UI/Button");
    img->SetColor(face);
    img->SetType(Image::Type::Sliced);
    Node* cap = n->CreateChild("Caption");
    cap->SetStretch(16, 14, 16, 4);
    auto* l = cap->AddComponent<Label>("", 44);
    l->SetBold(true);
    l->outlineColor = Palette::EdgeShade(face);
    l->outlineWidth = 3;
    *caption = l;
    return n;
}

// The notice: a dimmed screen, a window with its ribbon, the message, the confirm button and a
// close button (shown only for a soft update).
void BuildUpdatePopup(Node& root) {
    root.SetStretch();
    auto* cg = root.AddComponent<CanvasGroup>();
    auto* pop = root.AddComponent<PopUpdateSUM>();
    pop->canvasGroup = cg;
    Node* dim = root.CreateChild("Dim");
    dim->SetStretch();
    dim->AddComponent<Image>("UI/White")->SetColor(Color(0.043f, 0.063f, 0.188f, 0.78f));
    const Vec2 size{880, 680};
    Node* window = Box(&root, "Window", {0, 0}, size);
    window->SetLocalScale(0.8f);
    auto* panel = window->AddComponent<Image>("UI/Panel");
    panel->SetType(Image::Type::Sliced);
    pop->popupWindow = window;
    Node* ribbon = window->CreateChild("Ribbon");
    // Both anchors sit at the middle of the window's top edge, so the ribbon keeps its own size
    // and hangs on that edge.
    ribbon->SetAnchors({0.5f, 1}, {0.5f, 1});
    ribbon->SetAnchoredPosition({0, -6});
    ribbon->SetSizeDelta({size.x * 0.82f, 124});
    auto* ribbonImg = ribbon->AddComponent<Image>("Kit/Ribbon");
    ribbonImg->SetColor(Palette::kIndigo);
    ribbonImg->SetType(Image::Type::Sliced);
    Label* header = Text(ribbon, "Header", 46, Color::White(), true, {0, 8}, {size.x * 0.74f, 80});
    // A long title shrinks from 46 down to 26 at the least; with wrapping off it stays on one
    // line.
    header->autoSize = true;
    header->minFontSize = 26;
    header->SetWrap(false);
    pop->headerText = header;
    // With the 880 by 680 window this box is 760 by 340, which leaves room for the ribbon above
    // and the buttons below.
    Label* body = Text(window, "Body", 38, kInk, false, {0, 20}, {size.x - 120, size.y - 340});
    body->lineSpacing = 1.15f;
    pop->bodyText = body;
    // The row is centred at -240, which is 100 above the window's lower edge, and is 800 wide. The
    // two buttons and their gap take 330 + 40 + 360 = 730 of that.
    Node* row = Box(window, "Buttons", {0, -size.y / 2 + 100}, {size.x - 80, 130});
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 40;
    layout->childAlignment = LayoutGroup::Alignment::MiddleCenter;
    Label* closeLabel = nullptr;
    Node* close = Pill(row, "Close", Palette::kOrange, {330, 124}, &closeLabel);
    // Set here because PopUpdateSUM changes only the confirm caption on opening.
    closeLabel->SetText("LATER");
    pop->closeBtn = close;
    pop->closeBtnText = closeLabel;
    Label* okLabel = nullptr;
    Node* ok = Pill(row, "OK", Palette::kGreen, {360, 124}, &okLabel);
    pop->confirmBtn = ok;
    pop->confirmBtnText = okLabel;
    // The handlers hold a Ref, so a click that comes after the popup is destroyed does nothing.
    Ref<PopUpdateSUM> ref(pop);
    ok->AddComponent<Button>()->onClick.Add(ListenerKey(pop, "ok"), [ref] { if (ref) ref->ClickOK(); });
    close->AddComponent<Button>()->onClick.Add(ListenerKey(pop, "close"), [ref] { if (ref) ref->Close(); });
}

}  // namespace

void RegisterLaunchTemplates() {
    // Both names give the same tree; the screen passed to PopUpdateSUM::Open decides which notice
    // it shows.
    Templates::Register("Popup/AppUpdate", [](Node& root) { BuildUpdatePopup(root); });
    Templates::Register("Popup/Maintenance", [](Node& root) { BuildUpdatePopup(root); });
}

}  // namespace launch
