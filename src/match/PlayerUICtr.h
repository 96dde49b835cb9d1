#pragma once
// One seat panel: picture, "Name (Colour)", dice, turn timer, capture badge and final standing. Its
// timer bar shows the match's turn timer; the match ends it (OnTurnTimeUp) when the turn runs out.
#include <cstdint>
#include <string>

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
    eng::Node* timerBack = nullptr;        // the pill behind the fill (shown and hidden with it)
    eng::Node* diceSlot = nullptr;         // the empty dice square, shown while the seat is to roll
    eng::Image* avatarFrame = nullptr;     // ring round the picture, in the seat's colour
    LudoPlayer* myPlayer = nullptr;
    eng::Label* playerStateText = nullptr;
    eng::Image* panelImage = nullptr;      // the panel's back: plain, or lit while it is the seat's turn
    std::string panelSprite = "Match/SeatPanel";
    std::string panelSpriteActive = "Match/SeatPanelActive";
    bool isMyTurn = false;
    bool isAnimating = false;
    int hiderCount = -1;                   // dice ticks left before they stop; -1 keeps going
    int captured = 0;                      // captures by this seat in this match
    int shownFace = 0;                     // the dice face on show (1..6, 0 none)

    static constexpr float diceTick = 0.1f;  // seconds between dice faces
    static constexpr float nameFontSize = 30;     // the seat names' size when every one fits
    static constexpr float nameMinFontSize = 18;
    static constexpr float turnPunch = 20;   // reference pixels the panel jumps up at its turn start
    static constexpr float punchTime = 0.4f; // seconds

    void Setup(LudoPlayer* mPlayer);
    void OnTurnStart();
    void OnTurnComplete();
    // The turn ran out (or the match ended during it): the bar empties and hides.
    void OnTurnTimeUp();
    void StartDiceAnim();
    void DiceAnim();
    void StopDiceAt(int value);
    void AddCapture(int qty);
    void ShowUltimateCaptureIcon();
    void UpdateState();
    // A tap on the dice area: the roll of the seat whose turn it is (the manager checks the rest).
    void OnDiceAreaTap();
    bool TimerRunning() const { return timerRunning; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowFace(int face);
    void ShowTimer(bool on);
    bool timerRunning = false;
    double timerStart = 0;
    double timerLength = 0;
    uint64_t diceTimer = 0;
};
