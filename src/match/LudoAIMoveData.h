#pragma once
// One candidate token of a bot's choice, with what the evaluation found out about it.
#include "profile/MatchEnums.h"

class LudoToken;

struct LudoAIMoveData {
    LudoColor color = LudoColor::White;  // not used by the choice
    LudoToken* token = nullptr;
    int priority = 0;                    // the score; the highest wins (the later of equals)
    int distFromStart = 0;               // cells travelled from its start cell (-1 in prison)
    bool hasThreat = false;              // an opponent rests within 8 cells behind it
    bool canCapture = false;             // its target holds an opponent (and is not safe)
    bool movementRisky = false;          // an opponent rests within dice + 1 cells behind the target
    bool isSafe = false;                 // it rests on a cell safe for its colour
    bool canTakeShelter = false;         // its target is safe for its colour

    // The score from the flags by the evaluation table.
    void Score(bool inPrison);
};
