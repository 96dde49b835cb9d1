// The board description and the path questions of the board.
#include <map>
#include <set>

#include "MatchTestUtil.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Assets.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/LudoThemeManager.h"

namespace {

struct ColourPath {
    LudoColor color;
    const char* start;
    const char* lastTrack;   // the track cell before the colour's home column
    const char* homeFirst;
    const char* end;
};
const ColourPath kPaths[] = {
    {LudoColor::Red, "6x1", "7x0", "7x1", "7x6"},
    {LudoColor::Green, "13x6", "14x7", "13x7", "8x7"},
    {LudoColor::Blue, "1x8", "0x7", "1x7", "6x7"},
    {LudoColor::Yellow, "8x13", "7x14", "7x13", "7x8"},
};

class BoardTest : public MatchTest {};

TEST_F(BoardTest, DescriptionHasTheCellsEveryColourNeeds) {
    StartMatch();
    ASSERT_TRUE(board->IsBuilt());
    EXPECT_EQ(board->GRID_SIZE, 15);
    int track = 0, safe = 0;
    for (LudoCell* c : board->cellsList) {
        if ((c->type == LudoCellType::Normal && c->color == LudoColor::White) || c->type == LudoCellType::Start ||
            c->type == LudoCellType::Safezone)
            ++track;
        if (c->type == LudoCellType::Safezone || c->type == LudoCellType::Start) ++safe;
    }
    EXPECT_EQ(track, 52);
    EXPECT_EQ(safe, 8);
    for (const auto& p : kPaths) {
        SCOPED_TRACE(ToString(p.color));
        int prisons = 0, starts = 0, ends = 0, column = 0;
        for (LudoCell* c : board->cellsList) {
            if (c->color != p.color) continue;
            prisons += c->type == LudoCellType::Prison;
            starts += c->type == LudoCellType::Start;
            ends += c->type == LudoCellType::End;
            column += c->type == LudoCellType::Normal;
        }
        EXPECT_EQ(prisons, 4);
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(column, 5);
        // Every prison's only successor is the colour's start cell.
        for (LudoCell* prison : board->GetPrisonCells(p.color)) {
            ASSERT_EQ(prison->nextCells.size(), 1u);
            EXPECT_EQ(prison->nextCells[0]->id, p.start);
        }
        // The cell before the home column: next track cell first (not start or safe), column second.
        LudoCell* before = Cell(p.lastTrack);
        ASSERT_EQ(before->nextCells.size(), 2u);
        EXPECT_EQ(before->nextCells[1]->id, p.homeFirst);
        EXPECT_EQ(before->nextCells[0]->color, LudoColor::White);
        EXPECT_EQ(before->nextCells[0]->type, LudoCellType::Normal);
        EXPECT_TRUE(Cell(p.end)->nextCells.empty());
    }
}

TEST_F(BoardTest, TrackIsOneClosedLoopListedOncePerCell) {
    StartMatch();
    std::map<LudoCell*, int> listedBy;
    for (LudoCell* c : board->cellsList)
        if (c->type != LudoCellType::Prison)
            for (LudoCell* n : c->nextCells) ++listedBy[n];
    LudoCell* start = Cell("6x1");
    LudoCell* c = start;
    std::set<LudoCell*> seen;
    for (int i = 0; i < 52; ++i) {
        EXPECT_EQ(listedBy[c], 1) << c->id;
        EXPECT_TRUE(seen.insert(c).second) << c->id;
        c = c->nextCells.front();
    }
    EXPECT_EQ(c, start);
}

// Every token travels 56 cells from its start cell to its end cell: 50 on the track, 5 up its home
// column, 1 onto the end; nothing lies beyond.
TEST_F(BoardTest, EveryColourWalksFiftySixCellsFromStartToEnd) {
    StartMatch();
    for (const auto& p : kPaths) {
        SCOPED_TRACE(ToString(p.color));
        LudoCell* c = Cell(p.start);
        std::set<std::string> visited{c->id};
        for (int step = 1; step <= 56; ++step) {
            LudoCell* next = c->GetNextCellForColor(p.color);
            ASSERT_NE(next, nullptr) << "step " << step;
            if (step <= 50) {
                EXPECT_TRUE(next->color == LudoColor::White || next->type == LudoCellType::Start) << next->id;
            } else if (step <= 55) {
                EXPECT_TRUE(next->color == p.color && next->type == LudoCellType::Normal) << next->id;
            }
            if (step == 50) {
                EXPECT_EQ(next->id, p.lastTrack);
            }
            EXPECT_TRUE(visited.insert(next->id).second) << "revisits " << next->id;
            c = next;
        }
        EXPECT_EQ(c->id, p.end);
        EXPECT_EQ(c->type, LudoCellType::End);
        EXPECT_EQ(board->GetCellAhead(56, p.start, p.color), c);
        EXPECT_EQ(board->GetCellAhead(57, p.start, p.color), nullptr);
        // From prison the start cell is the first step.
        LudoCell* prison = board->GetPrisonCells(p.color).front();
        EXPECT_EQ(board->GetCellAhead(1, prison, p.color)->id, p.start);
        EXPECT_EQ(board->GetCellAhead(57, prison, p.color), c);
    }
}

TEST_F(BoardTest, SuccessorAtAHomeEntryDependsOnTheColour) {
    StartMatch();
    struct Case { const char* cell; LudoColor color; const char* next; };
    const Case cases[] = {
        {"14x7", LudoColor::Green, "13x7"},   // Green turns into its column
        {"14x7", LudoColor::Red, "14x6"},     // others stay on the track
        {"14x7", LudoColor::Blue, "14x6"},
        {"7x0", LudoColor::Red, "7x1"},
        {"7x0", LudoColor::Yellow, "6x0"},
        {"7x5", LudoColor::Red, "7x6"},       // up the column onto the end
        {"8x14", LudoColor::Green, "8x13"},   // a start cell is taken by every colour
        {"3x6", LudoColor::Yellow, "2x6"},    // and so is a safe cell
    };
    for (const auto& c : cases) {
        LudoCell* next = Cell(c.cell)->GetNextCellForColor(c.color);
        ASSERT_NE(next, nullptr) << c.cell;
        EXPECT_EQ(next->id, c.next) << c.cell << " for " << ToString(c.color);
    }
    EXPECT_EQ(Cell("7x6")->GetNextCellForColor(LudoColor::Red), nullptr);  // nothing after an end
}

TEST_F(BoardTest, GetCellAheadTable) {
    StartMatch();
    struct Case { int steps; const char* from; LudoColor color; const char* expected; };
    const Case cases[] = {
        {0, "6x1", LudoColor::Red, "6x1"},
        {-3, "6x1", LudoColor::Red, "6x1"},
        {6, "Red_P0", LudoColor::Red, "5x6"},   // the start cell is the first step
        {1, "Blue_P2", LudoColor::Blue, "1x8"},
        {6, "Green_P3", LudoColor::Green, "8x5"},
        {3, "7x0", LudoColor::Red, "7x3"},
        {3, "7x0", LudoColor::Blue, "6x2"},
        {2, "7x4", LudoColor::Red, "7x6"},
        {3, "7x4", LudoColor::Red, nullptr},     // overshooting the end
    };
    for (const auto& c : cases) {
        LudoCell* got = board->GetCellAhead(c.steps, c.from, c.color);
        if (!c.expected) {
            EXPECT_EQ(got, nullptr) << c.from << " +" << c.steps;
        } else {
            ASSERT_NE(got, nullptr) << c.from << " +" << c.steps;
            EXPECT_EQ(got->id, c.expected) << c.from << " +" << c.steps;
        }
    }
    EXPECT_EQ(board->GetCellAhead(2, "nope", LudoColor::Red), nullptr);
}

TEST_F(BoardTest, DistanceFromStartCell) {
    StartMatch();
    Freeze();
    LudoToken* red = Tok(LudoColor::Red, 0);
    EXPECT_EQ(board->GetDistanceFromCellBehind(red, LudoCellType::Start), -1);  // in prison
    red->PlaceOnCell(Cell("6x1"));
    EXPECT_EQ(board->GetDistanceFromCellBehind(red, LudoCellType::Start), 0);
    red->PlaceOnCell(Cell("2x6"));
    EXPECT_EQ(board->GetDistanceFromCellBehind(red, LudoCellType::Start), 8);
    red->PlaceOnCell(Cell("7x0"));
    EXPECT_EQ(board->GetDistanceFromCellBehind(red, LudoCellType::Start), 50);
    red->PlaceOnCell(Cell("7x3"));
    EXPECT_EQ(board->GetDistanceFromCellBehind(red, LudoCellType::Start), 53);
    red->PlaceOnCell(Cell("7x6"));
    EXPECT_EQ(board->GetDistanceFromCellBehind(red, LudoCellType::Start), 56);
    LudoToken* green = Tok(LudoColor::Green, 0);
    green->PlaceOnCell(Cell("6x1"));  // Red's start lies 13 cells past Green's
    EXPECT_EQ(board->GetDistanceFromCellBehind(green, LudoCellType::Start), 13);
    green->color = LudoColor::White;
    EXPECT_EQ(board->GetDistanceFromCellBehind(green, LudoCellType::Start), -1);
    green->color = LudoColor::Green;
}

TEST_F(BoardTest, SafeCellsByColour) {
    StartMatch();
    struct Case { const char* cell; LudoColor color; bool safe; };
    const Case cases[] = {
        {"6x1", LudoColor::Red, true}, {"6x1", LudoColor::Blue, true},     // start cells
        {"2x6", LudoColor::Green, true},                                    // star
        {"3x6", LudoColor::Red, false},                                     // plain track
        {"7x3", LudoColor::Red, true}, {"7x3", LudoColor::Green, false},    // home column
        {"7x6", LudoColor::Red, true}, {"7x6", LudoColor::Blue, false},     // end
    };
    for (const auto& c : cases) EXPECT_EQ(Cell(c.cell)->isSafeZoneFor(c.color), c.safe) << c.cell << " " << ToString(c.color);
}

TEST_F(BoardTest, TokensBehindACell) {
    StartMatch();
    Freeze();
    Tok(LudoColor::Green, 0)->PlaceOnCell(Cell("6x3"));  // 4 cells behind 4x6
    Tok(LudoColor::Blue, 0)->PlaceOnCell(Cell("5x6"));
    Tok(LudoColor::Blue, 1)->PlaceOnCell(Cell("4x6"));    // the start cell of the walk contributes nothing
    const auto near = Cell("4x6")->GetTokensInPrevCell(1);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0], Tok(LudoColor::Blue, 0));
    EXPECT_EQ(Cell("4x6")->GetTokensInPrevCell(4).size(), 2u);
    // Nothing within 8 cells behind 6x2 (the walk passes Red's start onto the track).
    EXPECT_EQ(Cell("6x2")->GetTokensInPrevCell(8).size(), 0u);
    EXPECT_TRUE(board->GetPrisonCells(LudoColor::Red)[0]->GetTokensInPrevCell(8).empty());
}

