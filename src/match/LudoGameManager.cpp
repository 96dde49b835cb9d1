/*
 * Drives a match as a small state machine that Update advances. Awake seats the players, and
 * InitializeGame runs once both seats and board are ready. StartTurn then picks a seat and arms
 * the turn timer, RollDiceStart leads through a timer to RollDiceStop, the seat moves a token or
 * has no move, and EndTurn returns to AWAITING_TURN_START, where Update waits for tokensMoving to
 * reach 0. Captures and homecomings reported meanwhile set canRollDiceAgain, which the next
 * StartTurn reads. Finished seats gather in winners, and GAME_OVER, which is final, ranks the rest
 * and hands the results over.
 */
#include "match/LudoGameManager.h"

#include <algorithm>
#include <string>

#include "backend/KSConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Time.h"
#include "match/CtrGame.h"
#include "match/CtrHome.h"
#include "match/HUDGameCtr.h"
#include "match/LudoBoard.h"
#include "match/LudoCell.h"
#include "match/LudoPlayer.h"
#include "match/LudoSoundManager.h"
#include "match/LudoToken.h"
#include "match/MatchDiceRecord.h"
#include "match/MatchProfileBridge.h"
#include "match/MatchTimers.h"
#include "match/PlayerUICtr.h"
#include "match/PopGameResultCtr.h"
#include "match/PopPause.h"
#include "match/UICtr.h"

int LudoGameManager::playerCount = 2;
LudoColor LudoGameManager::mainPlayerColor = LudoColor::Red;
bool LudoGameManager::simulateMainSeat = false;
LudoGameManager* LudoGameManager::instance = nullptr;

// Statics outlive a single manager, so without this a reset would leave the next match with the
// previous seat count, colour, simulation flag and a stale instance pointer.
ENG_ON_RESET(LudoGameManager) {
    LudoGameManager::playerCount = 2;
    LudoGameManager::mainPlayerColor = LudoColor::Red;
    LudoGameManager::simulateMainSeat = false;
    LudoGameManager::instance = nullptr;
}

namespace {

using ChallengeType = ::Challenge::Type;

LudoSoundManager* Sound() { return LudoSoundManager::Instance(); }

// The turn order of the colours: Red -> Blue -> Yellow -> Green -> Red.
LudoColor NextInCycle(LudoColor c) {
    // Green falls into the default, and so would a colour that is no seat; CheckSeatChoices has
    // already replaced such a main colour by Red before the cycle is walked.
    switch (c) {
        case LudoColor::Red: return LudoColor::Blue;
        case LudoColor::Blue: return LudoColor::Yellow;
        case LudoColor::Yellow: return LudoColor::Green;
        default: return LudoColor::Red;
    }
}

}  // namespace

void LudoGameManager::Awake() {
    CreationSetup();
    OnAwake();
}

// The pointer is cleared only while it still refers to this object, so a manager created later
// keeps its registration. The address of gameMode was handed out in CheckSeatChoices and has to be
// withdrawn before the member dies.
void LudoGameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
    MatchOptions::WithdrawRunning(&gameMode);
}

void LudoGameManager::CheckSeatChoices() {
    instance = this;
    MatchOptions::RegisterRunning(&gameMode);
    // The count and the main colour are statics written from outside, so both are corrected before
    // seats are chosen by them: a count of 1 becomes 2, a count of 6 becomes 4.
    playerCount = std::clamp(playerCount, 2, 4);
    if (!IsSeatColor(mainPlayerColor)) {
        LOG_WARN("Match: main colour " << ToString(mainPlayerColor) << " is not a seat colour; playing Red");
        mainPlayerColor = LudoColor::Red;
    }
    playerSequence[0] = mainPlayerColor;
}

