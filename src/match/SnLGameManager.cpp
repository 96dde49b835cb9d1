/*
 * Runs the match from seating to quitting on top of the Ludo manager's turn machinery.
 * CreationSetup seats the players and starts the match if the board is ready; each stopped roll
 * then goes through RollDiceStop, which fixes the value and either leaves the seat to move or ends
 * its turn. Transporters enter themselves in a map keyed by starting cell, and OnSnLTransport
 * looks them up there when a slide begins. Matches with simulateMainSeat set report no analytics
 * or challenge progress.
 */
#include "match/SnLGameManager.h"

#include <algorithm>
#include <string>

#include "backend/KSConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "match/CtrGame.h"
#include "match/CtrHome.h"
#include "match/LudoCell.h"
#include "match/LudoPlayer.h"
#include "match/LudoSoundManager.h"
#include "match/MatchDiceRecord.h"
#include "match/MatchProfileBridge.h"
#include "match/MatchTimers.h"
#include "match/SnLTransporter.h"

namespace {

using ChallengeType = ::Challenge::Type;

LudoSoundManager* Sound() { return LudoSoundManager::Instance(); }

}  // namespace

void SnLGameManager::CreationSetup() {
    gameMode = GameMode::SnL;
    CheckSeatChoices();
    SeatPlayersInTurnOrder();
    // The flag, set at the top of InitializeGame, keeps this path from starting the match twice.
    if (isBoardReady && !didGameInit) InitializeGame();
}

void SnLGameManager::InitializeGame() {
    didGameInit = true;
    // Strength 0: every bot plays at the lowest skill (the seat raises it to that floor).
    for (LudoPlayer* p : {playerBlue, playerRed, playerGreen, playerYellow})
        if (p) p->Setup(0);
    SetGameState(GameState::AWAITING_TURN_START);
    if (!simulateMainSeat) {
        MatchProfileBridge::ChallengeUpdateProgress(ChallengeType::PLAY_COUNT, 1);
        MatchProfileBridge::ChallengeUpdateProgress(CtrHome::isBotGame ? ChallengeType::PLAY_COUNT_BOT : ChallengeType::PLAY_COUNT_LOCAL, 1);
        const bool bot = CtrHome::isBotGame;
        MatchProfileBridge::LogEventWithParams(bot ? "SNL_START_BOT" : "SNL_START_HUMAN", {{"playerCount", playerCount}});
        MatchProfileBridge::LogOnSelfServer(bot ? "SNL_BOT_START" : "SNL_HUMAN_START", "pCount:" + std::to_string(playerCount),
                                            "pClr:" + ToString(mainPlayerColor));
    }
    // The lambda captures nothing and looks up the game screen when it fires, so a screen that is
    // gone by then just means no toast.
    MatchTimers::Schedule(messageDelay, eng::Ref<eng::Object>(this), [] {
        if (CtrGame* g = CtrGame::Instance()) g->ShowMidScreenToast("Tap screen to Roll Dice!\nGet a 6 on Dice to Start!");
    });
}

int SnLGameManager::RollDiceStop() {
    Sound()->Stop();
    canRollDiceAgain = false;
    // Kept in a local so the rest of the roll refers to the seat that rolled, even if curPlayer
    // changes during the calls below.
    LudoPlayer* seat = curPlayer;
    diceValue = DrawDice(1, 6);
    // The record gets the raw draw first, then the replacement if there is one, and last the value
    // actually played.
    MatchDiceRecord::For(this).Drawn(diceValue);
    // The third counted roll is redrawn whatever it showed, and the count restarts. After two
    // counted rolls, a 6 makes the count 3 and may become a 4; a drawn 3 may equally become a 5.
    if (++diceRollTurn >= 3) {
        diceValue = DrawDice(1, 5);  // never a third six
        diceRollTurn = 0;
        MatchDiceRecord::For(this).Replaced(diceValue);
    }
    MatchDiceRecord::For(this).Done(currentPlayerIndex, diceValue);
    const bool local = seat && seat->pControl == PlayerControl::Touch;
    if (diceValue == 6) {
        canRollDiceAgain = true;
        Sound()->SfxDiceNumSix(local);
        if (local && !simulateMainSeat) MatchProfileBridge::ChallengeUpdateProgress(ChallengeType::GET_DICE_6, 1);
    }
    // A roll that would pass the end cell offers no move: the turn ends without the extra roll.
    if (!seat || !seat->TakeTurnOnDiceStop(diceValue)) {
        if (local)
            if (CtrGame* g = CtrGame::Instance()) g->ShowMidScreenToast(noMovesMessage);
        // Reached after a 6 as well, although canRollDiceAgain was set above.
        EndTurn(true);
    } else if (local && diceValue != 6) {
        // A 6 skips this sound because it already played its own.
        Sound()->SfxTokenReadyToMove();
    }
    return diceValue;
}

void SnLGameManager::TransporterRegister(LudoCell* tCell, SnLTransporter* transporter) {
    if (!tCell || !transporter) return;
    // emplace leaves an existing entry untouched and reports false in second. The map holds plain
    // pointers and owns neither the cell nor the transporter.
    if (!cellTransporter.emplace(tCell, transporter).second)
        LOG_WARN("SnL: cell " << tCell->id << " already has a transporter; it keeps its first one");
}

SnLTransporter* SnLGameManager::TransporterAt(const LudoCell* tCell) const {
    // The cast only matches the map's key type; the cell is not modified.
    auto it = cellTransporter.find(const_cast<LudoCell*>(tCell));
    return it == cellTransporter.end() ? nullptr : it->second;
}

void SnLGameManager::OnSnLTransport(LudoCell* tCell, LudoToken* /*tToken*/, float animDuration) {
    Sound()->Stop();
    if (!tCell) return;
    // Counted before the lookup, so a slide from a cell without a registered transporter still
    // adds one.
    ++slides;
    if (tCell->type == LudoCellType::Snake) Sound()->SfxSnake();
    else if (tCell->type == LudoCellType::Ladder) Sound()->SfxLadder();
    if (SnLTransporter* t = TransporterAt(tCell)) t->OnActivated(animDuration);
}

void SnLGameManager::GameEndAnalytics(int playerRank) {
    if (simulateMainSeat) return;
    const bool bot = CtrHome::isBotGame;
    MatchProfileBridge::LogEventWithParams(bot ? "SNL_WITH_BOT_ENDED" : "SNL_WITH_HUMAN_ENDED",
                                           {{"playerCount", playerCount}, {"playerRank", playerRank}});
    MatchProfileBridge::LogOnSelfServer(bot ? "SNL_BOT_END" : "SNL_HUMAN_END", "pRank:" + std::to_string(playerRank), "");
}

void SnLGameManager::QuitGame() {
    // Decides two things below: the MidQuit value sent to the server, and whether an interstitial
    // may show, which a finished match does not set here.
    const bool over = gameState == GameState::GAME_OVER;
    if (!simulateMainSeat) {
        const bool bot = CtrHome::isBotGame;
        MatchProfileBridge::LogEventWithParams("SNL_SCENE_CLOSE", {{"playerCount", playerCount}});
        MatchProfileBridge::LogOnSelfServer(bot ? "SNL_BOT_LEAVE" : "SNL_HUMAN_LEAVE",
                                            std::string("MidQuit:") + (over ? "False" : "True"), "");
    }
    if (!over) CtrHome::canShowInterstitial = true;
    Sound()->RemoveListener();
    // The time scale is global, so a changed speed would otherwise carry over into the home scene.
    eng::Time::timeScale = 1;
    MatchProfileBridge::LoadScene(KSConfig::scene_home);
}