// Prison cells never become anyone's predecessor; every track cell has its track predecessor.
TEST_F(BoardTest, PredecessorsSkipPrisons) {
    StartMatch();
    EXPECT_EQ(Cell("6x1")->previousCell->id, "6x0");
    EXPECT_EQ(Cell("7x1")->previousCell->id, "7x0");
    EXPECT_EQ(Cell("6x0")->previousCell->id, "7x0");
    // A token on its own start walks back into its own prison cell; another colour's token does not.
    LudoToken* red2 = Tok(LudoColor::Red, 2);
    EXPECT_EQ(Cell("6x1")->GetPrevCellForToken(red2), Seat(LudoColor::Red)->prisonCells[2]);
    EXPECT_EQ(Cell("6x1")->GetPrevCellForToken(Tok(LudoColor::Blue, 0))->id, "6x0");
}

TEST_F(BoardTest, TurnedForTheMainColour) {
    struct Case { LudoColor main; float angle; };
    for (const Case& c : {Case{LudoColor::Blue, 0}, Case{LudoColor::Red, 90}, Case{LudoColor::Green, 180},
                          Case{LudoColor::Yellow, 270}}) {
        SCOPED_TRACE(ToString(c.main));
        MatchSetup s;
        s.mainColor = c.main;
        StartMatch(s);
        EXPECT_FLOAT_EQ(board->referenceRotator->Rotation(), c.angle);
        EXPECT_FLOAT_EQ(board->cellParent->Rotation(), c.angle);
        EXPECT_FLOAT_EQ(board->boardImage->GetNode()->Rotation(), c.angle);
        // The main colour's yard ends up bottom left on screen.
        const eng::Vec2 yard = board->GetPrisonCells(c.main)[0]->rTrans->WorldPosition();
        EXPECT_LT(yard.x, 0);
        EXPECT_LT(yard.y, 0);
    }
}