// Fills positions 1 to 3 by walking the colour cycle from the main colour: Yellow gives Yellow,
// Green, Red, Blue. Two players take positions 0 and 2, here Yellow and Red, so code that walks
// the seats must not assume that positions 0 and 1 are the ones in use.
void LudoGameManager::SeatPlayersInTurnOrder() {
    for (int i = 1; i < 4; ++i) playerSequence[i] = NextInCycle(playerSequence[i - 1]);
    // Cleared before the seats are filled, because ActivatePlayer and SeatBotsInEmptySeats only
    // set it to true.
    CtrHome::isBotGame = false;
    if (playerCount == 2) {
        ActivatePlayer(0);
        ActivatePlayer(2);
    } else {
        for (int i = 0; i < playerCount; ++i) ActivatePlayer(i);
    }
    // A match is never played by one seat alone.
    if (activatedSeats < 2) SeatBotsInEmptySeats();
    isPlayerInitialized = true;
}

void LudoGameManager::CreationSetup() {
    CheckSeatChoices();
    if (LudoPlayer* main = GetPlayer(mainPlayerColor)) main->pControl = PlayerControl::Touch;
    // A new player's first Ludo match is the tutorial.
    if (gameMode == GameMode::Ludo && !simulateMainSeat && LudoTutorial::IsDue()) {
        tutorial = std::make_unique<LudoTutorial>(*this);
        tutorial->Start();
    } else if (homeIndicator) {
        eng::Destroy(homeIndicator);
        // The pointer is cleared together with the node, since the SetActive call below tests it.
        homeIndicator = nullptr;
    }
    SeatPlayersInTurnOrder();
    if (homeIndicator) homeIndicator->SetActive(false);
    // Seats and board can become ready in either order. Whichever comes last starts the match:
    // here if the board was first, otherwise in OnLudoBoardReady. didGameInit keeps it to one
    // start.
    if (isBoardReady && !didGameInit) InitializeGame();
}

void LudoGameManager::OnLudoBoardReady() {
    isBoardReady = true;
    if (isPlayerInitialized && !didGameInit) InitializeGame();
}

// Seats one position of the turn order and counts it in activatedSeats, which the ranking uses
// later. Position 0 is the local touch player unless it is simulated; other seats come from their
// participant record. A record without control or with a negative id leaves the seat empty and
// uncounted, which can make SeatPlayersInTurnOrder fall back to bots.
void LudoGameManager::ActivatePlayer(int position) {
    LudoPlayer* seat = GetPlayerAt(position);
    if (!seat) return;
    if (position == 0 && !simulateMainSeat) {
        seat->pControl = PlayerControl::Touch;
        seat->playerName = MatchProfileBridge::PlayerNameGet();
    } else {
        const MatchParticipant rec = MatchProfileBridge::GetParticipant(position);
        if (rec.control == PlayerControl::None || rec.id < 0) return;
        // The simulated main seat is always a bot, whatever its record says.
        const PlayerControl control = position == 0 ? PlayerControl::AI : rec.control;
        if (control == PlayerControl::AI) {
            CtrHome::isBotGame = true;
            seat->playerName = MatchProfileBridge::BotName(rec.id);
        } else {
            seat->playerName = MatchProfileBridge::FriendName(rec.id);
        }
        seat->pControl = control;
        seat->playerID = rec.id;
    }
    ++activatedSeats;
    SetPlayerState(seat, PlayerState::Playing);
}

