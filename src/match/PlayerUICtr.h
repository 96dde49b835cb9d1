#pragma once
// One seat panel: name, dice, turn timer, capture badge and final standing. (The full look comes
// with the UI widgets; this keeps the state the match relies on and the turn timer that withdraws
// the seat's highlights when it runs out.)
#include <cstdint>

#include "engine/core/Component.h"

namespace eng { class Node; class Image; class Label; }
class LudoPlayer;

class PlayerUICtr : public eng::Behaviour {
    ENG_CLASS(PlayerUICtr, Behaviour)
public:
    eng::Label* playerName = nullptr;
    eng::Label* diceNumber = nullptr;
    eng::Label* captureNumber = nullptr;
    eng::Node* captureBG = nullptr;
    eng::Node* ultimateCaptureIcon = nullptr;
    eng::Node* diceTouchArea = nullptr;
    eng::Image* diceIcon = nullptr;
    eng::Label* diceFace = nullptr;       // optional number over the dice picture
    eng::Image* playerIcon = nullptr;
    eng::Image* botIcon = nullptr;
    eng::Image* timerBar = nullptr;        // fill runs from 1 to 0 over the turn
    LudoPlayer* myPlayer = nullptr;
    eng::Label* playerStateText = nullptr;
    bool isMyTurn = false;
    bool isAnimating = false;
    int hiderCount = -1;                   // dice ticks left before the dice hides; -1 keeps going
    int captured = 0;                      // captures by this seat in this match
    int shownFace = 0;                     // the dice face on show (1..6, 0 none)

    static constexpr float diceTick = 0.1f;  // seconds between dice faces

    void Setup(LudoPlayer* mPlayer);
    void OnTurnStart();
    void OnTurnComplete();
    void StartDiceAnim();
    void DiceAnim();
    void StopDiceAt(int value);
    void AddCapture(int qty);
    void ShowUltimateCaptureIcon();
    void UpdateState();
    bool TimerRunning() const { return timerRunning; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowFace(int face);
    bool timerRunning = false;
    double timerStart = 0;
    double timerLength = 0;
    uint64_t timerId = 0;
    uint64_t diceTimer = 0;
};
