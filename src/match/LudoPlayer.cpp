/*
 * Plays one seat: it creates the tokens, rolls for a bot when the turn is assigned, finds the move
 * and keeps the seat's state. After a roll TakeTurnOnDiceStop collects the tokens that can use the
 * value. A bot picks among them by chance or through ChooseByEvaluation, while a touch player
 * chooses or has a lone choice moved automatically. MoveToken checks that the turn is still this
 * seat's, starts the move and returns control with EndTurn. Bot rolls, bot moves and automatic
 * moves share pendingTimer, so scheduling one replaces another.
 */
#include "match/LudoPlayer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "match/LudoBoard.h"
#include "match/LudoCell.h"
#include "match/LudoGameManager.h"
#include "match/LudoThemeManager.h"
#include "match/LudoToken.h"
#include "match/MatchProfileBridge.h"
#include "match/MatchTimers.h"
#include "match/PlayerUICtr.h"
#include "match/UICtr.h"

// Later rules overwrite earlier ones. An unsafe, threatened token 43 cells from the start with a
// risky target goes from 0 to -1 to 6, so it tends to flee; on a safe cell without shelter ahead
// the same token ends at -3 and tends to stay. Prison and capture come last and set 4 and 5
// whatever was scored before.
void LudoAIMoveData::Score(bool inPrison) {
    priority = 0;
    if (isSafe) priority = -1;
    if (movementRisky) {
        priority = -1;
        if (isSafe) priority = -3;
        if (canTakeShelter) priority = 2;
    }
    if (hasThreat) {
        if (isSafe) priority = distFromStart >= 46 ? -6 : distFromStart >= 31 ? -3 : 0;
        else if (movementRisky) priority = distFromStart >= 41 ? 6 : 1;
        else priority = distFromStart >= 41 ? 3 : distFromStart >= 21 ? 2 : 1;
    }
    if (inPrison) priority = 4;
    if (canCapture) priority = 5;
}

void LudoPlayer::Setup(int mAiIntelligence) {
    // InitializeGame calls this for all four colours; a seat that nobody took gets neither tokens
    // nor a panel.
    if (curState != PlayerState::Playing) return;
    const int count = LudoGameManager::CurrentMode() == GameMode::Ludo ? 4 : 1;
    LudoBoard* board = LudoBoard::instance;
    eng::Node* parent = board && board->actorsParent ? board->actorsParent : GetNode();
    const LudoThemeManager* themes = LudoThemeManager::instance;
    const std::string templ = themes && themes->curTokenTheme ? themes->curTokenTheme->TemplateFor(color)
                                                             : LudoTokenTheme{}.TemplateFor(color);
    for (int i = 0; i < count; ++i) {
        eng::Node* n = eng::Templates::Instantiate(templ, parent);
        LudoToken* token = n ? n->GetComponent<LudoToken>() : nullptr;
        // A template that cannot be instantiated or has no LudoToken is replaced by a bare token
        // node, so the seat gets its full number of tokens either way.
        if (!token) {
            if (n) eng::Destroy(n);
            n = parent->CreateChild("Token");
            token = n->AddComponent<LudoToken>();
        }
        n->name = "Token_" + ToString(color) + "_" + std::to_string(i);
        n->SetActive(true);
        tokens.push_back(token);
        LudoCell* prison = static_cast<size_t>(i) < prisonCells.size() ? prisonCells[static_cast<size_t>(i)] : nullptr;
        token->Setup(color, prison, this, i);
    }
    aiIntelligence = std::max(mAiIntelligence, MatchProfileBridge::MinAI());
    playerUI = UICtr::instance ? UICtr::instance->SetPlayerUI(this) : nullptr;
}

// Limited by the number of tokens as well as of cells: with a single token, index 1 gives null
// even if four prison cells are set.
LudoCell* LudoPlayer::GetPrisonCell(int mIndex) const {
    if (mIndex < 0 || static_cast<size_t>(mIndex) >= tokens.size()) return nullptr;
    if (static_cast<size_t>(mIndex) >= prisonCells.size()) return nullptr;
    return prisonCells[static_cast<size_t>(mIndex)];
}