void LudoGameManager::SeatBotsInEmptySeats() {
    std::vector<int> positions;
    if (playerCount == 2) positions = {0, 2};
    else
        for (int i = 0; i < playerCount; ++i) positions.push_back(i);
    // Bot ids already at the table are collected first so that no bot sits twice. If bot 0 holds
    // position 0 of a simulated four-seat match, positions 1, 2 and 3 get bots 1, 2 and 3.
    std::vector<int> botsSeated;
    for (int pos : positions)
        if (LudoPlayer* p = GetPlayerAt(pos); p && p->isPlayerActive() && p->pControl == PlayerControl::AI)
            botsSeated.push_back(p->playerID);
    std::string names;
    int bot = 0;
    for (int pos : positions) {
        LudoPlayer* seat = GetPlayerAt(pos);
        if (!seat || seat->isPlayerActive()) continue;
        while (std::find(botsSeated.begin(), botsSeated.end(), bot) != botsSeated.end()) ++bot;
        botsSeated.push_back(bot);
        seat->pControl = PlayerControl::AI;
        seat->playerID = bot;
        seat->playerName = MatchProfileBridge::BotName(bot);
        CtrHome::isBotGame = true;
        names.append(names.empty() ? "" : ", ").append(seat->playerName).append(" (").append(ToString(seat->color)).append(")");
        ++activatedSeats;
        SetPlayerState(seat, PlayerState::Playing);
    }
    LOG_WARN("Match: the participant records seat fewer than two players; bots take the empty seats: " << names);
}

void LudoGameManager::InitializeGame() {
    didGameInit = true;
    // The strength is the share of wins in whole percent, built from a truncated step: three wins
    // in five give 3 * 20 = 60, while three in three give 3 * 33 = 99. LudoPlayer::Setup raises it
    // to at least MatchProfileBridge::MinAI().
    int strength = 0;
    const auto& seq = MatchProfileBridge::WinSequence();
    if (!seq.empty())
        for (bool won : seq)
            if (won) strength += 100 / static_cast<int>(seq.size());
    for (LudoPlayer* p : {playerBlue, playerRed, playerGreen, playerYellow})
        if (p) p->Setup(strength);
    // StartTurn has not armed the timer yet, so the next Update with no token moving begins the
    // first turn.
    SetGameState(GameState::AWAITING_TURN_START);
    if (!simulateMainSeat) {
        MatchProfileBridge::ChallengeUpdateProgress(ChallengeType::PLAY_COUNT, 1);
        MatchProfileBridge::ChallengeUpdateProgress(CtrHome::isBotGame ? ChallengeType::PLAY_COUNT_BOT : ChallengeType::PLAY_COUNT_LOCAL, 1);
        const bool bot = CtrHome::isBotGame;
        MatchProfileBridge::LogEventWithParams(bot ? "LUDO_START_BOT" : "LUDO_START_HUMAN", {{"playerCount", playerCount}});
        MatchProfileBridge::LogOnSelfServer(bot ? "LUDO_BOT_START" : "LUDO_HUMAN_START", "pCount:" + std::to_string(playerCount),
                                            "pClr:" + ToString(mainPlayerColor));
    }
    // The tutorial's dialog says what to do instead (the hint would cover the token it moves out).
    if (tutorialStep == 0)
        MatchTimers::Schedule(messageDelay, eng::Ref<eng::Object>(this), [] {
            if (CtrGame* g = CtrGame::Instance()) g->ShowMidScreenToast("Tap screen to Roll Dice!\nGet a 6 on Dice to Start!");
        });
}

// One timer serves two waits. While a seat holds the turn, its expiry skips the turn, in
// DICE_ROLLING too, because that state lasts from the roll until a token is chosen. Between turns
// EndTurn has zeroed it, so a new turn begins on the first frame with no token moving. Waiting for
// the tokens lets a capture or homecoming grant its extra roll before StartTurn decides who plays.
void LudoGameManager::Update() {
    if (gameState == GameState::GAME_OVER) return;
    if (didGameInit) matchSeconds += eng::Time::deltaTime;
    if (turnTimeRemaining > 0) turnTimeRemaining -= eng::Time::deltaTime;
    if (turnTimeRemaining > 0) return;
    if (gameState == GameState::AWAITING_DICE_ROLL || gameState == GameState::DICE_ROLLING) TurnSkipped();
    else if (gameState == GameState::AWAITING_TURN_START && tokensMoving == 0) StartTurn();
}

LudoPlayer* LudoGameManager::GetPlayer(LudoColor color) const {
    switch (color) {
        case LudoColor::Red: return playerRed;
        case LudoColor::Green: return playerGreen;
        case LudoColor::Blue: return playerBlue;
        case LudoColor::Yellow: return playerYellow;
        default: return nullptr;
    }
}

