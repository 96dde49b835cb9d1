/*
 * Moves one pawn over the board as a chain of timed glides. StartMovingAheadBy and GoToPrison both
 * go through OnTokenMove, which takes the pawn off its cell; then Glide and its callbacks repeat
 * until StopMovement rests it with PlaceOnCell and reports to the game manager. Update only draws
 * the pawn between two points, while the match timer ends a glide and starts the next step. During
 * a move currentCell stays at the cell that was left, movementCell advances with the pawn and
 * targetCell holds the end. Setup has to come first, since seat, colour and index steer all of
 * this.
 */
#include "match/LudoToken.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/LudoBoard.h"
#include "match/LudoCell.h"
#include "match/LudoGameManager.h"
#include "match/LudoPlayer.h"
#include "match/LudoThemeManager.h"
#include "match/MatchTimers.h"
#include "match/SnLGameManager.h"
#include "match/SnLTransporter.h"
#include "match/UICtr.h"

eng::Vec3 LudoToken::movJumpScale{0.35f, 0.35f, 0.35f};

namespace {
constexpr float kHighlightTurnSpeed = 90.f;  // degrees per second
}

// Setup makes the same fallback to the own node, so the two may run in either order.
void LudoToken::Awake() {
    if (!rTrans) rTrans = GetNode();
}

// A move cut short here never reaches StopMovement, so the manager gets no TokenMovementDone for
// it.
void LudoToken::OnDestroy() { MatchTimers::CancelScheduled(glideTimer); }

void LudoToken::Setup(LudoColor mColor, LudoCell* holdingCell, LudoPlayer* mPlayer, int index) {
    if (!rTrans) rTrans = GetNode();
    if (selectorImg) selectorImg->SetActive(false);
    player = mPlayer;
    color = mColor;
    id = index;  // before placing, so the prison walk-back knows its cell
    if (holdingCell) PlaceOnCell(holdingCell);
    else LOG_ERROR("Token " << ToString(mColor) << " " << index << ": no prison cell to wait on");
    SetNumberText("");
    if (image) image->SetColor(LudoThemeManager::TokenTint(color));
    ShowShapeMark(LudoThemeManager::TokenShapeMarks());
    if (selectorImg)
        if (auto* img = selectorImg->GetComponent<eng::Image>()) {
            // The highlight's look is chosen once, from the seat's control at this moment. Update
            // reads the control anew each frame, so a seat that changes hands later keeps this
            // picture and colour until Setup runs again.
            const bool local = mPlayer && mPlayer->pControl == PlayerControl::Touch;
            const UICtr* ui = UICtr::instance;
            if (ui) img->SetSprite(local ? ui->tokenHighlighterLocal : ui->tokenHighlighterOther);
            img->SetColor(local ? UICtr::HighlighterLocalColor() : UICtr::HighlighterOtherColor());
        }
}

// Puts the pawn at rest at once, without a glide. While the cell's Place runs, targetCell already
// names the new cell but currentCell still names the old one. A null cell leaves all state as it
// was.
void LudoToken::PlaceOnCell(LudoCell* cell) {
    if (!cell) {
        LOG_ERROR("Token " << ToString(color) << " " << id << ": asked to rest on no cell");
        return;
    }
    targetCell = cell;
    cell->Place(this);
    if (cell->type == LudoCellType::End) didReachDestination = true;
    isOutOfPrison = cell->type != LudoCellType::Prison;
    currentCell = cell;
    movementCell = cell;
}

// The target is looked up before anything changes: if the board has no cell that many steps ahead,
// the pawn stays at rest and the manager hears of no start, so no TokenMovementDone follows
// either.
void LudoToken::StartMovingAheadBy(int steps) {
    LudoBoard* board = LudoBoard::instance;
    LudoCell* target = board ? board->GetCellAhead(steps, currentCell, color) : nullptr;
    if (!target) return;
    targetCell = target;
    OnTokenMove();
    MoveAheadBy(steps);
}

void LudoToken::OnTokenMove() {
    moving = true;
    stepBackCount = 0;
    // The manager is told first, while the pawn still belongs to its cell and shows its old
    // layout.
    if (LudoGameManager::instance) LudoGameManager::instance->TokenMovementStart(this);
    SetNumberText("");
    // The pawn leaves the cell's list, but currentCell is kept: it is the walk's starting point
    // and StopMovement's last fallback.
    if (currentCell) currentCell->Remove(this);
    movementCell = currentCell;
    if (rTrans) {
        rTrans->SetActive(true);  // a token hidden by a grouped layout shows while it moves
        rTrans->SetLocalScale(1.f);
        rTrans->SetAsLastSibling();
    }
}