// --- bad input

const char* kTinyBoard = R"([
  {"position": {"x": 0, "y": 0}, "color": 1, "type": 0, "id": "p0", "next": ["s"]},
  {"position": {"x": 1, "y": 0}, "color": "Red", "type": "Start", "id": "s", "next": ["a", "ghost"]},
  {"position": {"x": 2, "y": 0}, "type": 2, "id": "a", "next": ["s"]}
])";

TEST_F(BoardTest, UnknownNextIdIsLoggedAndTheBoardStillBuilds) {
    MatchSetup s;
    s.boardText = kTinyBoard;
    StartMatch(s);
    EXPECT_TRUE(driver->LogContains("Couldn't Find Cell with ID : ghost", eng::Log::Level::Error));
    // The cells were made and linked though Ludo's other colours are missing (that fault is named).
    ASSERT_NE(Cell("s"), nullptr);
    EXPECT_EQ(Cell("s")->nextCells.size(), 1u);
    EXPECT_EQ(Cell("s")->color, LudoColor::Red);          // enum names are accepted
    EXPECT_EQ(Cell("s")->type, LudoCellType::Start);
    EXPECT_EQ(Cell("a")->color, LudoColor::White);        // the default colour
    EXPECT_EQ(Cell("a")->previousCell, Cell("s"));
    EXPECT_EQ(Cell("s")->previousCell, Cell("a"));
    EXPECT_EQ(Cell("p0")->nextCells.at(0), Cell("s"));
    EXPECT_EQ(Cell("p0")->rTrans->name, "Red_Prison_p0");
}