LudoPlayer* LudoGameManager::GetPlayerAt(int position) const {
    if (position < 0 || position >= 4) return nullptr;
    return GetPlayer(playerSequence[position]);
}

// Opens either a fresh turn for the next seat or another roll for the same one. With an extra roll
// currentPlayerIndex and diceRollTurn stay as they are, so the count towards the third roll
// carries on; otherwise it restarts. Either way the seat gets the full turnTimeLimit.
void LudoGameManager::StartTurn() {
    // An extra roll belongs to a seat that still plays.
    if (canRollDiceAgain && curPlayer && !curPlayer->isPlayerActive()) canRollDiceAgain = false;
    if (!canRollDiceAgain) {
        diceRollTurn = 0;
        // A forced position works once: the first turn goes to position 0 by default, after which
        // -1 leaves the choice to GetNeighborPlayerIndex.
        if (startPlayerIndex >= 0) {
            currentPlayerIndex = startPlayerIndex;
            startPlayerIndex = -1;
        } else {
            currentPlayerIndex = GetNeighborPlayerIndex();
        }
    }
    if (gameState == GameState::GAME_OVER) return;  // no seat left to pass to
    curPlayer = GetCurPlayer();
    if (!curPlayer) return;
    ++turnCount;
    if (curPlayer->pControl == PlayerControl::Touch) {
        Sound()->SfxTurnStart();
        if (uiCtr) uiCtr->SetDiceRollerBtn(true);
    }
    turnTimeRemaining = turnTimeLimit;
    curPlayer->OnTurnAssigned();
    SetGameState(GameState::AWAITING_DICE_ROLL);
}

// Tries the other positions in turn order: from position 2 of four it looks at 3, 0 and 1. If none
// of them still plays, the match ends and the returned position has no meaning, which is why
// StartTurn checks for GAME_OVER before using it.
int LudoGameManager::GetNeighborPlayerIndex() {
    int pos = currentPlayerIndex;
    for (int tries = 0; tries < playerCount - 1; ++tries) {
        if (playerCount == 2) pos = pos == 0 ? 2 : 0;
        else pos = pos + 1 >= playerCount ? 0 : pos + 1;
        LudoPlayer* p = GetPlayerAt(pos);
        if (p && p->isPlayerActive()) return pos;
    }
    SetGameState(GameState::GAME_OVER);
    return pos;
}

void LudoGameManager::ScreenTouched() {
    // A tap counts only while the touch seat owes a roll; a second tap during the roll finds
    // DICE_ROLLING and is dropped.
    if (gameState != GameState::AWAITING_DICE_ROLL || !curPlayer || curPlayer->pControl != PlayerControl::Touch) return;
    if (uiCtr) uiCtr->SetDiceRollerBtn(false);
    curPlayer->DiceRollStart();
}

void LudoGameManager::RollDiceStart() {
    if (gameState == GameState::DICE_ROLLING) return;
    SetGameState(GameState::DICE_ROLLING);
    Sound()->SfxDiceRoll();
    MatchTimers::CancelScheduled(rollStopTimer);
    // The id is kept so that EndTurn or game over can cancel the pending stop. Otherwise a roll
    // cut short by a skipped turn could deliver its value during a later roll.
    rollStopTimer = MatchTimers::Schedule(diceRollDuration, eng::Ref<eng::Object>(this), [this] {
        // Cleared first, because RollDiceStop can reach EndTurn, which cancels whatever id is
        // still stored.
        rollStopTimer = 0;
        if (gameState == GameState::DICE_ROLLING) RollDiceStop();
    });
}

int LudoGameManager::DrawDice(int lo, int hi) {
    // The supplied value is clamped to the range of the draw, so a source that keeps answering 6
    // yields 5 in the third-roll draw from 1 to 5.
    if (diceDraw) return std::clamp(diceDraw(lo, hi), lo, hi);
    return eng::Random::IntInclusive(lo, hi);
}

