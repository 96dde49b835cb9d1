#pragma once
// Runs one match from the scene's creation until the result popup opens or the player leaves: seats
// the players, hands the turn round, rolls the dice by this game's rules, grants extra rolls, limits
// each turn by a timer, ranks finishing seats and hands the results over. One per match scene.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "match/LudoTutorial.h"
#include "profile/MatchEnums.h"
#include "profile/MatchOptions.h"

namespace eng { class Node; }
class LudoPlayer;
class LudoToken;
class LudoCell;
class UICtr;
class PopGameResultCtr;

class LudoGameManager : public eng::Behaviour {
    ENG_CLASS(LudoGameManager, Behaviour)
public:
    GameMode gameMode = GameMode::Ludo;
    PopGameResultCtr* gameResultScreen = nullptr;
    LudoPlayer* playerRed = nullptr;
    LudoPlayer* playerYellow = nullptr;
    LudoPlayer* playerGreen = nullptr;
    LudoPlayer* playerBlue = nullptr;
    LudoPlayer* curPlayer = nullptr;
    std::vector<LudoPlayer*> winners;     // finishing order
    UICtr* uiCtr = nullptr;
    GameState gameState = GameState::NOT_STARTED;
    float turnTimeLimit = 20;             // seconds
    int currentPlayerIndex = 0;           // position in playerSequence
    LudoColor playerSequence[4] = {LudoColor::Red, LudoColor::Blue, LudoColor::Yellow, LudoColor::Green};
    int diceRollTurn = 0;                 // rolls so far in the current seat's turn
    bool canRollDiceAgain = false;
    int tokensMoving = 0;
    float turnTimeRemaining = 0;          // seconds

    static int playerCount;               // 2 to 4, written by the match setup
    static LudoColor mainPlayerColor;
    // Simulation: position 0 is a bot seat using participant record 0 (set before the scene loads;
    // only the simulation, benchmarks and tests set it). Nothing is handed to the profile then.
    static bool simulateMainSeat;
    static LudoGameManager* instance;

    int startPlayerIndex = 0;             // position that gets the next fresh turn; -1 none forced
    int diceValue = 1;
    bool isPlayerInitialized = false;
    bool isBoardReady = false;
    bool didGameInit = false;
    int tutorialStep = 0;                 // 0: no tutorial
    eng::Node* homeIndicator = nullptr;
    eng::Node* pauseButton = nullptr;

    static constexpr float diceRollDuration = 0.5f;   // seconds from the roll to the value
    static constexpr const char* noMovesMessage = "No moves possible";  // after a roll with no legal move
    static constexpr float messageDelay = 1.5f;       // seconds before the first hint and the result popup

    // --- statistics of this match (the simulation and tests read them)
    int turnCount = 0;                    // StartTurn calls
    double matchSeconds = 0;              // game time from initialisation to game over
    int mainPlayerRank = -1;              // 0-based place of the main seat after game over
    // Test seam: when set, every dice draw asks it for a value in [lo, hi] instead of the random source.
    std::function<int(int lo, int hi)> diceDraw;

    // The running manager's mode (Ludo when there is none).
    static GameMode CurrentMode() { return MatchOptions::CurrentMode(); }

    virtual void OnAwake() {}
    virtual void GetGameCloseToEnd();
    virtual void OnLudoBoardReady();
    virtual void InitializeGame();
    LudoPlayer* GetPlayer(LudoColor color) const;
    LudoPlayer* GetCurPlayer() const { return GetPlayerAt(currentPlayerIndex); }
    LudoPlayer* GetPlayerAt(int position) const;
    LudoPlayer* GetPlayer(int position) const { return GetPlayerAt(position); }
    virtual void TokenMovementStart(LudoToken* token);
    virtual void PlayerCompletedGame(LudoPlayer* mPlayer);
    virtual void TokenMovementDone(LudoToken* token);
    virtual int GetNeighborPlayerIndex();
    virtual void TokenCaptured(LudoToken* killer, LudoToken* victim, int count);
    virtual void StartTurn();
    virtual void TurnSkipped();
    virtual void EndTurn(bool blockRollDiceAgain);
    virtual void ScreenTouched();
    virtual void RollDiceStart();
    virtual int RollDiceStop();
    virtual void ActivatePlayer(int position);
    virtual void SetPlayerState(LudoPlayer* player, PlayerState pState);
    virtual void SetGameState(GameState mState);
    virtual void GameEndAnalytics(int playerRank);
    virtual void QuitGame();
    // Snakes and Ladders hooks a slide here.
    virtual void OnSnLTransport(LudoCell* /*tCell*/, LudoToken* /*tToken*/, float /*animDuration*/) {}
    void ExitFTUEToMainMenu(bool didSkip);
    void ShowPauseMenu(bool usingBackKey);
    // The touch seat has all its tokens home and holds its place.
    bool TouchSeatFinished() const;
    // Leaving once the touch seat has finished: the match ends as at game over (the seats still
    // playing ranked behind the finished ones, the results handed over) and the result popup opens
    // at once instead of after the game-over delay.
    void EndMatchOnLeave();

    // The first-match tutorial while it runs (null in every other match).
    LudoTutorial* Tutorial() const { return tutorial.get(); }

    // Seats that were activated for this match (the ranking counts these).
    int ActivatedSeatCount() const { return activatedSeats; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

protected:
    virtual void CreationSetup();
    // The first steps of every creation set-up: registers the match, brings the seat count into
    // 2..4 and the main colour onto a seat colour, and puts the main colour first in turn order.
    void CheckSeatChoices();
    // The rest of the turn order (Red -> Blue -> Yellow -> Green), the seats of the player count
    // activated (two seats sit opposite), bots in any empty seat a match needs.
    void SeatPlayersInTurnOrder();
    // Bots from the bot list take the empty seats of the player count (a match without its setup).
    void SeatBotsInEmptySeats();
    int DrawDice(int lo, int hi);
    void HandResultsOver();

private:
    std::unique_ptr<LudoTutorial> tutorial;
    int activatedSeats = 0;
    uint64_t rollStopTimer = 0;
    bool resultAtOnce = false;   // the game-over result popup skips its delay
};