TEST_F(BoardTest, UnknownNextIdOnTheShippedBoardKeepsTheMatchPlayable) {
    // The shipped board with one link broken still builds and the match initialises.
    std::string text = *eng::Assets::LoadText("Boards/Ludo");
    const std::string from = "\"id\": \"3x6\", \"next\": [\"2x6\"]";
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), "\"id\": \"3x6\", \"next\": [\"2x6\", \"nowhere\"]");
    MatchSetup s;
    s.boardText = text;
    StartMatch(s);
    EXPECT_TRUE(driver->LogContains("Couldn't Find Cell with ID : nowhere", eng::Log::Level::Error));
    EXPECT_TRUE(board->IsBuilt());
    EXPECT_TRUE(gm->didGameInit);
}

struct BadBoard { const char* name; std::string text; std::string file; std::string logFragment; };

// The shipped description with one cell's successors replaced.
std::string ShippedWithNext(const std::string& id, const std::string& oldNext, const std::string& newNext) {
    std::string text = *eng::Assets::LoadText("Boards/Ludo");
    const std::string from = "\"id\": \"" + id + "\", \"next\": " + oldNext;
    const size_t at = text.find(from);
    if (at == std::string::npos) return "no such cell in the shipped board: " + id;
    text.replace(at, from.size(), "\"id\": \"" + id + "\", \"next\": " + newNext);
    return text;
}

TEST_F(BoardTest, BrokenDescriptionsGiveOneErrorAndAWayHome) {
    const BadBoard cases[] = {
        // Red's entry to its home column gone: its walk goes round the track for ever.
        {"looping track", ShippedWithNext("7x0", R"(["6x0", "7x1"])", R"(["6x0"])"), "",
         "Red's walk from its start cell never reaches its end cell"},
        // A home column cell leads nowhere: Red's walk stops short of its end.
        {"dangling track", ShippedWithNext("7x3", R"(["7x4"])", R"(["nowhere"])"), "",
         "Red's walk from its start cell never reaches its end cell"},
        {"dangling track of another colour", ShippedWithNext("9x7", R"(["8x7"])", "[]"), "",
         "Green's walk from its start cell never reaches its end cell"},
        {"malformed", "[{\"id\": \"a\", ", "", "not valid JSON"},
        {"not a list", "{\"id\": \"a\"}", "", "not a list of cell records"},
        {"duplicate ids", R"([{"id": "a", "type": 2}, {"id": "a", "type": 2}])", "", "two cells have the id 'a'"},
        {"missing colours", kTinyBoard, "", "Red has 1 prison cells"},
        {"missing file", "", "Boards/NoSuchBoard", "'Boards/NoSuchBoard' not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MatchSetup s;
        s.boardText = c.text;
        s.boardFile = c.file;
        StartMatch(s);
        EXPECT_FALSE(board->IsBuilt());
        EXPECT_FALSE(gm->didGameInit);
        EXPECT_TRUE(driver->LogContains(c.logFragment, eng::Log::Level::Error));
        // Exactly one error line apart from unknown links.
        int errors = 0;
        for (const auto& e : driver->LogLines())
            if (e.level == eng::Log::Level::Error && e.text.find("Couldn't Find") == std::string::npos) ++errors;
        EXPECT_EQ(errors, 1);
        ASSERT_NE(driver->Find("Board/BoardFault"), nullptr);
        // Steps on without a crash, then the button leads home.
        Step(1);
        ASSERT_TRUE(driver->Tap(driver->Find("Board/BoardFault/HomeButton")));
        driver->Frame();
        EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "2_Home");
    }
}

