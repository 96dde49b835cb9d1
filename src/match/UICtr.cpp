/*
 * Runs the match's on-screen controls: seat panels, the selector buttons laid over cells, the roll
 * button and the capture effect. Awake wires the taps and hides everything, and ShowCellSelectors
 * then hands a free button to a cell and remembers the pair in touchableCell. A tap comes back
 * through OnCellSelectorTouch, which passes it to that cell and clears all selectors. The button
 * list and touchableCell share one index and must stay in step. Update only animates the rings,
 * and only while a touch seat has the turn.
 */
#include "match/UICtr.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/LudoBoard.h"
#include "match/LudoCell.h"
#include "match/LudoGameManager.h"
#include "match/LudoPlayer.h"
#include "match/LudoSoundManager.h"
#include "match/LudoToken.h"
#include "match/MatchTapArea.h"
#include "match/MatchTimers.h"
#include "match/PlayerUICtr.h"

UICtr* UICtr::instance = nullptr;

ENG_ON_RESET(UICtr) { UICtr::instance = nullptr; }

eng::Color UICtr::HighlighterLocalColor() { return eng::Color::White(); }
eng::Color UICtr::HighlighterOtherColor() { return eng::Color(1, 1, 1, 0.8f); }

// One pulse lasts 1 / 1.6 = 0.625 s. A quarter of the way in, at about 0.156 s, the sine is 1 and
// the scale peaks at 1.12.
float UICtr::PulseScale(double seconds) {
    return 1.f + pulseDepth * static_cast<float>(std::sin(seconds * pulseRate * 2.0 * eng::Mathf::PI));
}

// Without a child named "Ring" the button itself is returned, so the result is null only for a
// null button. Update compares the two to recognise this case.
eng::Node* UICtr::SelectorRing(eng::Node* button) {
    if (!button) return nullptr;
    eng::Node* ring = button->Find("Ring");
    return ring ? ring : button;
}

void UICtr::Awake() {
    instance = this;
    // Each match follows the global mute switch again (leaving a match stops following it).
    LudoSoundManager::Instance()->AddListener();
    for (PlayerUICtr* p : {playerUIBL, playerUIBR, playerUITR, playerUITL})
        if (p) p->GetNode()->SetActive(false);
    // The selector buttons come built with the scene (making them here would instantiate templates
    // from inside Awake, which the engine does not support).
    if (!cellTouchBtnList[0]) cellTouchBtnList[0] = cellTouchBtn;
    for (int i = 0; i < 4; ++i) {
        eng::Node* btn = cellTouchBtnList[i];
        if (!btn) continue;
        btn->name = "CellSelector" + std::to_string(i);
        auto* tap = btn->GetOrAddComponent<MatchTapArea>();
        // The index is captured by value, so each button keeps reporting its own slot of
        // touchableCell.
        tap->onTap = [this, i] { OnCellSelectorTouch(i); };
        btn->SetActive(false);
        cellTouchBtnList[i] = btn;
        touchableCell[i] = nullptr;
    }
    if (diceRollBtn) {
        diceRollBtn->GetOrAddComponent<MatchTapArea>()->onTap = [] {
            // The manager is looked up at the moment of the tap, so the button may be wired before
            // one exists.
            if (LudoGameManager::instance) LudoGameManager::instance->ScreenTouched();
        };
        diceRollBtn->SetActive(false);
    }
    if (ultimateCaptureFX) ultimateCaptureFX->SetActive(false);
}

void UICtr::OnDestroy() {
    // If another UICtr has already taken over the pointer in its own Awake, the one going away
    // must not clear it.
    if (instance == this) instance = nullptr;
}

// The corners as they are on an unrotated board; GetNearestPlayerUI adds the board's turn.
UICtr::ScreenCorner UICtr::GetCornerForColor(LudoColor color) {
    switch (color) {
        case LudoColor::Red: return ScreenCorner::TopLeft;
        case LudoColor::Green: return ScreenCorner::TopRight;
        case LudoColor::Blue: return ScreenCorner::BottomLeft;
        case LudoColor::Yellow: return ScreenCorner::BottomRight;
        default: return ScreenCorner::BottomLeft;
    }
}

PlayerUICtr* UICtr::GetUICtrForCorner(ScreenCorner corner) const {
    switch (corner) {
        case ScreenCorner::BottomLeft: return playerUIBL;
        case ScreenCorner::BottomRight: return playerUIBR;
        case ScreenCorner::TopRight: return playerUITR;
        case ScreenCorner::TopLeft: return playerUITL;
    }
    return playerUIBL;
}