// Settles the value in a fixed order: plain draw, helping draw, third-roll limit, tutorial. Each
// step may replace the result of the one before, so the limit also overrules a six from the
// helping draw, and the tutorial has the last word. The dice record is closed with the value that
// is really played, and then the seat is offered its moves.
int LudoGameManager::RollDiceStop() {
    Sound()->Stop();
    // Spends the extra roll that may have led here; a six below, or a capture or homecoming later,
    // grants a new one.
    canRollDiceAgain = false;
    LudoPlayer* seat = curPlayer;
    const bool hasTokenOnBoard = seat && !seat->GetMovableTokens().empty();
    diceValue = DrawDice(1, 6);
    MatchDiceRecord::For(this).Drawn(diceValue);
    // With even draws the second try gives a six in 2 of 7 cases, which lifts the chance of a seat
    // without movable tokens from 1/6 to 1/6 + 5/6 * 2/7 = 17/42, about 40 percent.
    if (diceValue != 6 && !hasTokenOnBoard) {
        // The helping second draw: 7 counts as 6.
        diceValue = DrawDice(1, 7);
        if (diceValue == 7) diceValue = 6;
        MatchDiceRecord::For(this).Helped(diceValue);
    }
    // Counts the rolls of this seat's turn whatever earned them, so the third roll after a six and
    // a capture is limited as well. The count then restarts: a roll earned by capturing on the
    // third one counts as the first again.
    if (++diceRollTurn >= 3) {
        diceValue = DrawDice(1, 5);  // never a third six
        diceRollTurn = 0;
        MatchDiceRecord::For(this).Replaced(diceValue);
    }
    const bool local = seat && seat->pControl == PlayerControl::Touch;
    if (tutorial && local) diceValue = tutorial->OnDiceValue(diceValue);
    MatchDiceRecord::For(this).Done(currentPlayerIndex, diceValue);
    if (diceValue == 6) {
        // Granted before the seat looks for moves, because a six that no token can use ends
        // through EndTurn(true), which takes it back.
        canRollDiceAgain = true;
        Sound()->SfxDiceNumSix(local);
        if (local && !simulateMainSeat) MatchProfileBridge::ChallengeUpdateProgress(ChallengeType::GET_DICE_6, 1);
    }
    if (!seat || !seat->TakeTurnOnDiceStop(diceValue)) {
        // The player sees why the turn passes on.
        if (local)
            if (CtrGame* g = CtrGame::Instance()) g->ShowMidScreenToast(noMovesMessage);
        EndTurn(true);
    }
    else if (local && diceValue != 6) Sound()->SfxTokenReadyToMove();
    if (tutorial && local) tutorial->AfterDiceValue();
    return diceValue;
}

// Hands control back to Update: the zeroed timer and AWAITING_TURN_START let the next turn begin
// once the tokens rest. Passing true forfeits an extra roll; false keeps one already earned, such
// as that of the six just played. After game over the state change is ignored.
void LudoGameManager::EndTurn(bool blockRollDiceAgain) {
    if (uiCtr) uiCtr->SetDiceRollerBtn(false);
    if (blockRollDiceAgain) canRollDiceAgain = false;
    MatchTimers::CancelScheduled(rollStopTimer);
    rollStopTimer = 0;
    SetGameState(GameState::AWAITING_TURN_START);
    turnTimeRemaining = 0;
}

void LudoGameManager::TurnSkipped() {
    Sound()->SfxTurnSkipped();
    canRollDiceAgain = false;  // an unused six is lost
    // The seat withdraws its highlights now, whichever of the two timers noticed first.
    if (curPlayer) {
        curPlayer->OnTurnTimeUp();
        if (curPlayer->playerUI) curPlayer->playerUI->OnTurnTimeUp();
    }
    if (tutorial && curPlayer && curPlayer->pControl == PlayerControl::Touch) tutorial->OnTurnSkipped();
    EndTurn(false);
}