// --- transport links (used by Snakes and Ladders)

TEST_F(BoardTest, TransportLinkOnlyFromASingleSuccessorToASnakeOrLadder) {
    StartMatch();
    LudoCell* from = Cell("8x1");  // a plain track cell with one successor
    LudoCell* to = Cell("8x5");
    ASSERT_EQ(from->nextCells.size(), 1u);
    EXPECT_EQ(from->SnLTransportCellGet(), nullptr);
    struct Case { const char* name; LudoCell* cell; LudoCell* target; LudoCellType type; };
    const Case refused[] = {
        {"no target", from, nullptr, LudoCellType::Ladder},
        {"normal type", from, to, LudoCellType::Normal},
        {"two successors already", Cell("7x0"), to, LudoCellType::Snake},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const auto next = c.cell->nextCells;
        const LudoCellType type = c.cell->type;
        EXPECT_FALSE(c.cell->SnLTransportCellSet(c.target, c.type));
        EXPECT_EQ(c.cell->nextCells, next);
        EXPECT_EQ(c.cell->type, type);
    }
    ASSERT_TRUE(from->SnLTransportCellSet(to, LudoCellType::Ladder));
    EXPECT_EQ(from->type, LudoCellType::Ladder);
    EXPECT_EQ(from->SnLTransportCellGet(), to);
    // Once linked it has two successors: a second link is refused and changes nothing.
    EXPECT_FALSE(from->SnLTransportCellSet(Cell("8x4"), LudoCellType::Snake));
    EXPECT_EQ(from->SnLTransportCellGet(), to);
    EXPECT_EQ(from->type, LudoCellType::Ladder);
}

// --- looks from the profile and the theme

TEST_F(BoardTest, BoardPictureFollowsTheSelectedBoardItem) {
    struct Case { Collectable::Type item; const char* picture; bool warned; };
    const Case cases[] = {
        {Collectable::Type::LdBd_Default, "Board/LudoBoard", false},
        {Collectable::Type::LdBd_NightHunter, "Board/LdBd_NightHunter", false},
        {Collectable::Type::Dice_Dark, "Board/LudoBoard", true},        // not a Ludo board
        {Collectable::Type::SnLBd_ZigZag_1, "Board/LudoBoard", true},   // a board of the other game
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Collectable::TypeName(c.item));
        MatchSetup s;
        s.beforeLoad = [&c] { Profile().selectedLudoBoard = c.item; };
        StartMatch(s);
        ASSERT_TRUE(board->IsBuilt());
        EXPECT_EQ(board->boardImage->GetSprite()->name, c.picture);
        EXPECT_EQ(driver->LogContains("is not a Ludo board", eng::Log::Level::Warning), c.warned);
    }
}

TEST_F(BoardTest, BackgroundThemeGivesTheBackgroundItsPicture) {
    StartMatch();
    const std::string standard = board->bgImage->GetSprite()->name;
    EXPECT_EQ(standard, "Kit/BGGradient");  // the default theme names no picture
    MatchSetup s;
    s.beforeBuild = [] {
        LudoBGTheme& bg = LudoThemeManager::instance->themeData.bgThemes.front();
        bg.bgSprite = "Kit/ShadeBottom";
        bg.imgType = eng::Image::Type::Sliced;
    };
    StartMatch(s);
    EXPECT_EQ(board->bgImage->GetSprite()->name, "Kit/ShadeBottom");
    EXPECT_EQ(board->bgImage->type(), eng::Image::Type::Sliced);
}

}  // namespace
