#pragma once
// The first Ludo match of a new player, steps 1 to 4 of LudoGameManager::tutorialStep:
//   1  the welcome text; the pointer on the player's dice; the first roll is a 6;
//   2  the pointer on the first token's highlight; the move out of prison;
//   3  the extra roll of the six (the pointer on the dice again), forced to a 5, and its move;
//   4  the closing texts; closing them leaves for the home.
// Texts go to the UI layer's mini dialog, the pointer is the UI layer's FTUE overlay. A touch on
// what the pointer shows acts as the tap on that object would (the overlay takes the touch). A
// turn that runs out during steps 1 to 3 is given back to the player with the same step's roll.
// The match manager owns one and calls it from its hooks while a tutorial runs.
#include <functional>
#include <string>

#include "engine/core/Types.h"

namespace eng { class Node; }
class LudoGameManager;
class LudoToken;

class LudoTutorial {
public:
    static constexpr const char* textWelcome =
        "Welcome to <color=#f95>LUDO</color> <color=#7d9>ZARVA</color>! Let's learn the basics of Ludo!\n\n"
        "Ludo is a Dice based game. Tap to Roll the Dice before time runs out!";
    static constexpr const char* textFirstSix =
        "You've got a Six! That allows you to take a Token out of Prison! Tap on this token to move it out!";
    static constexpr const char* textRollAgain =
        "Great! Since you previously got a Six, you can roll your Dice again!\n\nTap here on screen to roll the Dice!";
    static constexpr const char* textMoveByDice = "Now tap the Token to move it according to the number on Dice!";
    static constexpr const char* textGoal = "Perfect!\nThe Goal of the game is to get all tokens to HOME before others!";
    static constexpr const char* textFullGame = "Now let's Try a full game!";
    static constexpr const char* textTimeOut =
        "Your time ran out! Let's try again... Tap to Roll the Dice before time runs out!";
    static constexpr int forcedFirstRoll = 6;
    static constexpr int forcedSecondRoll = 5;
    static constexpr float pointerDelay = 0.5f;  // seconds from the welcome text to the first pointer
    static constexpr const char* logEvent = "FTUE";

    // A new player: the profile has no "FTUE_CONTROLS" tag and the data service's tutorial step
    // is not above 0.
    static bool IsDue();

    explicit LudoTutorial(LudoGameManager& manager) : gm(manager) {}

    // Step 1, at the match's creation (after the main colour is seated, before the other seats).
    void Start();
    // The roll of the player's seat during the tutorial: the value it shows instead of `value`.
    int OnDiceValue(int value);
    // After the seat took the value (its highlights show).
    void AfterDiceValue();
    // The turn ran out (before the manager ends it).
    void OnTurnSkipped();
    // A token came to rest.
    void OnMovementDone(LudoToken* token);
    // Leaving the tutorial for the home; a skip counts as having seen it.
    void Exit(bool didSkip);

    // What the pointer shows now (null when it is hidden or shows nothing of the match).
    eng::Node* PointerTarget() const;

private:
    void ShowText(const std::string& text);
    // Shows the pointer on target; the player's touch on it runs onTouch.
    void PointAt(eng::Node* target, std::function<void()> onTouch);
    void PointAtDice();
    void PointAtFirstToken();
    void HidePointer();
    void ShowHomeIndicator();
    // What the pointer shows lies in the lower half of the screen (the player's panel and
    // tokens): the dialog's box moves to the top edge for the tutorial and back when it ends.
    void PlaceDialogAtTop(bool top);

    LudoGameManager& gm;
    eng::Node* pointed = nullptr;  // a node of the match scene (dies with the manager)
    struct BoxPlace { eng::Vec2 anchorMin, anchorMax, pivot, position; };
    bool boxMoved = false;
    BoxPlace boxHome{};            // where the UI kit keeps the dialog's box
};