PlayerUICtr* UICtr::GetNearestPlayerUI(LudoColor color) const {
    const LudoBoard* board = LudoBoard::instance;
    const int a = board && board->referenceRotator ? static_cast<int>(board->referenceRotator->Rotation()) : 0;
    // Whole turns are taken out: 450 degrees gives 5 - 4 = 1. ScreenCorner counts around the
    // screen, so each quarter turn moves to the next corner. Blue starts at BottomLeft (0): at 90
    // degrees it lands on BottomRight (1), and at -90 degrees -1 wraps to TopLeft (3).
    const int quarterTurns = a / 90 - (a / 360) * 4;
    // Kept in 0..3 for turns below zero too.
    const int corner = ((static_cast<int>(GetCornerForColor(color)) + quarterTurns) % 4 + 4) % 4;
    return GetUICtrForCorner(static_cast<ScreenCorner>(corner));
}

PlayerUICtr* UICtr::SetPlayerUI(LudoPlayer* mPlayer) {
    if (!mPlayer) return nullptr;
    PlayerUICtr* panel = GetNearestPlayerUI(mPlayer->color);
    if (panel) panel->Setup(mPlayer);
    // A new name may need a smaller size than the others have, so the common size is worked out
    // again after every seat.
    MatchSeatNameSizes();
    return panel;
}

void UICtr::MatchSeatNameSizes() {
    // The largest size at which every shown name fits its panel, shared by all of them.
    float size = PlayerUICtr::nameFontSize;
    std::vector<eng::Label*> names;
    for (PlayerUICtr* p : {playerUIBL, playerUIBR, playerUITR, playerUITL}) {
        // Hidden panels are left out, so an unused seat's name cannot shrink the visible ones.
        if (!p || !p->playerName || !p->GetNode()->ActiveSelf()) continue;
        eng::Label* l = p->playerName;
        names.push_back(l);
        l->autoSize = false;
        const float width = l->GetNode()->SizeDelta().x;
        // Each label starts from the size the one before it ended with, so the size can only go
        // down. If the first name fits at 30 and the second at 26, the search ends at 26. A name
        // that is still too wide at the smallest step keeps that step.
        for (float f = size; f >= PlayerUICtr::nameMinFontSize; f -= 1) {
            l->SetFontSize(f);
            size = f;
            if (l->PreferredSize().x <= width) break;
        }
    }
    // Labels measured early still have their own larger size; this pass brings them down to the
    // final one.
    for (eng::Label* l : names) l->SetFontSize(size);
}

// Puts one free selector on the cell. A button that is already active belongs to another cell and
// is skipped, so with all four in use the call does nothing.
void UICtr::ShowCellSelectors(LudoCell* cell) {
    if (!cell) return;
    for (int i = 0; i < 4; ++i) {
        eng::Node* btn = cellTouchBtnList[i];
        if (!btn || btn->ActiveSelf()) continue;
        btn->SetWorldPosition(cell->rTrans->WorldPosition());
        // The tap area is the cell itself: a neighbouring token keeps its own taps.
        btn->SetSizeDelta({cell->Width(), cell->Width()});
        // OnCellSelectorTouch finds the cell through this entry, and HideCellSelectors clears it.
        touchableCell[i] = cell;
        const LudoGameManager* gm = LudoGameManager::instance;
        const LudoPlayer* cur = gm ? gm->GetCurPlayer() : nullptr;
        const bool local = cur && cur->pControl == PlayerControl::Touch;
        eng::Node* ring = SelectorRing(btn);
        if (auto* img = ring->GetComponent<eng::Image>()) {
            img->SetSprite(local ? tokenHighlighterLocal : tokenHighlighterOther);
            img->SetColor(local ? HighlighterLocalColor() : HighlighterOtherColor());
        }
        // Update leaves the ring at whatever angle it had reached, so a reused button starts
        // upright again.
        ring->SetRotation(0);
        // The bubble shows the token the tap will move, in its own picture (its set, its tint and
        // its shape mark when shown).
        if (eng::Node* pawn = btn->Find("Bubble/Pawn"))
            if (auto* img = pawn->GetComponent<eng::Image>(); img && cur) {
                const LudoToken* own = nullptr;
                // A shared cell may hold tokens of several players; the first one of the current
                // player that has a picture is used. Failing that, the plain pawn of the player's
                // colour stands in, untinted.
                for (const LudoToken* t : cell->tokens)
                    if (t->player == cur && t->image && t->image->GetSprite()) { own = t; break; }
                if (own) {
                    img->SetSprite(own->image->GetSprite());
                    img->SetColor(own->image->Colour());
                } else {
                    img->SetSprite(std::string("Tokens/Pawn") + ToString(cur->color));
                    img->SetColor(eng::Color::White());
                }
            }
        btn->SetActive(true);
        btn->SetLocalScale(0.3f);
        eng::Tw::Scale(btn, 1.f, 0.22f).SetEase(eng::Ease::OutBack).SetTarget(btn);
        // One call serves one cell with one button, so the loop ends at the first free slot.
        return;
    }
}