// Each call needs a matching TokenMovementDone, since Update starts no turn while the counter is
// above 0.
void LudoGameManager::TokenMovementStart(LudoToken* token) {
    ++tokensMoving;
    if (token->isOutOfPrison) Sound()->SfxTokenMove();
    else Sound()->SfxTokenMoveBack();
}

void LudoGameManager::TokenMovementDone(LudoToken* token) {
    if (tokensMoving > 0) --tokensMoving;
    if (tokensMoving == 0) Sound()->Stop();
    if (token->currentCell && token->currentCell->type == LudoCellType::End && token->player) {
        LudoPlayer* seat = token->player;
        // A token that came home earns another roll unless it was the seat's last. In that case
        // PlayerCompletedGame ranks the seat and clears the extra roll, so the turn passes on.
        if (seat->AllTokensHome()) {
            PlayerCompletedGame(seat);
        } else {
            canRollDiceAgain = true;
            Sound()->SfxTokenHome();
            if (seat->pControl == PlayerControl::Touch)
                if (HUDGameCtr* hud = HUDGameCtr::Instance()) hud->ShowUIFX({0, 0}, false, 1);
        }
    }
    if (tutorial) tutorial->OnMovementDone(token);
}

void LudoGameManager::TokenCaptured(LudoToken* killer, LudoToken* victim, int count) {
    if (gameMode != GameMode::Ludo || !killer || !victim) return;
    canRollDiceAgain = true;
    LudoPlayer* seat = killer->player;
    if (seat && seat->playerUI) seat->playerUI->AddCapture(count);
    // The victim's currentCell must still be the cell where it was caught. The capture is an
    // ultimate one when that cell forks and its second branch has the victim's colour.
    const LudoCell* at = victim->currentCell;
    const bool ultimate = at && at->nextCells.size() >= 2 && at->nextCells[1] && at->nextCells[1]->color == victim->color;
    const bool mainKiller = killer->color == mainPlayerColor && !simulateMainSeat;
    if (ultimate) {
        if (mainKiller) MatchProfileBridge::AddUltimateCaptures(count);
        if (uiCtr) uiCtr->PlayUltimateCaptureFX();
        Sound()->SfxUltimateCapture();
        if (seat && seat->playerUI) seat->playerUI->ShowUltimateCaptureIcon();
    } else {
        Sound()->SfxTokenCapture(seat && seat->pControl == PlayerControl::Touch);
    }
    if (mainKiller) MatchProfileBridge::ChallengeUpdateProgress(ChallengeType::TOKEN_KILLS, count);
}

// Gives a finished seat its place. With four seats the first three get WinRank1 to WinRank3
// (before is 0, 1, 2) and the fourth is Lost; with two seats only the first can win.
void LudoGameManager::PlayerCompletedGame(LudoPlayer* mPlayer) {
    if (!mPlayer) return;
    if (std::find(winners.begin(), winners.end(), mPlayer) != winners.end()) return;  // ranked once
    // Ranks count the seats that were activated, so a match with an empty seat still ends with a loser.
    const int seats = std::max(2, std::min(activatedSeats, playerCount));
    const int before = static_cast<int>(winners.size());
    PlayerState rank = PlayerState::Lost;
    if (before < seats - 1) rank = static_cast<PlayerState>(static_cast<int>(PlayerState::WinRank1) + before);
    // A winning place needs every token home: a seat finished by game over itself (a seat left
    // alone, with nobody ahead of it) has lost.
    if (rank != PlayerState::Lost && !mPlayer->AllTokensHome()) rank = PlayerState::Lost;
    // The seat is listed before its state changes, because SetPlayerState may end the match, and
    // that hands winners over at once. Added later, the first finisher of two would be missing
    // from the results.
    winners.push_back(mPlayer);
    if (rank == PlayerState::Lost) Sound()->SfxGameLose();
    else Sound()->SfxGameWin();
    canRollDiceAgain = false;
    SetPlayerState(mPlayer, rank);
}