// Takes one step and lets the timer call it again through AfterStep with one step fewer. A roll of
// 3 glides with 2, 1 and 0 left, 0.48 s in all, and the call with 0 ends the move.
void LudoToken::MoveAheadBy(int steps) {
    if (steps > 0) {
        LudoCell* next = movementCell ? movementCell->GetNextCellForColor(color) : nullptr;
        if (!next) {  // the path ended early: stop where the token is
            targetCell = movementCell;
            StopMovement();
            return;
        }
        movementCell = next;
        Glide(next->TokenPosition(), unitMoveDur, true, &LudoToken::AfterStep, steps - 1);
        return;
    }
    // Reached only once the steps are used up, so a snake or ladder counts where the pawn lands,
    // not where it passes over. With no destination cell the pawn simply rests here.
    if (LudoGameManager::CurrentMode() == GameMode::SnL && movementCell &&
        (movementCell->type == LudoCellType::Snake || movementCell->type == LudoCellType::Ladder)) {
        if (LudoCell* dest = movementCell->SnLTransportCellGet()) {
            const eng::Vec2 from = rTrans->WorldPosition() * eng::Screen::scale;
            const eng::Vec2 to = dest->rTrans->WorldPosition() * eng::Screen::scale;
            // A tenth of the screen's width, at least 1 so that the division below never meets
            // zero.
            const int unit = std::max(1, eng::Screen::width / 10);
            // Long slides take longer, in whole step times. On a screen 1080 wide the unit is 108;
            // a distance of 500 gives 4.63, rounded up to 5, so the slide lasts 0.8 s.
            const double duration = std::ceil(eng::Vec2::Distance(from, to) / static_cast<float>(unit)) * unitMoveDur;
            // This call and the transporter lookup need the landing cell, so both come before
            // movementCell and targetCell are switched to the destination.
            if (LudoGameManager::instance) LudoGameManager::instance->OnSnLTransport(targetCell, this, static_cast<float>(duration));
            const auto* snl = dynamic_cast<SnLGameManager*>(LudoGameManager::instance);
            SnLTransporter* path = snl ? snl->TransporterAt(movementCell) : nullptr;
            movementCell = dest;
            targetCell = dest;
            Glide(dest->TokenPosition(), duration, false, &LudoToken::AfterSlide, 0);
            // Has to follow Glide, which clears the path for every new glide.
            glidePath = path;  // a snake's slide follows its body
            return;
        }
    }
    StopMovement();
}

void LudoToken::AfterStep(int stepsLeft) { MoveAheadBy(stepsLeft); }
void LudoToken::AfterSlide(int) { StopMovement(); }

// Ends every kind of move except the debug jumps. The moving flag drops before the pawn is placed,
// so IsMoving is already false while the cell takes it in, and the manager is told last, when
// currentCell and the flags describe the new place.
void LudoToken::StopMovement() {
    moving = false;
    LudoCell* dest = targetCell ? targetCell : (movementCell ? movementCell : currentCell);
    PlaceOnCell(dest);
    if (LudoGameManager::instance) LudoGameManager::instance->TokenMovementDone(this);
}

// Walks one cell back per call, with AfterStepBack calling it again, until movementCell is a
// prison cell. Ten cells back take 0.4 s.
void LudoToken::StepBackToPrison() {
    if (movementCell && movementCell->type != LudoCellType::Prison) {
        LudoCell* prev = movementCell->GetPrevCellForToken(this);
        // A description whose track never leads back to this colour's start must not keep the
        // token walking for ever: after as many cells as the board has, it goes straight home.
        const LudoBoard* board = LudoBoard::instance;
        // With 72 cells on the board, 72 steps back are allowed and the 73rd goes straight to
        // prison. The 256 serves only when there is no board.
        const int limit = board ? static_cast<int>(board->cellsList.size()) : 256;
        if (!prev || ++stepBackCount > limit) {
            // The seat's own prison cell comes first; the board is asked by colour and index only
            // for a pawn without a seat.
            prev = player ? player->GetPrisonCell(id) : (board ? board->GetPrisonCellFor(color, id) : nullptr);
            if (!prev) {
                // No prison cell was found, so the pawn rests where it has got to, and PlaceOnCell
                // marks it as out of prison again.
                targetCell = movementCell;
                StopMovement();
                return;
            }
        }
        movementCell = prev;
        Glide(prev->TokenPosition(), stepBackDur, false, &LudoToken::AfterStepBack, 0);
        return;
    }
    targetCell = movementCell;
    StopMovement();
}