// A bot's roll is delayed by a random time in which the turn may pass on, so the timer checks the
// state and the seat again before rolling. A touch seat schedules nothing and waits for
// ScreenTouched.
bool LudoPlayer::OnTurnAssigned() {
    if (curState != PlayerState::Playing) return false;
    if (playerUI) playerUI->OnTurnStart();
    if (pControl == PlayerControl::AI) {
        MatchTimers::CancelScheduled(pendingTimer);
        pendingTimer = MatchTimers::Schedule(eng::Random::Float(0.f, botRollDelayMax), eng::Ref<eng::Object>(this), [this] {
            pendingTimer = 0;
            LudoGameManager* gm = LudoGameManager::instance;
            if (gm && gm->gameState == GameState::AWAITING_DICE_ROLL && gm->curPlayer == this) DiceRollStart();
        });
    }
    return true;
}

void LudoPlayer::DiceRollStart() {
    if (playerUI) playerUI->StartDiceAnim();
    if (LudoGameManager::instance) LudoGameManager::instance->RollDiceStart();
}

int LudoPlayer::RandomPick(float r, int n) {
    int pick = eng::Mathf::RoundToInt(static_cast<double>(r) * n);
    if (pick >= n) pick = n - 1;
    return std::max(0, pick);
}

// False means that no token can use the value, and the manager then ends the turn. After true the
// turn stays open in DICE_ROLLING until MoveToken runs or the time is up.
bool LudoPlayer::TakeTurnOnDiceStop(int value) {
    if (playerUI) playerUI->StopDiceAt(value);
    candidates.clear();
    bool allOnOneCell = true;
    for (LudoToken* t : tokens) {
        if (!t->SetTouchControls(true, value)) continue;
        // Comparing with the first candidate is enough: if each one shares its cell, they all
        // share one.
        if (!candidates.empty() && candidates.front()->currentCell->id != t->currentCell->id) allOnOneCell = false;
        candidates.push_back(t);
    }
    if (candidates.empty()) {
        if (playerUI) playerUI->OnTurnComplete();
        return false;
    }
    const int n = static_cast<int>(candidates.size());
    if (pControl == PlayerControl::AI) {
        int pick = eng::Mathf::RoundToInt(static_cast<double>(eng::Random::Float(0.f, 1.f)) * n);
        const int chance = eng::Random::Int(0, 100);
        // A bot with intelligence 60 evaluates when chance comes out at 60 or less and otherwise
        // keeps the random pick. With a single candidate, or with all on one cell, the choice
        // makes no difference and evaluation is skipped.
        if (aiIntelligence >= chance && LudoGameManager::CurrentMode() == GameMode::Ludo && !allOnOneCell && n >= 2)
            pick = ChooseByEvaluation(candidates, value);
        if (pick >= n) pick = n - 1;
        LudoToken* chosen = candidates[static_cast<size_t>(pick)];
        MatchTimers::CancelScheduled(pendingTimer);
        pendingTimer = MatchTimers::Schedule(eng::Random::Float(0.f, botMoveDelayMax), eng::Ref<eng::Object>(this), [this, chosen] {
            pendingTimer = 0;
            MoveToken(chosen);
        });
    } else if (pControl == PlayerControl::Touch && allOnOneCell && MatchProfileBridge::AutoMoveSingleToken()) {
        LudoToken* first = candidates.front();
        first->SetTouchControls(false, -1);
        MatchTimers::CancelScheduled(pendingTimer);
        pendingTimer = MatchTimers::Schedule(autoMoveDelay, eng::Ref<eng::Object>(this), [this, first] {
            pendingTimer = 0;
            MoveToken(first);
        });
    }
    return true;
}