void LudoGameManager::SetPlayerState(LudoPlayer* player, PlayerState pState) {
    if (!player) return;
    player->SetState(pState);
    // Seating must not reach the count below: after the first player only one seat is active,
    // which would end the match before it began.
    if (pState == PlayerState::Playing) return;
    int playing = 0;
    for (int i = 0; i < 4; ++i)
        if (LudoPlayer* p = GetPlayerAt(i); p && p->isPlayerActive()) ++playing;
    if (playing <= 1) SetGameState(GameState::GAME_OVER);
}

void LudoGameManager::SetGameState(GameState mState) {
    // Game over is final. This also stops a recursion: the ranking below reaches SetPlayerState,
    // which asks for GAME_OVER again and returns here at once.
    if (gameState == GameState::GAME_OVER) return;
    gameState = mState;
    if (mState != GameState::GAME_OVER) return;

    MatchTimers::CancelScheduled(rollStopTimer);
    rollStopTimer = 0;
    // Nobody moves any more: the roll button, the highlights and the cell selectors go.
    if (uiCtr) {
        uiCtr->SetDiceRollerBtn(false);
        uiCtr->HideCellSelectors();
    }
    for (int i = 0; i < 4; ++i)
        if (LudoPlayer* p = GetPlayerAt(i)) {
            p->OnTurnTimeUp();
            if (p->playerUI) p->playerUI->OnTurnTimeUp();
        }
    // A tutorial match stops here: the seats left are not ranked, no results are handed over and
    // no result popup is opened.
    if (tutorialStep > 0) {
        if (HUDGameCtr* hud = HUDGameCtr::Instance()) hud->ShowUIFX({0, 0}, true, 7);
        return;
    }
    // Every seat still playing is finished behind the others, by position.
    for (int i = 0; i < 4; ++i)
        if (LudoPlayer* p = GetPlayerAt(i); p && p->isPlayerActive()) PlayerCompletedGame(p);

    if (!resultAtOnce)
        MatchTimers::Schedule(messageDelay, eng::Ref<eng::Object>(this), [this] {
            if (gameResultScreen) gameResultScreen->Open(PopGameResultCtr::RESULT_SCREEN, playerCount - 1);
        });
    if (!winners.empty() && winners.front()->pControl == PlayerControl::Touch)
        if (HUDGameCtr* hud = HUDGameCtr::Instance()) hud->ShowUIFX({0, 0}, true, 7);
    HandResultsOver();
    // Opened last, after the remaining seats are ranked and the results are handed over, so that
    // the popup does not come before them.
    if (resultAtOnce && gameResultScreen) gameResultScreen->Open(PopGameResultCtr::RESULT_SCREEN, playerCount - 1);
}

bool LudoGameManager::TouchSeatFinished() const {
    const LudoPlayer* seat = GetPlayer(mainPlayerColor);
    if (!seat || seat->pControl != PlayerControl::Touch || !seat->AllTokensHome()) return false;
    return std::find(winners.begin(), winners.end(), seat) != winners.end();
}

void LudoGameManager::EndMatchOnLeave() {
    if (gameState == GameState::GAME_OVER) return;
    // Has to be set before the state change, which reads it to choose between the delayed and the
    // immediate popup.
    resultAtOnce = true;
    SetGameState(GameState::GAME_OVER);
}

