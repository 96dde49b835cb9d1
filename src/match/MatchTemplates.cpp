#include "match/MatchTemplates.h"

#include <string>
#include <unordered_map>

#include "engine/core/Templates.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleBurst.h"
#include "match/LudoCell.h"
#include "match/LudoToken.h"
#include "match/MatchTapArea.h"
#include "match/MatchWidgets.h"
#include "match/PopPause.h"
#include "match/SetupTemplates.h"
#include "ui/Palette.h"

using namespace eng;

namespace match {

namespace {

using namespace Palette;
const Color kNavy = Color::Hex(0x1B2340);

// The pawn pictures of the registered token templates.
std::unordered_map<std::string, std::string>& TokenPictures() {
    static std::unordered_map<std::string, std::string> pictures;
    return pictures;
}

void BuildToken(Node& root, const std::string& pawnSprite, LudoColor color) {
    root.SetSizeDelta({kTokenSize, kTokenSize});
    auto* token = root.AddComponent<LudoToken>();
    token->rTrans = &root;
    Node* sel = MakeSprite(&root, "Selector", "Tokens/Highlight", {kSelectorSize, kSelectorSize}, {0, 0}, Color::White(), true);
    Ref<LudoToken> ref(token);
    sel->AddComponent<MatchTapArea>()->onTap = [ref] {
        if (LudoToken* t = ref.Get()) t->OnTouch();
    };
    sel->SetActive(false);
    token->selectorImg = sel;
    Node* jumper = root.CreateChild("Jumper");
    jumper->SetSizeDelta({kTokenSize, kTokenSize});
    token->jumperTrans = jumper;
    // The pawn stands on the cell's centre: its base sits a little below the middle.
    Node* pawn = jumper->CreateChild("Pawn");
    pawn->SetSizeDelta({kTokenSize * 0.8f, kTokenSize});
    pawn->SetAnchoredPosition({0, 8});
    auto* pawnImg = pawn->AddComponent<Image>(pawnSprite);
    pawnImg->raycastTarget = false;
    token->image = pawnImg;
    // The same pawn with the seat's shape on its head, so colours that look alike still tell apart
    // (one picture per pawn either way: a hopping token costs one picture).
    token->plainPicture = pawnSprite;
    token->markedPicture = MarkedTokenPicture(pawnSprite, color);
    Label* number = MakeText(jumper, "Number", "", 30, {kTokenSize, kTokenSize}, {0, 2}, true);
    number->outlineColor = kNavy;
    number->outlineWidth = 3;
    token->numberText = number;
}

// The token sets of the store: template "LudoToken" + set + colour draws picture prefix + colour.
struct TokenSet {
    const char* name;
    const char* picturePrefix;
};
constexpr TokenSet kTokenSets[] = {
    {"", "Tokens/Pawn"},           // classic pawn
    {"Glossy", "Tokens/Glossy"},   // glossy dome
    {"Crystal", "Tokens/Crystal"}, // faceted crystal
    {"Royal", "Tokens/Royal"},     // crowned royal piece
    {"Star", "Tokens/Star"},       // star piece
};

// One celebration burst: confetti and sparkles thrown out of one point.
void BuildCelebrationBurst(Node& root) {
    root.SetSizeDelta({10, 10});
    auto* b = root.AddComponent<ParticleBurst>();
    b->spriteName = "Match/Confetti";
    b->burstCount = 40;
    b->duration = 0.1f;
    b->minSpeed = 400;
    b->maxSpeed = 1000;
    b->gravity = 1200;
    b->startSize = 30;
    b->endSize = 14;
    b->maxParticles = 160;
}

// The PAUSE popup (opened by the screen manager as "Popup/Pause").
void BuildPausePopup(Node& root) {
    root.SetStretch();
    auto* cg = root.AddComponent<CanvasGroup>();
    auto* pause = root.AddComponent<PopPause>();
    pause->canvasGroup = cg;
    Node* dim = MakeBox(&root, "Dim", {0, 0}, {0, 0}, Color(0.043f, 0.063f, 0.188f, 0.72f), true);
    dim->SetStretch();
    Node* window = MakeSprite(&root, "Window", "UI/PanelNavy", {820, 940}, {0, 0}, Color::White(), true, true);
    window->SetLocalScale(0.8f);
    pause->popupWindow = window;
    Node* ribbon = MakeSprite(window, "Ribbon", "Match/MessageBanner", {640, 150}, {0, 440}, Color::White(), false, true);
    Label* header = MakeText(ribbon, "Header", "PAUSED", 52, {460, 90}, {0, 6}, true);
    header->outlineColor = Color(0, 0, 0, 0.25f);
    header->outlineWidth = 2;
    pause->headerText = header;
    Ref<PopPause> ref(pause);
    Node* sound = MakeButton(window, "SoundButton", "", kIndigo, {620, 124}, {0, 210});
    pause->muteText = sound->Find("Label")->GetComponent<Label>();
    sound->GetComponent<MatchTapArea>()->onTap = [ref] { if (ref) ref->MuteToggle(); };
    Node* automove = MakeButton(window, "AutoMoveButton", "", kIndigo, {620, 124}, {0, 60});
    pause->automoveText = automove->Find("Label")->GetComponent<Label>();
    automove->GetComponent<MatchTapArea>()->onTap = [ref] { if (ref) ref->AutoMoveToggle(); };
    Node* resume = MakeButton(window, "ResumeButton", "Resume", kGreen, {620, 124}, {0, -110});
    resume->GetComponent<MatchTapArea>()->onTap = [ref] { if (ref) ref->Close(); };
    pause->confirmBtn = resume;
    Node* home = MakeButton(window, "HomeButton", "Leave Game", kRed, {620, 124}, {0, -260});
    home->GetComponent<MatchTapArea>()->onTap = [ref] { if (ref) ref->GoHome(); };
    // The captions and their state colours read on a dark ring, whatever the button's face.
    for (Node* b : {sound, automove, resume, home})
        if (auto* l = b->Find("Label")->GetComponent<Label>()) {
            l->outlineColor = kNavy;
            l->outlineWidth = 3;
        }
}

}  // namespace

// A shared-cell selector: a turning ring on the cell and a bubble above it with the pawn to pick.
// Only the selector's own rectangle takes taps, and UICtr sizes it to the cell it shows on, so the
// ring drawn beyond the cell and the bubble over the neighbouring cell leave that cell's taps alone.
void BuildSelector(Node& root) {
    root.SetSizeDelta({kSelectorSize + 10, kSelectorSize + 10});
    auto* hit = root.AddComponent<Image>();
    hit->SetColor(Color(1, 1, 1, 0.01f));
    root.AddComponent<MatchTapArea>();
    MakeSprite(&root, "Ring", "Tokens/Highlight", {kSelectorSize + 10, kSelectorSize + 10}, {0, 0});
    Node* bubble = MakeSprite(&root, "Bubble", "Match/SelectorBubble", {80, 90}, {0, 78}, Color::White(), false);
    MakeSprite(bubble, "Pawn", "Tokens/PawnRed", {40, 50}, {0, 6});
}

void RegisterTokenTemplate(const std::string& name, const std::string& picture, LudoColor color) {
    TokenPictures()[name] = picture;
    Templates::Register(name, [picture, color](Node& root) { BuildToken(root, picture, color); });
}

std::string TokenTemplatePicture(const std::string& templateName) {
    auto it = TokenPictures().find(templateName);
    return it == TokenPictures().end() ? std::string() : it->second;
}

std::string ShapeMarkName(LudoColor color) {
    switch (color) {
        case LudoColor::Green: return "Square";
        case LudoColor::Blue: return "Triangle";
        case LudoColor::Yellow: return "Diamond";
        default: return "Circle";
    }
}

std::string MarkedTokenPicture(const std::string& picture, LudoColor color) { return picture + ShapeMarkName(color); }

void RegisterMatchTemplates() {
    Templates::Register("LudoCell", [](Node& root) {
        // The coloured face sits inside the cell's rectangle so the grid lines show between cells.
        Node* face = root.CreateChild("Face");
        face->SetStretch(2, 2, 2, 2);
        face->AddComponent<Image>()->raycastTarget = false;
        root.AddComponent<LudoCell>()->rTrans = &root;
    });
    for (const TokenSet& set : kTokenSets)
        for (LudoColor c : {LudoColor::Red, LudoColor::Green, LudoColor::Blue, LudoColor::Yellow})
            RegisterTokenTemplate(std::string("LudoToken") + set.name + ToString(c), set.picturePrefix + ToString(c), c);
    Templates::Register("LudoCellSelector", [](Node& root) { BuildSelector(root); });
    Templates::Register("LudoCelebrationBurst", [](Node& root) { BuildCelebrationBurst(root); });
    Templates::Register("Popup/Pause", [](Node& root) { BuildPausePopup(root); });
    RegisterSetupTemplates();
}

}  // namespace match