int LudoPlayer::ChooseByEvaluation(const std::vector<LudoToken*>& list, int diceValue,
                                   std::vector<LudoAIMoveData>* records) const {
    LudoBoard* board = LudoBoard::instance;
    int pick = 0;
    // Lies below the range of Score, -6 to 6, so the first token always replaces it. The >=
    // further down lets the later of two equal tokens win: priorities 1, 4, 4 pick index 2.
    int best = -300;
    if (records) records->clear();
    for (size_t i = 0; i < list.size(); ++i) {
        LudoToken* t = list[i];
        LudoAIMoveData d;
        d.token = t;
        LudoCell* cell = t->currentCell;
        LudoCell* target = board ? board->GetCellAhead(diceValue, cell, t->color) : nullptr;
        d.distFromStart = board ? board->GetDistanceFromCellBehind(t, LudoCellType::Start) : -1;
        if (cell)
            for (LudoToken* o : cell->GetTokensInPrevCell(8))
                if (o->color != t->color) { d.hasThreat = true; break; }
        if (target)
            for (LudoToken* o : target->GetTokensInPrevCell(diceValue + 1))
                if (o->color != t->color) { d.movementRisky = true; break; }
        d.isSafe = cell && cell->isSafeZoneFor(t->color);
        d.canTakeShelter = target && target->isSafeZoneFor(t->color);
        // A target that is safe for this token counts as shelter and not as a capture. Otherwise
        // the front token on the target decides.
        if (!d.canTakeShelter) d.canCapture = target && !target->tokens.empty() && target->tokens.front()->color != color;
        d.Score(cell && cell->type == LudoCellType::Prison);
        LOG_DEBUG("Token " << i << " : Priority: " << d.priority << "  - prvPrt: " << best);
        if (d.priority >= best) {
            pick = static_cast<int>(i);
            best = d.priority;
        }
        if (records) records->push_back(d);
    }
    LOG_DEBUG("Selecte Token : " << pick);
    return pick;
}

// DICE_ROLLING outlasts the display of the value and ends with EndTurn or game over, so it marks
// the whole time in which a move is allowed.
bool LudoPlayer::MayActNow() const {
    const LudoGameManager* gm = LudoGameManager::instance;
    return gm && gm->gameState == GameState::DICE_ROLLING && gm->curPlayer == this && curState == PlayerState::Playing;
}

void LudoPlayer::MoveToken(LudoToken* movedToken) {
    // A late tap or a stale scheduled move after the turn ended does nothing.
    if (!movedToken || movedToken->player != this || !MayActNow()) return;
    // A tap can come before a scheduled automatic move. Left running, that timer could fire during
    // this seat's extra roll, when MayActNow is true again.
    MatchTimers::CancelScheduled(pendingTimer);
    pendingTimer = 0;
    LudoGameManager* gm = LudoGameManager::instance;
    // Leaving prison takes one step whatever was rolled; a token already out moves the full value.
    const int steps = movedToken->isOutOfPrison ? gm->diceValue : 1;
    movedToken->StartMovingAheadBy(steps);
    WithdrawHighlights();
    if (playerUI) playerUI->OnTurnComplete();
    gm->EndTurn(false);
}

void LudoPlayer::WithdrawHighlights() {
    for (LudoToken* t : tokens) t->SetTouchControls(false, -1);
}

void LudoPlayer::OnTurnTimeUp() {
    MatchTimers::CancelScheduled(pendingTimer);
    pendingTimer = 0;
    WithdrawHighlights();
}

// Takes no dice value, because RollDiceStop asks before the draw whether the seat needs the
// helping second draw.
std::vector<LudoToken*> LudoPlayer::GetMovableTokens() const {
    std::vector<LudoToken*> out;
    for (LudoToken* t : tokens)
        if (t->IsMoveable()) out.push_back(t);
    return out;
}

// std::all_of is true for an empty list, so the answer means something only after Setup has
// created the tokens.
bool LudoPlayer::AllTokensHome() const {
    return std::all_of(tokens.begin(), tokens.end(), [](const LudoToken* t) { return t->didReachDestination; });
}

void LudoPlayer::SetState(PlayerState mState) {
    switch (mState) {
        case PlayerState::Quit:
        case PlayerState::Kicked:
        case PlayerState::Lost:
            curState = mState;
            break;
        case PlayerState::Playing:
            // Once Setup has attached a panel, asking for Playing only refreshes it, so a seat
            // that is ranked or has lost is not put back into play.
            if (!playerUI) curState = mState;
            break;
        case PlayerState::WinRank1:
        case PlayerState::WinRank2:
        case PlayerState::WinRank3:
            if (!AllTokensHome()) return;  // dropped without refreshing the panel
            curState = mState;
            break;
        case PlayerState::Inactive:
            break;
    }
    if (playerUI) playerUI->UpdateState();
}
