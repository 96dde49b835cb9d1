#pragma once
// One colour at the table: owns its tokens and prison cells, knows who controls it, keeps its
// standing, and acts when given the turn or a dice value. A bot seat chooses its move here.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "match/LudoAIMoveData.h"
#include "profile/MatchEnums.h"

class LudoCell;
class LudoToken;
class PlayerUICtr;

class LudoPlayer : public eng::Component {
    ENG_CLASS(LudoPlayer, Component)
public:
    std::string playerName;
    int playerID = -1;                    // -1 main player; else bot index or friend id
    std::vector<LudoToken*> tokens;       // in index order
    LudoColor color = LudoColor::Red;
    std::vector<LudoCell*> prisonCells;   // description order; token i waits on entry i
    PlayerUICtr* playerUI = nullptr;
    PlayerState curState = PlayerState::Inactive;
    PlayerControl pControl = PlayerControl::AI;
    int aiIntelligence = 100;             // percent chance of choosing by evaluation

    static constexpr float botRollDelayMax = 1.f;   // seconds, drawn uniformly from 0
    static constexpr float botMoveDelayMax = 1.f;   // seconds, drawn uniformly from 0
    static constexpr float autoMoveDelay = 0.5f;    // seconds before a lone candidate moves by itself

    void Setup(int mAiIntelligence);
    LudoCell* GetPrisonCell(int mIndex) const;
    bool isPlayerActive() const { return curState == PlayerState::Playing; }
    bool OnTurnAssigned();
    void DiceRollStart();
    bool TakeTurnOnDiceStop(int value);
    void MoveToken(LudoToken* movedToken);
    void OnTurnTimeUp();
    std::vector<LudoToken*> GetMovableTokens() const;
    void SetState(PlayerState mState);

    // The bot's evaluated choice among candidates for a dice value: the index of the pick, with the
    // filled records in *records when given.
    int ChooseByEvaluation(const std::vector<LudoToken*>& candidates, int diceValue,
                           std::vector<LudoAIMoveData>* records = nullptr) const;
    // The bot's random pick among n candidates for a draw r in [0, 1] (halves to the even neighbour).
    static int RandomPick(float r, int n);
    bool AllTokensHome() const;
    // The candidates of the last dice stop (highlighted tokens), in index order.
    const std::vector<LudoToken*>& Candidates() const { return candidates; }

private:
    void WithdrawHighlights();
    bool MayActNow() const;  // the seat still holds the turn in the choosing state
    std::vector<LudoToken*> candidates;
    uint64_t pendingTimer = 0;
};
