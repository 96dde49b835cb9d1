#include "match/PopGameResultCtr.h"

#include "backend/KSConfig.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/LudoGameManager.h"
#include "match/LudoPlayer.h"
#include "match/LudoThemeManager.h"
#include "match/MatchProfileBridge.h"
#include "match/MatchTapArea.h"

void PopGameResultCtr::Awake() {
    GetNode()->SetActive(false);
    if (homeButton)
        homeButton->GetOrAddComponent<MatchTapArea>()->onTap = [] {
            if (LudoGameManager::instance) LudoGameManager::instance->QuitGame();
            else MatchProfileBridge::LoadScene(KSConfig::scene_home);
        };
}

bool PopGameResultCtr::IsOpen() const { return GetNode()->ActiveSelf(); }

void PopGameResultCtr::Open(UIManager::Screen /*screen*/, int param) {
    openedWith = param;
    GetNode()->SetActive(true);
    if (window) {
        window->SetLocalScale(0.6f);
        eng::Tw::Scale(window, 1.f, 0.3f).SetEase(eng::Ease::OutBack).SetUnscaled().SetTarget(window);
    }
    const LudoGameManager* gm = LudoGameManager::instance;
    if (!list || !gm) return;
    for (size_t i = 0; i < list->ChildCount(); ++i) eng::Destroy(list->Child(i));
    const float rowHeight = 110;
    for (size_t i = 0; i < gm->winners.size(); ++i) {
        const LudoPlayer* p = gm->winners[i];
        eng::Node* row = list->CreateChild("Rank" + std::to_string(i + 1));
        row->SetAnchors({0.5f, 1}, {0.5f, 1});
        row->SetPivot({0.5f, 1});
        row->SetAnchoredPosition({0, -static_cast<float>(i) * (rowHeight + 16)});
        row->SetSizeDelta({760, rowHeight});
        auto* rowImg = row->AddComponent<eng::Image>("UI/Button");
        rowImg->SetType(eng::Image::Type::Sliced);
        rowImg->SetColor(LudoThemeManager::SeatColor(p->color));
        if (i < 3 && p->curState != PlayerState::Lost) {
            eng::Node* medal = row->CreateChild("Medal");
            medal->SetAnchors({1, 0.5f}, {1, 0.5f});
            medal->SetAnchoredPosition({-60, 0});
            medal->SetSizeDelta({72, 90});
            medal->AddComponent<eng::Image>("Match/Medal" + std::to_string(i + 1))->raycastTarget = false;
        }
        eng::Node* text = row->CreateChild("Label");
        text->SetStretch(32, 0, 120, 0);
        std::string standing = p->curState == PlayerState::Lost ? "Lost" : std::string("#").append(std::to_string(i + 1));
        auto* l = text->AddComponent<eng::Label>(standing + "  " + p->playerName + " (" + ToString(p->color) + ")", 40);
        l->SetBold(true);
        l->SetRichText(false);
        l->SetAlignment(eng::Label::Align::MiddleLeft);
        l->raycastTarget = false;
        l->outlineColor = eng::Color(0, 0, 0, 0.25f);
        l->outlineWidth = 2;
        // White text does not read on the yellow row: it gets dark text.
        if (p->color == LudoColor::Yellow) {
            l->SetColor(eng::Color::Hex(0x4A3800));
            l->outlineColor = eng::Color(1, 1, 1, 0.35f);
        }
    }
}