void LudoToken::AfterStepBack(int) { StepBackToPrison(); }

// The flag drops before the walk, so the pawn counts as imprisoned from the moment the manager
// hears of the move. OnTokenMove also resets the step-back count and sets the cell the walk starts
// from.
void LudoToken::GoToPrison() {
    isOutOfPrison = false;
    OnTokenMove();
    StepBackToPrison();
}

// Shows the highlight if this pawn can use the dice value, and returns whether it can. Switching
// off clears both the pawn's own selector and the cell's, whichever was shown.
bool LudoToken::SetTouchControls(bool active, int diceValue) {
    if (!active) {
        if (selectorImg) selectorImg->SetActive(false);
        if (currentCell) currentCell->ShowSelector(false);
        return false;
    }
    if (didReachDestination || !currentCell) return false;
    if (diceValue != 6 && currentCell->type == LudoCellType::Prison) return false;
    LudoBoard* board = LudoBoard::instance;
    if (!board || !board->GetCellAhead(diceValue, currentCell, color)) return false;
    // Pawns sharing a cell are highlighted through the cell, so HighlightShown, which looks at the
    // pawn's own selector, stays false for them.
    if (isInSharedCell) currentCell->ShowSelector(true);
    else if (selectorImg) selectorImg->SetActive(true);
    return true;
}

// Tells only whether the pawn stands on the track; whether a dice value fits is decided in
// SetTouchControls.
bool LudoToken::IsMoveable() const {
    return currentCell && currentCell->type != LudoCellType::Prison && currentCell->type != LudoCellType::End;
}

bool LudoToken::HighlightShown() const { return selectorImg && selectorImg->ActiveSelf(); }

void LudoToken::OnTouch() {
    LudoGameManager* gm = LudoGameManager::instance;
    // A tap counts only on the seat's own turn and under touch control. OnTokenSelected makes no
    // such check, so its callers must be sure of the turn themselves.
    if (!gm || !player || gm->GetCurPlayer() != player || player->pControl != PlayerControl::Touch) return;
    OnTokenSelected();
}

void LudoToken::OnTokenSelected() {
    if (player) player->MoveToken(this);
}

// --- debug placements

void LudoToken::JumpToTargetCell() {
    LudoCell* cell = LudoBoard::instance ? LudoBoard::instance->GetCellByID(targCellID) : nullptr;
    if (!cell) {
        LOG_WARN("Target Cell Not Found");
        return;
    }
    PlaceOnCell(cell);
}

void LudoToken::JumpToStartCell() {
    if (!LudoBoard::instance) return;
    for (LudoCell* c : LudoBoard::instance->cellsList)
        if (c->type == LudoCellType::Start && c->color == color) { PlaceOnCell(c); return; }
}

void LudoToken::JumpToPrisonCell() {
    if (!LudoBoard::instance) return;
    // Takes the first free prison cell of the colour, which need not be the one that the pawn's
    // index selects.
    for (LudoCell* c : LudoBoard::instance->cellsList)
        if (c->type == LudoCellType::Prison && c->color == color && c->tokens.empty()) { PlaceOnCell(c); return; }
}

void LudoToken::JumpToEndCell() {
    if (!LudoBoard::instance) return;
    for (LudoCell* c : LudoBoard::instance->cellsList)
        if (c->type == LudoCellType::End && c->color == color) { DebugJumpTo(c); return; }
}

void LudoToken::JumpToEndingArea() {
    if (!LudoBoard::instance) return;
    for (LudoCell* c : LudoBoard::instance->cellsList)
        if (c->type == LudoCellType::Normal && c->color == color) { DebugJumpTo(c); return; }
}

// Glides without OnTokenMove, so the manager is not told and IsMoving stays false. The target
// waits in debugTarget because a glide's callback carries only a number.
void LudoToken::DebugJumpTo(LudoCell* cell) {
    debugTarget = cell;
    if (currentCell) currentCell->Remove(this);
    Glide(cell->TokenPosition(), debugJumpDur, false, &LudoToken::AfterDebugJump, 0);
}

void LudoToken::AfterDebugJump(int) {
    if (debugTarget) PlaceOnCell(debugTarget);
    debugTarget = nullptr;
}

// --- looks

