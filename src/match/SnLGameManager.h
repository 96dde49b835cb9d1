#pragma once
// Runs a Snakes and Ladders match: the Ludo match's turns, timer, ranking and game over, with one
// token per seat, no captures, bots at the lowest strength, an exact landing on the end cell, and a
// slide along a snake or ladder when a move ends on its starting cell.
#include <unordered_map>

#include "match/LudoGameManager.h"

class SnLTransporter;

class SnLGameManager : public LudoGameManager {
    ENG_CLASS(SnLGameManager, LudoGameManager)
public:
    // The cell that starts a slide (a snake's head, a ladder's foot) -> its transporter.
    std::unordered_map<LudoCell*, SnLTransporter*> cellTransporter;

    // Enters the pair; a cell keeps the transporter it got first.
    void TransporterRegister(LudoCell* tCell, SnLTransporter* transporter);
    SnLTransporter* TransporterAt(const LudoCell* tCell) const;
    void OnSnLTransport(LudoCell* tCell, LudoToken* tToken, float animDuration) override;

    void InitializeGame() override;
    int RollDiceStop() override;
    void GameEndAnalytics(int playerRank) override;
    void QuitGame() override;

    // --- statistics of this match (the simulation and tests read them)
    int slides = 0;                    // slides taken (snakes and ladders)

protected:
    void CreationSetup() override;
};
