// Taps of the touch seat in crowded positions: a tap on a highlighted token moves that token, a tap
// on a shared cell's selector moves a token of that cell, whatever highlights stand next to them.
#include <algorithm>
#include <string>
#include <vector>

#include "MatchTestUtil.h"
#include "engine/core/Node.h"
#include "match/UICtr.h"

namespace {

class TapTest : public MatchTest {};

// Red's tokens in order on these cells (prison cells keep the rest), then a roll of `dice`.
struct Crowd {
    const char* name;
    std::vector<std::string> cells;
    int dice;
};

const Crowd kCrowds[] = {
    // The start cell shared, the home column's first cell beside it.
    {"two on the start cell, one at the home column entry", {"6x1", "6x1", "7x1"}, 3},
    {"two at the home column entry, one on the start cell", {"7x1", "7x1", "6x1"}, 3},
    // A shared cell with highlights on each side of it.
    {"shared home column cell, singles below and above", {"7x3", "7x3", "7x2", "7x4"}, 1},
    {"shared home column cell, singles left and right", {"7x2", "7x2", "6x2", "8x2"}, 1},
    {"shared track cell, singles below and above", {"6x3", "6x3", "6x2", "6x4"}, 2},
    {"shared track cell, a single left of it", {"8x2", "8x2", "7x2"}, 2},
    {"shared start cell, single after it and at the entry", {"6x1", "6x1", "6x2", "7x1"}, 1},
    {"two shared cells side by side", {"6x2", "6x2", "7x2", "7x2"}, 1},
};

// The cells holding a highlight of Red after the roll, with their tokens.
std::vector<LudoCell*> HighlightedCells(LudoPlayer* red) {
    std::vector<LudoCell*> cells;
    for (LudoToken* t : red->Candidates())
        if (std::find(cells.begin(), cells.end(), t->currentCell) == cells.end()) cells.push_back(t->currentCell);
    return cells;
}

TEST_F(TapTest, ATapOnAHighlightedTokenMovesATokenOfWhatWasTapped) {
    for (const Crowd& c : kCrowds) {
        // One match per token tapped: the tap ends the choice.
        for (size_t target = 0; target < c.cells.size(); ++target) {
            SCOPED_TRACE(std::string(c.name) + ", tapping token " + std::to_string(target));
            MatchSetup s;
            s.players = 2;
            s.beforeLoad = [] { Profile().autoMoveSingleToken = false; };
            StartMatch(s);
            LudoPlayer* red = Seat(LudoColor::Red);
            for (size_t i = 0; i < c.cells.size(); ++i) Tok(LudoColor::Red, static_cast<int>(i))->PlaceOnCell(Cell(c.cells[i]));
            FeedDice({c.dice});
            ASSERT_EQ(gm->gameState, GameState::AWAITING_DICE_ROLL);
            gm->ScreenTouched();
            Step(LudoGameManager::diceRollDuration + 0.1);
            ASSERT_EQ(gm->gameState, GameState::DICE_ROLLING);
            // Every placed token may move, so every one is highlighted (alone or through its cell).
            ASSERT_EQ(red->Candidates().size(), c.cells.size());
            LudoToken* tapped = Tok(LudoColor::Red, static_cast<int>(target));
            LudoCell* cell = tapped->currentCell;
            const bool shared = tapped->isInSharedCell;
            ASSERT_GT(HighlightedCells(red).size(), 1u);
            Step(0.3);  // the selectors' pop-in is over
            ASSERT_TRUE(driver->Tap(tapped->GetNode()));
            std::vector<LudoToken*> moving;
            for (LudoToken* t : red->tokens)
                if (t->IsMoving()) moving.push_back(t);
            ASSERT_EQ(moving.size(), 1u);
            if (shared) {
                // A shared cell's selector takes the tap and moves one of its tokens.
                EXPECT_EQ(c.cells[static_cast<size_t>(moving.front()->id)], cell->id);
            } else {
                EXPECT_EQ(moving.front(), tapped);
            }
        }
    }
}

// A tap on a shared cell's selector moves one of the tokens of that cell.
TEST_F(TapTest, ATapOnTheSelectorMovesATokenOfItsCell) {
    for (const Crowd& c : kCrowds) {
        MatchSetup probe;
        probe.players = 2;
        probe.beforeLoad = [] { Profile().autoMoveSingleToken = false; };
        // Which cells of this crowd are shared.
        std::vector<std::string> shared;
        for (const std::string& id : c.cells)
            if (std::count(c.cells.begin(), c.cells.end(), id) > 1 &&
                std::find(shared.begin(), shared.end(), id) == shared.end())
                shared.push_back(id);
        for (const std::string& id : shared) {
            SCOPED_TRACE(std::string(c.name) + ", selector of " + id);
            StartMatch(probe);
            LudoPlayer* red = Seat(LudoColor::Red);
            for (size_t i = 0; i < c.cells.size(); ++i) Tok(LudoColor::Red, static_cast<int>(i))->PlaceOnCell(Cell(c.cells[i]));
            FeedDice({c.dice});
            gm->ScreenTouched();
            Step(LudoGameManager::diceRollDuration + 0.1);
            ASSERT_EQ(gm->gameState, GameState::DICE_ROLLING);
            eng::Node* sel = nullptr;
            for (int i = 0; i < 4; ++i)
                if (UICtr::instance->touchableCell[i] == Cell(id) && UICtr::instance->cellTouchBtnList[i]->ActiveSelf())
                    sel = UICtr::instance->cellTouchBtnList[i];
            ASSERT_NE(sel, nullptr);
            Step(0.3);  // the selector's pop-in is over
            ASSERT_TRUE(driver->Tap(sel));
            std::vector<LudoToken*> moving;
            for (LudoToken* t : red->tokens)
                if (t->IsMoving()) moving.push_back(t);
            ASSERT_EQ(moving.size(), 1u);
            EXPECT_EQ(c.cells[static_cast<size_t>(moving.front()->id)], id);
        }
    }
}

}  // namespace