void LudoGameManager::HandResultsOver() {
    // A main seat missing from winners counts as the last of four places; otherwise its index in
    // the list becomes its 0-based place.
    int rank = 3;
    for (size_t i = 0; i < winners.size(); ++i) {
        LudoPlayer* seat = winners[i];
        const int captured = seat->playerUI ? seat->playerUI->captured : 0;
        if (seat->color == mainPlayerColor) {
            rank = static_cast<int>(i);
            if (!simulateMainSeat) MatchProfileBridge::OnGameOver(captured);
        }
        // A bot seat's id indexes the bot list, not the friends: bots leave the friend tallies alone.
        if (simulateMainSeat || seat->pControl == PlayerControl::AI) continue;
        // A seat that lost (the last place) is recorded as a loss.
        const int pos = seat->curState == PlayerState::Lost ? -1 : static_cast<int>(i);
        MatchProfileBridge::UpdateResultStat(pos, seat->playerID, captured);
    }
    mainPlayerRank = rank;
    if (rank == 0 && !simulateMainSeat) MatchProfileBridge::ChallengeUpdateProgress(ChallengeType::PLAY_WIN_COUNT, 1);
    if (!simulateMainSeat) MatchProfileBridge::CountMatchTowardsBonusGame();
    if (PlayerData* p = MatchProfileBridge::Profile(); p && !simulateMainSeat) MatchDiceRecord::For(this).AddOwnerToProfile(*p);
    // Stored after the tallies and the dice record have been added, so that the saved profile
    // includes them.
    if (!simulateMainSeat) MatchProfileBridge::StoreProfile();
    GameEndAnalytics(rank);
}

// The rank sent is 0-based, so first place is reported as 0.
void LudoGameManager::GameEndAnalytics(int playerRank) {
    if (simulateMainSeat) return;
    const bool bot = CtrHome::isBotGame;
    MatchProfileBridge::LogEventWithParams(bot ? "LUDO_WITH_BOT_ENDED" : "LUDO_WITH_HUMAN_ENDED",
                                           {{"playerCount", playerCount}, {"playerRank", playerRank}});
    MatchProfileBridge::LogOnSelfServer(bot ? "LUDO_BOT_END" : "LUDO_HUMAN_END", "pRank:" + std::to_string(playerRank), "");
}

// After game over the back key leaves the match, while the pause button does nothing. During the
// tutorial both are ignored.
void LudoGameManager::ShowPauseMenu(bool usingBackKey) {
    if (tutorialStep > 0) return;
    if (gameState != GameState::GAME_OVER) {
        if (!PopPause::Instance()) PopPause::Show();
    } else if (usingBackKey) {
        QuitGame();
    }
}

void LudoGameManager::QuitGame() {
    const bool over = gameState == GameState::GAME_OVER;
    if (!simulateMainSeat) {
        const bool bot = CtrHome::isBotGame;
        MatchProfileBridge::LogEventWithParams("LUDO_SCENE_CLOSE", {{"playerCount", playerCount}});
        MatchProfileBridge::LogOnSelfServer(bot ? "LUDO_BOT_LEAVE" : "LUDO_HUMAN_LEAVE",
                                            std::string("MidQuit:") + (over ? "False" : "True"), "");
    }
    Sound()->RemoveListener();
    if (!over && tutorialStep == 0) CtrHome::canShowInterstitial = true;
    // The time scale is global, so a value changed during the match would otherwise carry over
    // into the home scene.
    eng::Time::timeScale = 1;
    MatchProfileBridge::LoadScene(KSConfig::scene_home);
}

void LudoGameManager::ExitFTUEToMainMenu(bool didSkip) {
    if (tutorial) tutorial->Exit(didSkip);
    else if (didSkip) MatchProfileBridge::LogOnSelfServer(LudoTutorial::logEvent, "3z_Skip", "");
    QuitGame();
}

void LudoGameManager::GetGameCloseToEnd() {
    for (int i = 0; i < 4; ++i) {
        LudoPlayer* p = GetPlayerAt(i);
        if (!p || (i != 0 && p->playerID < 0)) continue;
        // The first token goes to the ending area and the others to the end cell, so a seat with
        // four tokens has one left to bring home. A seat without tokens passes through untouched.
        for (size_t t = 0; t < p->tokens.size(); ++t) {
            if (t == 0) p->tokens[t]->JumpToEndingArea();
            else p->tokens[t]->JumpToEndCell();
        }
    }
}