void LudoToken::Glide(eng::Vec2 to, double duration, bool hop, void (LudoToken::*then)(int), int arg) {
    glideFrom = rTrans ? rTrans->AnchoredPosition() : eng::Vec2{};
    glideTo = to;
    glideStart = MatchTimers::GameNow();
    glideDur = duration;
    glidePath = nullptr;
    gliding = true;
    hopping = hop;
    // Only one glide runs at a time: a new one replaces the old, whose callback is then never
    // called.
    MatchTimers::CancelScheduled(glideTimer);
    glideTimer = MatchTimers::Schedule(duration, eng::Ref<eng::Object>(this), [this, then, arg] {
        // All glide state is cleared before the callback, which often starts the next glide and
        // fills the same fields again.
        glideTimer = 0;
        gliding = false;
        glidePath = nullptr;
        // Update may not have drawn the very end, so the pawn is set exactly on its goal.
        if (rTrans) rTrans->SetAnchoredPosition(glideTo);
        if (jumperTrans) {
            jumperTrans->SetLocalScale(1.f);
            jumperTrans->SetAnchoredPosition({0, 0});
        }
        (this->*then)(arg);
    });
}

eng::Vec2 LudoToken::GlidePathOffset(float t) const {
    const SnLTransporter* path = glidePath.Get();
    if (!path || !rTrans || !rTrans->Parent()) return {};
    // How far the transporter's drawn path strays from the line between its ends, carried over to
    // the glide's own line, so the token leaves and reaches its cells exactly.
    const eng::Vec2 a = path->SlidePoint(0), b = path->SlidePoint(1);
    const eng::Vec2 stray = path->SlidePoint(t) - eng::Vec2::Lerp(a, b, t);
    // The stray is measured in world space but added to an anchored position, so it is turned into
    // the parent's space as a direction, without the parent's offset.
    return rTrans->Parent()->LocalToWorld().Inverse().ApplyVector(stray);
}

void LudoToken::Update() {
    // Each debug flag works as a button: it is reset before its jump, so one setting gives one
    // jump.
    if (goTarget) { goTarget = false; JumpToTargetCell(); }
    if (goStart) { goStart = false; JumpToStartCell(); }
    if (goPrison) { goPrison = false; JumpToPrisonCell(); }
    if (goEnd) { goEnd = false; JumpToEndCell(); }
    if (endArea) { endArea = false; JumpToEndingArea(); }

    if (gliding && rTrans) {
        const double elapsed = MatchTimers::GameNow() - glideStart;
        // A glide without duration counts as finished, which avoids dividing by zero.
        const float t = glideDur > 0 ? eng::Mathf::Clamp01(static_cast<float>(elapsed / glideDur)) : 1.f;
        rTrans->SetAnchoredPosition(eng::Vec2::Lerp(glideFrom, glideTo, t) + GlidePathOffset(t));
        if (hopping && jumperTrans) {
            // A punch: a decaying swing of the scale around 1 (ten swings, full elasticity).
            const float swing = std::sin(t * eng::Mathf::PI * 10.f) * (1.f - t);
            // The absolute value lets the pawn only swell, never shrink. At t = 0.05 the swing is
            // 0.95, so with a strength of 0.35 the scale is about 1.33; at t = 1 it is back to 1.
            jumperTrans->SetLocalScale(1.f + movJumpScale.x * std::fabs(swing));
            // The visible hop: an arc up and down over each step.
            jumperTrans->SetAnchoredPosition({0, hopHeight * std::sin(t * eng::Mathf::PI)});
        }
    }
    // Only a touch seat's highlight turns and pulses; other seats' highlights stand still.
    if (selectorImg && selectorImg->ActiveSelf() && player && player->pControl == PlayerControl::Touch) {
        selectorImg->SetRotation(selectorImg->Rotation() - kHighlightTurnSpeed * eng::Time::deltaTime);
        selectorImg->SetLocalScale(UICtr::PulseScale(MatchTimers::GameNow()));
    }
}

void LudoToken::ShowAt(eng::Vec2 position, float scale) {
    if (!rTrans) return;
    rTrans->SetActive(true);
    rTrans->SetAnchoredPosition(position);
    rTrans->SetLocalScale(scale);
}

void LudoToken::Hide() {
    if (rTrans) rTrans->SetActive(false);
}

void LudoToken::ShowShapeMark(bool on) {
    // An empty picture name keeps the picture already shown.
    const std::string& picture = on ? markedPicture : plainPicture;
    if (image && !picture.empty()) image->SetSprite(picture);
}

bool LudoToken::ShapeMarkShown() const {
    return image && image->GetSprite() && !markedPicture.empty() && image->GetSprite()->name == markedPicture;
}

void LudoToken::SetNumberText(const std::string& text) {
    if (numberText) numberText->SetText(text);
}