void UICtr::Update() {
    // Selectors of a touch seat turn and pulse so the player sees where to tap.
    const LudoGameManager* gm = LudoGameManager::instance;
    const LudoPlayer* cur = gm ? gm->GetCurPlayer() : nullptr;
    if (!cur || cur->pControl != PlayerControl::Touch) return;
    // Computed once per frame from the game clock, so all rings pulse in step.
    const float pulse = PulseScale(MatchTimers::GameNow());
    for (eng::Node* btn : cellTouchBtnList) {
        if (!btn || !btn->ActiveSelf()) continue;
        eng::Node* ring = SelectorRing(btn);
        // Here the ring is the button itself, whose scale belongs to the pop-in tween of
        // ShowCellSelectors. Pulsing it would fight that tween, and turning it would turn the
        // bubble too.
        if (ring == btn) continue;
        ring->SetRotation(ring->Rotation() - turnSpeed * eng::Time::deltaTime);
        ring->SetLocalScale(pulse);
    }
}

void UICtr::HideCellSelectors() {
    for (int i = 0; i < 4; ++i) {
        if (cellTouchBtnList[i]) cellTouchBtnList[i]->SetActive(false);
        // The cells forget their selector too, or a later ShowSelector(true) would be taken as
        // already showing and the selector would never come back.
        if (touchableCell[i]) touchableCell[i]->isTouchSelectorShowing = false;
        touchableCell[i] = nullptr;
    }
}

void UICtr::OnCellSelectorTouch(int id) {
    LOG_DEBUG("Cell Selector ID: " << id);
    if (id < 0 || id >= 4 || !touchableCell[id]) return;
    const LudoGameManager* gm = LudoGameManager::instance;
    const LudoPlayer* cur = gm ? gm->GetCurPlayer() : nullptr;
    if (!cur || cur->pControl != PlayerControl::Touch) return;
    // The cell is told before the selectors are cleared, because HideCellSelectors empties
    // touchableCell. The other selectors go too, since one tap settles the choice.
    LudoCell* cell = touchableCell[id];
    cell->OnSelectorTouch();
    HideCellSelectors();
}

void UICtr::SetDiceRollerBtn(bool state) {
    if (diceRollBtn) diceRollBtn->SetActive(state);
}

void UICtr::PlayUltimateCaptureFX() {
    // Counted before the null check, so requests are counted even in a scene without the effect
    // node.
    ++ultimateCaptureFXPlays;
    if (!ultimateCaptureFX) return;
    ultimateCaptureFX->SetActive(true);
    // A replay drops the tweens still running and starts again from the small scale. The shake is
    // delayed by 0.35 s, the length of the growth, so the two follow each other.
    eng::Tw::Kill(ultimateCaptureFX);
    ultimateCaptureFX->SetLocalScale(0.2f);
    eng::Tw::Scale(ultimateCaptureFX, 1.f, 0.35f).SetEase(eng::Ease::OutBack).SetTarget(ultimateCaptureFX);
    eng::Tw::PunchRotation(ultimateCaptureFX, 8.f, 0.8f, 8, 1).SetDelay(0.35f).SetTarget(ultimateCaptureFX);
    // The timer holds a Ref and looks the node up again after the second has passed, as it may be
    // gone by then.
    eng::Ref<eng::Node> fx(ultimateCaptureFX);
    MatchTimers::Schedule(1.0, eng::Ref<eng::Object>(this), [fx] {
        if (eng::Node* n = fx.Get()) n->SetActive(false);
    });
}
