// Snakes and Ladders: the layout of snakes and ladders over many seeds, slides and their sounds,
// the exact landing on the end cell, whole bot matches checked on every move, the board's looks and
// a description without an end cell.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "MatchTestUtil.h"
#include "content/HomeScene.h"
#include "match/PopGameStartCtr.h"
#include "ui/UIManager.h"
#include "content/SnLScene.h"
#include "engine/audio/Audio.h"
#include "engine/app/Application.h"
#include "engine/app/ReviewShots.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Json.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Templates.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/MatchSimulation.h"
#include "match/SnLBoardLook.h"
#include "match/SnLGameManager.h"
#include "match/SnLTransporter.h"

namespace {

// A cell's place in the grid as its id spells it. Both values stay at -1 when there is no such
// place.
struct GridPos {
    int column = -1, row = -1;
};

// Reads an id such as "6x3" as column 6, row 3. A null cell or an id of another form gives {-1,
// -1}.
GridPos PosOf(const LudoCell* c) {
    GridPos p;
    // Catches anything after the second number: "6x3" fills two fields and passes, while "6x3a"
    // fills three and is refused.
    char tail = 0;
    if (!c || std::sscanf(c->id.c_str(), "%dx%d%c", &p.column, &p.row, &tail) != 2) return {};
    return p;
}

// Fixture for Snakes and Ladders. It starts the match in its own scene and lets tests name cells
// by their number on the path, which they need because the snakes and ladders differ from seed to
// seed.
class SnLTest : public MatchTest {
protected:
    SnLGameManager* snl = nullptr;

    // Does for this game what StartMatch does for Ludo, in the same order: driver, scenes,
    // profile, statics, participants, load, build. The statics have to be set before the load, and
    // the pointers gm, snl and board are good only until the next start or scene change.
    void StartSnL(MatchSetup s = {}) {
        eng::TestDriverOptions o;
        o.memoryStore = true;
        o.seed = s.seed;
        o.width = s.width;
        o.height = s.height;
        // The old application has to be gone first; assigning the new one directly would build it
        // while the old one still lives.
        driver.reset();
        driver = std::make_unique<eng::TestDriver>(o);
        content::RegisterSnLMatchScene();
        content::RegisterHomeScene();
        // The tutorial has been played: flows start from a profile that says so.
        Profile().tagsPersistent.push_back("FTUE_CONTROLS");
        LudoGameManager::playerCount = s.players;
        LudoGameManager::mainPlayerColor = s.mainColor;
        LudoGameManager::simulateMainSeat = s.simulate;
        // The mode is a static of the home, so it is set by hand here, where no home screen has
        // chosen it.
        CtrHome::gameMode = GameMode::SnL;
        if (s.simulate) MatchProfileBridge::SetParticipant(0, s.mainRecord);
        for (size_t i = 0; i < s.participants.size() && i < 3; ++i)
            MatchProfileBridge::SetParticipant(static_cast<int>(i) + 1, s.participants[i]);
        if (s.beforeLoad) s.beforeLoad();
        driver->LoadScene("4_PlaySnL");
        // The board exists once the scene is loaded but builds in the frame below, so a
        // replacement text must go in between the two.
        if (!s.boardText.empty()) LudoBoard::instance->jsonText = s.boardText;
        if (s.beforeBuild) s.beforeBuild();
        driver->Frame();
        gm = LudoGameManager::instance;
        // Null when the scene made another kind of manager, which is why tests check it before
        // relying on it.
        snl = dynamic_cast<SnLGameManager*>(gm);
        board = LudoBoard::instance;
    }

    // The cells of the path from the start cell to the end cell (number 1 to 100).
    std::vector<LudoCell*> Path() const {
        std::vector<LudoCell*> path;
        // Follows the first link of each cell. The size limit ends the walk even if a faulty
        // description links the cells in a loop.
        for (LudoCell* c = board->GetStartCell(LudoColor::Red); c && path.size() <= board->cellsList.size();
             c = c->nextCells.empty() ? nullptr : c->nextCells.front()) {
            path.push_back(c);
            if (c->type == LudoCellType::End) break;
        }
        return path;
    }
    // The number as painted on the board, counted from 1, or -1 for a cell off the path such as a
    // prison cell. The path is walked anew on each call, so a new board needs no refresh here.
    int NumberOf(const LudoCell* c) const {
        const auto path = Path();
        auto it = std::find(path.begin(), path.end(), c);
        return it == path.end() ? -1 : static_cast<int>(it - path.begin()) + 1;
    }
    // The reverse of NumberOf. A number outside the path, 0 included, makes at() throw, so callers
    // check the range first.
    LudoCell* AtNumber(int n) const { return Path().at(static_cast<size_t>(n - 1)); }
    bool StartsSlide(const LudoCell* c) const { return c->type == LudoCellType::Snake || c->type == LudoCellType::Ladder; }

    // Puts a token on a cell of the path as if it had walked there.
    void PutOn(LudoToken* t, LudoCell* c) {
        // Placing alone would leave the token counted as a prisoner, and the next move would not
        // start as a walk along the path.
        t->isOutOfPrison = true;
        t->PlaceOnCell(c);
    }
    static LudoSoundManager& Sound() { return *LudoSoundManager::Instance(); }
};

// --- layout

TEST_F(SnLTest, TransportersAreLaidOutByTheRulesOverManySeeds) {
    // One board is built and then laid out again for each seed, so the test also shows that a new
    // layout clears the one before it.
    StartSnL();
    ASSERT_TRUE(board->IsBuilt()) << board->BuildError();
    ASSERT_NE(snl, nullptr);
    std::map<size_t, int> counts;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Seeding right before the layout makes a failing seed repeatable, whatever was drawn
        // earlier.
        eng::Random::Seed(seed);
        board->GenerateSnakesAndLadders();
        const auto& ts = board->transporters;
        ++counts[ts.size()];
        // The bounds follow from the parts checked below: 3 snakes and 4 ladders make 7, 5 and 5
        // make 10.
        ASSERT_GE(ts.size(), 7u);
        ASSERT_LE(ts.size(), 10u);
        int snakes = 0, ladders = 0;
        // Gathers both ends of each transporter. A cell used twice enters the set once, which the
        // size check after the loop notices.
        std::set<const LudoCell*> ends;
        for (const SnLTransporter* t : ts) {
            ASSERT_NE(t->startCell, nullptr);
            ASSERT_NE(t->endCell, nullptr);
            ends.insert(t->startCell);
            ends.insert(t->endCell);
            for (const LudoCell* c : {t->startCell, t->endCell}) {
                EXPECT_NE(c->id, "0x9");
                EXPECT_NE(c->id, "0x0");
            }
            const GridPos from = PosOf(t->startCell), to = PosOf(t->endCell);
            if (t->type == SnLTransporter::Type::Ladder) {
                ++ladders;
                EXPECT_EQ(t->startCell->type, LudoCellType::Ladder);
                // Row 0 is the top of the board, so going up means a smaller row: a ladder may
                // lead from row 7 to row 2, and a snake the other way.
                EXPECT_GT(from.row, to.row) << "a ladder leads up";
                EXPECT_NE(from.row, 0) << "a first point lies below the top row";
            } else {
                ++snakes;
                EXPECT_EQ(t->startCell->type, LudoCellType::Snake);
                EXPECT_LT(from.row, to.row) << "a snake leads down";
                EXPECT_NE(to.row, 0) << "a first point lies below the top row";
            }
            // The slide goes where the transporter is drawn, and the manager knows it.
            EXPECT_EQ(t->startCell->SnLTransportCellGet(), t->endCell);
            EXPECT_EQ(snl->TransporterAt(t->startCell), t);
            // The drawing is anchored at its lower end. That is the start cell of a ladder but the
            // end cell of a snake, so the two are sorted out by type before comparing.
            const LudoCell* bottom = t->type == SnLTransporter::Type::Ladder ? t->startCell : t->endCell;
            const LudoCell* top = t->type == SnLTransporter::Type::Ladder ? t->endCell : t->startCell;
            const eng::Vec2 b = bottom->rTrans->AnchoredPosition(), tp = top->rTrans->AnchoredPosition();
            EXPECT_NEAR(t->rt->AnchoredPosition().x, b.x, 0.01f);
            EXPECT_NEAR(t->rt->AnchoredPosition().y, b.y, 0.01f);
            // The height is multiplied by the scale because the drawing may be stretched to fit;
            // only the product has to equal the distance between the cells.
            EXPECT_NEAR(t->rt->SizeDelta().y * t->rt->LocalScale().y, eng::Vec2::Distance(b, tp), 0.05f)
                << "drawn exactly from one cell to the other";
        }
        // Seven transporters need 14 different cells; one shared cell would leave 13 in the set.
        EXPECT_EQ(ends.size(), ts.size() * 2) << "every end on a cell of its own";
        EXPECT_EQ(snakes, board->noOfSnakes);
        EXPECT_EQ(ladders, board->noOfLadders);
        EXPECT_TRUE(snakes >= 3 && snakes <= 5) << snakes;
        EXPECT_TRUE(ladders >= 4 && ladders <= 5) << ladders;
        // A larger map would mean that entries of an earlier layout were left behind.
        EXPECT_EQ(snl->cellTransporter.size(), ts.size());
        // Cells without a transporter are plain path cells again after the previous layout.
        int starting = 0;
        // Counts by cell type over the whole board, so a snake or ladder type left from the
        // previous seed shows up as a surplus.
        for (const LudoCell* c : board->cellsList)
            if (StartsSlide(c)) ++starting;
        EXPECT_EQ(starting, static_cast<int>(ts.size()));
    }
    // Only the sizes 7 to 10 are possible, so at least three of the four must turn up within 300
    // seeds.
    EXPECT_GE(counts.size(), 3u) << "the number of transporters varies between matches";
}

TEST_F(SnLTest, FreePositionsKeepToTheirRowsAndReportAFullArea) {
    StartSnL();
    struct Case {
        const char* what;
        int maxY;
        int rowLo, rowHi;  // allowed rows [lo, hi)
    };
    // A maxY of -1 asks for a first point, which may lie in rows 1 to 9. Any other value asks for
    // a second point in the rows above it: 7 allows rows 0 to 6.
    const Case cases[] = {
        {"a first point", -1, 1, 10},
        {"above row 7", 7, 0, 7},
        {"above row 5", 5, 0, 5},
        {"above row 1", 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint64_t seed = 1; seed <= 200; ++seed) {
            eng::Random::Seed(seed);
            // A successful draw spends one unit of one budget and appends its cell to the used
            // list, so the sum goes from 8 to 7 and the list from two entries to three.
            std::array<int, 4> budgets{2, 2, 2, 2};
            std::vector<std::string> used{"0x9", "0x0"};
            const auto p = board->GetFreePosSnL(budgets, used, c.maxY);
            ASSERT_GE(p.second, c.rowLo);
            ASSERT_LT(p.second, c.rowHi);
            EXPECT_EQ(used.size(), 3u);
            EXPECT_EQ(used.back(), std::to_string(p.first) + "x" + std::to_string(p.second));
            EXPECT_EQ(budgets[0] + budgets[1] + budgets[2] + budgets[3], 7);
        }
    }
    // Row 0 taken all along but for one cell: a second point above row 1 finds that cell in
    // whichever quarter is drawn; once it is taken too there is no position at all.
    std::vector<std::string> used;
    // Fills row 0 except column 7, so nine of its ten cells are taken.
    for (int col = 0; col < 10; ++col)
        if (col != 7) used.push_back(std::to_string(col) + "x0");
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        eng::Random::Seed(seed);
        // With every budget spent the search must still find the last free cell; an empty budget
        // does not rule a position out here.
        std::array<int, 4> budgets{0, 0, 0, 0};
        // Each seed works on a copy, because the call adds the cell it finds. Sharing one list
        // would leave nothing to find from the second seed on.
        auto u = used;
        const auto p = board->GetFreePosSnL(budgets, u, 1);
        EXPECT_EQ(p, (std::pair<int, int>{7, 0}));
        // The first call has put 7x0 into the list, so the row is now full and the pair (-1, -1)
        // reports that.
        const auto none = board->GetFreePosSnL(budgets, u, 1);
        EXPECT_EQ(none, (std::pair<int, int>{-1, -1}));
    }
}

TEST_F(SnLTest, ACellKeepsItsFirstTransporterAndARefusedOneIsNotLinked) {
    StartSnL();
    // Two are needed: the first owns the contested cell, the second lends its end cell as the
    // other end.
    ASSERT_GE(board->transporters.size(), 2u);
    SnLTransporter* first = board->transporters[0];
    SnLTransporter* second = board->transporters[1];
    LudoCell* taken = first->startCell;
    LudoCell* target = first->endCell;
    // Another snake and another ladder asked to start on the taken cell.
    for (const char* templ : {"SnLSnake", "SnLLadder"}) {
        SCOPED_TRACE(templ);
        eng::Node* n = eng::Templates::Instantiate(templ, board->snlParent);
        auto* extra = n->GetComponent<SnLTransporter>();
        const bool ladder = extra->type == SnLTransporter::Type::Ladder;
        LudoCell* other = second->endCell;
        // The start cell is the second argument for a ladder and the first for a snake, so both
        // calls ask for a transporter that starts on the taken cell.
        const bool linked = ladder ? extra->ConnectCells(other, taken) : extra->ConnectCells(taken, other);
        EXPECT_FALSE(linked);
        // A refusal must leave the new transporter without cells; a half-made link would show a
        // drawing that no slide follows.
        EXPECT_EQ(extra->startCell, nullptr);
        EXPECT_EQ(taken->SnLTransportCellGet(), target) << "the slide still goes where it went";
        EXPECT_EQ(snl->TransporterAt(taken), first);
        // Registered directly, the cell still keeps its first transporter.
        snl->TransporterRegister(taken, extra);
        // The manager's own registration is checked apart from ConnectCells, since it too must
        // keep the first entry and not overwrite it.
        EXPECT_EQ(snl->TransporterAt(taken), first);
    }
}

// --- slides

TEST_F(SnLTest, AMoveEndingOnALadderFootSlidesUpWithTheLadderSound) {
    // Two window sizes, because the length of a slide is worked out in pixels and must come to the
    // same time in both.
    for (const eng::Vec2 size : {eng::Vec2{540, 960}, eng::Vec2{1080, 1920}}) {
        SCOPED_TRACE(size.x);
        MatchSetup s;
        s.width = static_cast<int>(size.x);
        s.height = static_cast<int>(size.y);
        StartSnL(s);
        ASSERT_TRUE(board->IsBuilt());
        Freeze();
        const SnLTransporter* ladder = nullptr;
        // With the foot beyond cell 4, three cells back is at least cell 2, so the token starts on
        // the path and past the start cell.
        for (const SnLTransporter* t : board->transporters)
            if (t->type == SnLTransporter::Type::Ladder && NumberOf(t->startCell) > 4) ladder = t;
        ASSERT_NE(ladder, nullptr);
        LudoToken* tok = Tok(LudoColor::Red, 0);
        const int foot = NumberOf(ladder->startCell);
        // Three cells before the foot, on a cell that starts no slide itself.
        PutOn(tok, AtNumber(foot - 3));
        eng::Audio::ClearEvents();
        // The manager's count of slides tells the walk from the slide: it rises when the slide
        // begins, so the three steps before it are left out of the measured time.
        const int slidesBefore = snl->slides;
        tok->StartMovingAheadBy(3);
        // Measure the slide: from the frame it starts until the token rests on the ladder's top.
        driver->StepUntil([&] { return snl->slides > slidesBefore; }, 5);
        ASSERT_EQ(snl->slides, slidesBefore + 1);
        double slid = 0;
        // Adds one frame of 1/60 s at a time. The 10 s limit lets a token that never stops fail
        // the checks below instead of hanging the test.
        while (tok->IsMoving() && slid < 10) {
            driver->Frame();
            slid += 1.0 / 60.0;
        }
        EXPECT_EQ(tok->currentCell, ladder->endCell);
        const eng::Vec2 a = ladder->startCell->rTrans->WorldPosition() * eng::Screen::scale;
        const eng::Vec2 b = ladder->endCell->rTrans->WorldPosition() * eng::Screen::scale;
        const double unit = eng::Screen::width / 10.0;
        // The slide takes 0.16 s for each started tenth of the window's width. At 540 pixels a
        // unit is 54, so a distance of 200 gives 3.7, rounded up to 4, and 0.64 s. At 1080 pixels
        // both numbers double and the time stays the same.
        const double expected = std::ceil(eng::Vec2::Distance(a, b) / unit) * 0.16;
        // Two and a half frames of room, about 0.04 s, since start and end are only seen at whole
        // frames.
        EXPECT_NEAR(slid, expected, 2.5 / 60.0);
        EXPECT_EQ(Sound().PlayCount("ladderFX"), 1);
        EXPECT_EQ(Sound().PlayCount("snakeFX"), 0);
    }
}

TEST_F(SnLTest, PassingOverASnakeHeadDoesNotSlide) {
    StartSnL();
    Freeze();
    // A snake head with a plain cell two cells further on and a plain cell before it.
    const SnLTransporter* snake = nullptr;
    for (const SnLTransporter* t : board->transporters) {
        if (t->type != SnLTransporter::Type::Snake) continue;
        const int head = NumberOf(t->startCell);
        // The range test comes first because AtNumber throws off the path. It keeps the cells
        // looked at between 2 and 99: a head on 97 leads to 96 and 99.
        if (head > 2 && head < 98 && !StartsSlide(AtNumber(head - 1)) && !StartsSlide(AtNumber(head + 2))) snake = t;
    }
    ASSERT_NE(snake, nullptr);
    const int head = NumberOf(snake->startCell);
    LudoToken* tok = Tok(LudoColor::Red, 0);
    PutOn(tok, AtNumber(head - 1));
    eng::Audio::ClearEvents();
    // Three steps from the cell before the head cross it: with the head on 40 the token goes from
    // 39 over 40 to 42.
    tok->StartMovingAheadBy(3);
    SettleTokens();
    EXPECT_EQ(tok->currentCell, AtNumber(head + 2));
    EXPECT_EQ(snl->slides, 0);
    EXPECT_EQ(Sound().PlayCount("snakeFX"), 0);
    // Ending on the head does slide, down to the tail, with the snake's sound.
    PutOn(tok, AtNumber(head - 1));
    // The same start with a single step ends on the head itself, so only the landing differs from
    // the case above.
    tok->StartMovingAheadBy(1);
    SettleTokens();
    EXPECT_EQ(tok->currentCell, snake->endCell);
    EXPECT_EQ(Sound().PlayCount("snakeFX"), 1);
}

TEST_F(SnLTest, ASnakeSlideFollowsTheSnakesDrawnBody) {
    StartSnL();
    Freeze();
    // The longest snake whose head has a plain cell before it: its wave strays furthest from the line.
    const SnLTransporter* snake = nullptr;
    float longest = 0;
    for (const SnLTransporter* t : board->transporters) {
        if (t->type != SnLTransporter::Type::Snake) continue;
        const int head = NumberOf(t->startCell);
        // A head on cell 1 has no cell before it. Testing that first keeps AtNumber from being
        // asked for number 0.
        if (head < 2 || StartsSlide(AtNumber(head - 1))) continue;
        const float d = eng::Vec2::Distance(t->startCell->rTrans->WorldPosition(), t->endCell->rTrans->WorldPosition());
        if (d > longest) {
            longest = d;
            snake = t;
        }
    }
    ASSERT_NE(snake, nullptr);
    // The drawn body: from the tail's end through every body segment to the head's cell.
    std::vector<eng::Vec2> body{snake->endCell->rTrans->WorldPosition()};
    // Parts already destroyed are skipped. The points must stay in order from tail to head,
    // because toBody joins neighbours into segments and a wrong order would draw lines across the
    // wave.
    for (const auto& part : snake->rt->Children())
        if (part->name == "Body" && !part->IsDestroyed()) body.push_back(part->WorldPosition());
    body.push_back(snake->startCell->rTrans->WorldPosition());
    // The two end cells give two points, so this asks for at least three body parts; fewer could
    // not show a wave.
    ASSERT_GT(body.size(), 4u);
    // Distance from a point to a segment: the point is projected onto the line and the projection
    // is held between the ends. For a segment from (0, 0) to (10, 0) and the point (13, 4), u is
    // 1.3, held to 1, and the distance is 5. A segment without length uses its first point, which
    // avoids a division by zero.
    auto toSegment = [](eng::Vec2 p, eng::Vec2 a, eng::Vec2 b) {
        const eng::Vec2 ab = b - a;
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        const float u = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.f, 1.f) : 0.f;
        return eng::Vec2::Distance(p, a + ab * u);
    };
    // The distance to the nearest of all segments, so the token may be anywhere along the body.
    auto toBody = [&](eng::Vec2 p) {
        float best = 1e9f;
        for (size_t i = 1; i < body.size(); ++i) best = std::min(best, toSegment(p, body[i - 1], body[i]));
        return best;
    };
    const eng::Vec2 head = body.back(), tail = body.front();

    LudoToken* tok = Tok(LudoColor::Red, 0);
    PutOn(tok, AtNumber(NumberOf(snake->startCell) - 1));
    const int slidesBefore = snl->slides;
    tok->StartMovingAheadBy(1);
    driver->StepUntil([&] { return snl->slides > slidesBefore; }, 5);
    ASSERT_EQ(snl->slides, slidesBefore + 1);
    // Both keep the largest distance seen during the slide: one from the drawn body, one from the
    // straight line between head and tail.
    float offBody = 0, offLine = 0;
    int samples = 0;
    while (tok->IsMoving() && samples < 600) {
        driver->Frame();
        const eng::Vec2 p = tok->rTrans->WorldPosition();
        offBody = std::max(offBody, toBody(p));
        offLine = std::max(offLine, toSegment(p, head, tail));
        // The twelfth frame is well into the slide. The counter passes this value once, so one
        // picture is taken.
        if (++samples == 12) {
            EXPECT_TRUE(eng::ReviewShots::Write(*driver, "snake-slide.png"));
        }
    }
    EXPECT_EQ(tok->currentCell, snake->endCell);
    // Guards the two limits below, which would say little about a slide seen in only a few frames.
    EXPECT_GT(samples, 10);
    EXPECT_LT(offBody, 4.f) << "every sampled position lies on the snake's body";
    // Needed beside the check on the body: if the wave were almost flat, a straight slide would
    // pass that one too.
    EXPECT_GT(offLine, 12.f) << "the slide follows the wave, not the straight line";
}

// --- the end cell

TEST_F(SnLTest, ATokenThreeCellsBeforeTheEndNeedsTheExactValue) {
    struct Case {
        int value;
        bool moves;
    };
    // From cell 97 a 3 lands exactly on 100, while 4, 5 and 6 would lead to 101 and beyond and so
    // give no move.
    for (const Case c : {Case{4, false}, Case{5, false}, Case{6, false}, Case{3, true}}) {
        SCOPED_TRACE("rolled " + std::to_string(c.value));
        MatchSetup s;
        s.players = 2;
        StartSnL(s);
        ASSERT_EQ(gm->GetCurPlayer(), Seat(LudoColor::Red));
        ASSERT_EQ(gm->gameState, GameState::AWAITING_DICE_ROLL);
        LudoToken* tok = Tok(LudoColor::Red, 0);
        LudoCell* before = AtNumber(97);
        // Keep the layout from sending the token anywhere on its way.
        board->GenerateSnakesAndLadders();
        // If a transporter started on cell 97, the token would be standing on a snake or a ladder,
        // and the case would no longer be a plain one.
        for (SnLTransporter* t : board->transporters) ASSERT_NE(t->startCell, before);
        PutOn(tok, before);
        // Only the first draw is fixed. When the turn passes, the next seat rolls at random.
        FeedDice({c.value});
        gm->ScreenTouched();
        // Waits a little past the roll so that its result has been dealt with before anything is
        // checked.
        Step(LudoGameManager::diceRollDuration + 0.1);
        if (c.moves) {
            ASSERT_TRUE(tok->HighlightShown()) << "the one move is offered";
            // The token does not go by itself here; it waits for a tap on its selector.
            ASSERT_TRUE(driver->Tap(tok->selectorImg));
            SettleTokens();
            EXPECT_EQ(tok->currentCell, AtNumber(100));
            EXPECT_TRUE(tok->didReachDestination);
            // A seat has one token in this game, so bringing it home finishes the seat. With two
            // seats that also settles the other one and ends the match.
            EXPECT_EQ(Seat(LudoColor::Red)->curState, PlayerState::WinRank1);
            EXPECT_EQ(gm->GetPlayerAt(2)->curState, PlayerState::Lost) << "two seats: the other one has lost";
            EXPECT_EQ(gm->gameState, GameState::GAME_OVER);
        } else {
            EXPECT_EQ(tok->currentCell, before);
            // Has to be read before the next step, while the red seat's turn is still the one in
            // question.
            EXPECT_FALSE(gm->canRollDiceAgain) << "no extra roll without a move, even after a 6";
            Step(0.2);
            EXPECT_NE(gm->GetCurPlayer(), Seat(LudoColor::Red)) << "the turn passes";
        }
    }
}

// --- whole matches

class SnLFullMatchTest : public SnLTest {
protected:
    // Runs parallel to lastRest: lastRest[i] is the cell on which tokens[i] was last seen at rest,
    // null until it has been seen once.
    std::vector<LudoToken*> tokens;
    std::vector<LudoCell*> lastRest;
    // Counts the changes of resting cell and those explained by a slide, as seen from outside; the
    // manager keeps its own count in snl->slides.
    int moves = 0, slides = 0;

    // Each resting token is listed by exactly its own cell; each change of a resting cell is a
    // step from prison onto the start, or 1 to 6 cells along the path, followed by the slide of the
    // cell it ended on when that cell starts one.
    void CheckInvariants() {
        // Filled on the first call of a match. The pointers belong to that match, so the test
        // empties the list before starting another.
        if (tokens.empty()) {
            for (LudoColor c : kSeatColors)
                for (LudoToken* t : Seat(c)->tokens) tokens.push_back(t);
            lastRest.assign(tokens.size(), nullptr);
        }
        std::map<const LudoToken*, int> listed;
        for (LudoCell* c : board->cellsList)
            for (LudoToken* t : c->tokens) {
                // Counts how many cells list each token, which finds a token left on its old cell
                // as well as one listed nowhere.
                ++listed[t];
                ASSERT_EQ(t->currentCell, c);
            }
        const auto path = Path();
        for (size_t i = 0; i < tokens.size(); ++i) {
            LudoToken* t = tokens[i];
            // The cell it left stays in lastRest while it moves, so walk and slide are judged
            // together once it rests again.
            if (t->IsMoving()) {
                ASSERT_EQ(listed[t], 0) << "a moving token rests nowhere";
                continue;
            }
            ASSERT_EQ(listed[t], 1) << t->GetNode()->name << " rests on one cell";
            LudoCell* now = t->currentCell;
            LudoCell* was = lastRest[i];
            lastRest[i] = now;
            // The first sighting has nothing to compare with, and an unchanged cell is no move.
            if (!was || was == now) continue;
            ++moves;
            if (was->type == LudoCellType::Prison) {
                ASSERT_EQ(now, path.front()) << "out of prison onto the start cell";
                continue;
            }
            const int from = NumberOf(was);
            ASSERT_GT(from, 0);
            bool legal = false;
            // Tries each roll that could explain the move. A token that went from 40 to 18 is in
            // order if, say, cell 43 is a snake's head with its tail on 18, found at k = 3.
            for (int k = 1; k <= 6 && !legal; ++k) {
                // A roll past the end is no legal move, and AtNumber would throw for it.
                if (from + k > 100) break;
                LudoCell* landed = AtNumber(from + k);
                // Resting on a cell that starts a slide is refused even at the right distance,
                // since the token should have been carried on.
                if (landed == now && !StartsSlide(landed)) legal = true;
                if (StartsSlide(landed) && landed->SnLTransportCellGet() == now) {
                    legal = true;
                    // Counted at most once for each move, because the loop stops as soon as an
                    // explanation is found.
                    ++slides;
                }
            }
            ASSERT_TRUE(legal) << t->GetNode()->name << " went from " << was->id << " to " << now->id;
        }
    }
};

TEST_F(SnLFullMatchTest, FourBotMatchesWithFixedSeedsKeepEveryTokenOnItsPath) {
    for (uint64_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The list still points at tokens of the match before; without this the checks would read
        // objects that went with the old driver.
        tokens.clear();
        moves = slides = 0;
        MatchSetup s;
        s.simulate = true;
        s.seed = seed;
        StartSnL(s);
        ASSERT_TRUE(board->IsBuilt());
        for (LudoColor c : kSeatColors) ASSERT_EQ(Seat(c)->tokens.size(), 1u) << "one token per seat";
        // Simulated bots must not be weaker than the lowest strength the profile bridge allows.
        for (LudoColor c : kSeatColors) EXPECT_GE(Seat(c)->aiIntelligence, MatchProfileBridge::MinAI());
        double t = 0;
        // An hour of match time is the limit, so a match that gets stuck fails the check after the
        // loop and does not run forever.
        while (gm->gameState != GameState::GAME_OVER && t < 3600) {
            driver->Frame();
            t += 1.0 / 60.0;
            // Called after every single frame: with larger steps a token could rest twice between
            // two looks, and two moves would be taken for one illegal move.
            CheckInvariants();
            // A failed ASSERT leaves only CheckInvariants, not this test, so the loop has to stop
            // itself or it would report the same fault on each frame.
            if (HasFatalFailure()) return;
        }
        ASSERT_EQ(gm->gameState, GameState::GAME_OVER);
        // The seat that comes last is listed too, so all four are there at the end.
        ASSERT_EQ(gm->winners.size(), 4u);
        EXPECT_TRUE(gm->winners.front()->AllTokensHome());
        EXPECT_EQ(gm->winners.front()->tokens.front()->currentCell->type, LudoCellType::End);
        EXPECT_GT(moves, 10);
        EXPECT_GT(snl->slides, 0);
        EXPECT_GE(slides, 1);
        // A bot-only match hands nothing to the analytics.
        EXPECT_TRUE(Events("SNL_START_BOT").empty());
    }
}

// --- looks, leaving, bad input

TEST_F(SnLTest, EachBoardItemHasItsOwnLookAndNumbersOneToAHundred) {
    std::set<uint32_t> firstCells;
    for (const SnLBoardLook& look : SnLBoardLook::All()) {
        SCOPED_TRACE(Collectable::TypeName(look.item));
        MatchSetup s;
        // The choice is written to the profile before the scene loads, as the board takes its look
        // from there when it is made.
        s.beforeLoad = [&] { Profile().selectedSnLBoard = look.item; };
        StartSnL(s);
        ASSERT_TRUE(board->IsBuilt());
        // The second cell is compared because the start cell has a colour of its own in the look.
        const LudoCell* two = AtNumber(2);
        const eng::Color face = two->GetNode()->Find("Face")->GetComponent<eng::Image>()->Colour();
        const eng::Color want = look.CellColor(1, 9, 10);
        EXPECT_NEAR(face.r, want.r, 1e-4);
        EXPECT_NEAR(face.g, want.g, 1e-4);
        EXPECT_NEAR(face.b, want.b, 1e-4);
        // Packs the colour into one number so that the set can tell looks apart: red 1, green 0
        // and blue 0.5 become 255, 0 and 127 in three bytes.
        firstCells.insert(static_cast<uint32_t>(face.r * 255) << 16 | static_cast<uint32_t>(face.g * 255) << 8 |
                          static_cast<uint32_t>(face.b * 255));
        // Snakes take the look's colours.
        for (const SnLTransporter* t : board->transporters)
            if (t->type == SnLTransporter::Type::Snake) {
                const eng::Color tint = t->Tint();
                EXPECT_TRUE(std::any_of(look.snakeColors.begin(), look.snakeColors.end(),
                                        [&](eng::Color c) { return c == tint; }));
            }
        eng::Node* numbers = driver->Find("Board/CellNumbers");
        ASSERT_NE(numbers, nullptr);
        EXPECT_EQ(driver->Find("Board/CellNumbers/Number100")->GetComponent<eng::Label>()->Text(), "100");
        // Every number colour against every cell colour of its look.
        for (const auto& band : look.rowBands)
            for (const eng::Color& c : band) EXPECT_GE(eng::TestDriver::ContrastRatio(look.number, c), 4.5);
        EXPECT_GE(eng::TestDriver::ContrastRatio(look.number, look.startCell), 4.5);
    }
    // Two looks with the same colour on this cell would share an entry and leave the set too
    // small.
    EXPECT_EQ(firstCells.size(), SnLBoardLook::All().size()) << "the looks differ";
}

TEST_F(SnLTest, EveryTextOfAMatchMidGameIsLegible) {
    for (const eng::Vec2 size : {eng::Vec2{540, 960}, eng::Vec2{960, 540}}) {
        SCOPED_TRACE(size.x > size.y ? "landscape" : "portrait");
        MatchSetup s;
        s.simulate = true;
        s.seed = 5;
        s.width = static_cast<int>(size.x);
        s.height = static_cast<int>(size.y);
        StartSnL(s);
        // Lets the bots play for 40 s, so tokens, highlights and turn displays are in use when the
        // texts are measured.
        Step(40);
        // All weak labels are gathered into one text, so a single failure lists every one of them.
        std::ostringstream low;
        for (const eng::LabelContrast& c : driver->LowContrastLabels(4.5))
            low << "\n  " << c.path << " \"" << c.text << "\" " << c.ratio << " : 1";
        EXPECT_EQ(low.str(), "");
    }
}

// Pictures of a match mid-game, written for review when LUDO_SHOT_DIR is set: three window sizes with the classic
// board and each other board look in portrait.
TEST_F(SnLTest, PicturesOfAMatchMidGame) {
    struct Shot {
        int w, h;
        Collectable::Type board;
    };
    using T = Collectable::Type;
    const Shot shots[] = {{540, 960, T::SnLBd_Default}, {1080, 1920, T::SnLBd_Default}, {960, 540, T::SnLBd_Default},
                          {540, 960, T::SnLBd_ZigZag_1}, {540, 960, T::SnLBd_Tmp_1}, {540, 960, T::SnLBd_Tmp_2}};
    for (const Shot& shot : shots) {
        MatchSetup s;
        s.simulate = true;
        s.seed = 21;
        s.width = shot.w;
        s.height = shot.h;
        s.beforeLoad = [&] { Profile().selectedSnLBoard = shot.board; };
        StartSnL(s);
        // The fixed seed and this fixed time bring each picture to a point well into the match.
        Step(45);
        const std::string file = "snl_" + Collectable::TypeName(shot.board) + "_" + std::to_string(shot.w) + "x" +
                                 std::to_string(shot.h) + ".png";
        EXPECT_TRUE(eng::ReviewShots::Write(*driver, file)) << file;
    }
}

TEST_F(SnLTest, StartingAndLeavingAreRecorded) {
    StartSnL();
    ASSERT_NE(snl, nullptr);
    EXPECT_EQ(LudoGameManager::CurrentMode(), GameMode::SnL);
    ASSERT_EQ(Events("SNL_START_BOT").size(), 1u);
    EXPECT_EQ(Events("SNL_START_BOT").front().parameters.at("playerCount"), "4");
    // Set to false beforehand so that finding it true below proves that leaving switched it on.
    CtrHome::canShowInterstitial = false;
    gm->QuitGame();
    // The change of scene is applied in the next frame, so the home is not active before this.
    driver->Frame();
    EXPECT_EQ(Events("SNL_SCENE_CLOSE").size(), 1u);
    const auto leave = Events("SNL_BOT_LEAVE");
    ASSERT_EQ(leave.size(), 1u);
    // The match was still running when it was left, which is what the event has to say.
    EXPECT_EQ(leave.front().param1, "MidQuit:True");
    EXPECT_TRUE(CtrHome::canShowInterstitial);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "2_Home");
}

TEST_F(SnLTest, TheHomeStartsAFourSeatBotMatchThroughTheSetup) {
    // Only used for its driver, registered scenes and profile; the test then goes to the home and
    // starts a second match from there.
    StartSnL();
    driver->LoadScene("2_Home");
    driver->Step(0.1);
    ASSERT_TRUE(driver->Tap("ModeSnakeLadder"));
    ASSERT_TRUE(driver->Tap("PlayVsComputer"));
    driver->Step(0.5);
    // Null if any other screen is in front, so the assertion also shows that the set-up popup
    // opened.
    auto* setup = dynamic_cast<PopGameStartCtr*>(UIManager::Instance()->GetForegroundScreen());
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(driver->Tap(setup->GetNode()->Find("Window/Count4")));
    ASSERT_TRUE(driver->Tap(setup->GetNode()->Find("Window/PlayButton")));
    driver->Step(0.5);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "4_PlaySnL");
    // Asks for the current instance, as gm and board still point into the first match, whose scene
    // has been left.
    ASSERT_NE(dynamic_cast<SnLGameManager*>(LudoGameManager::instance), nullptr);
    EXPECT_EQ(LudoGameManager::playerCount, 4);
    EXPECT_TRUE(CtrHome::isBotGame);
    for (LudoColor c : kSeatColors) {
        LudoPlayer* p = LudoGameManager::instance->GetPlayer(c);
        EXPECT_TRUE(p->isPlayerActive());
        EXPECT_EQ(p->tokens.size(), 1u);
    }
}

TEST_F(SnLTest, ADescriptionWithoutAnEndCellShowsTheFaultPanel) {
    // The shipped description with its end cell made an ordinary one.
    auto doc = eng::Assets::LoadJson("Boards/SnL");
    ASSERT_TRUE(doc.has_value());
    for (auto& rec : *doc)
        if (rec["type"] == 4) rec["type"] = 2;
    MatchSetup s;
    // The edited records go back to text, which StartSnL hands to the board before the frame that
    // builds it.
    s.boardText = doc->dump();
    StartSnL(s);
    EXPECT_FALSE(board->IsBuilt());
    EXPECT_NE(board->BuildError().find("the board has no end cell"), std::string::npos) << board->BuildError();
    int errors = 0;
    // The fault must be reported exactly once; a board that tried again on each frame would log it
    // many times.
    for (const auto& e : driver->LogLines())
        if (e.level == eng::Log::Level::Error && e.text.find("no end cell") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(board->transporters.empty());
    ASSERT_NE(driver->Find("BoardFault"), nullptr);
    // With no board to play on, the panel's button has to remain a working way out.
    ASSERT_TRUE(driver->Tap(driver->Find("BoardFault/HomeButton")));
    driver->Step(0.1);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "2_Home");
}

TEST(SnLSimulationArgs, TheGameIsChosenByName) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        GameMode game;
    };
    // The last case is refused, and its message must name 'snl' so that the user learns what can
    // be chosen.
    const Case cases[] = {
        {{"snl"}, true, GameMode::SnL},
        {{"snl", "--seats", "2", "--matches", "3"}, true, GameMode::SnL},
        {{"ludo"}, true, GameMode::Ludo},
        {{"chess"}, false, GameMode::None},
    };
    for (const Case& c : cases) {
        match::SimulationOptions o;
        std::string err;
        EXPECT_EQ(match::ParseSimulationArgs(c.args, o, &err), c.ok) << c.args[0];
        if (c.ok) EXPECT_EQ(o.game, c.game);
        else EXPECT_NE(err.find("'snl'"), std::string::npos) << err;
    }
}

TEST(SnLSimulation, ARunPlaysWholeMatchesOfTheGame) {
    // This test has no fixture to set up and clear the application, so it resets it here and again
    // at the end; otherwise state could pass between tests.
    eng::Application::Reset();
    content::RegisterSnLMatchScene();
    match::SimulationOptions o;
    o.game = GameMode::SnL;
    o.matches = 2;
    o.seed = 7;
    std::ostringstream out;
    match::SimulationSummary sum;
    // A result of 0 means success. The run's own output is added to the failure message, as it
    // tells how far the matches got.
    EXPECT_EQ(match::RunSimulation(o, out, &sum), 0) << out.str();
    ASSERT_EQ(sum.matches.size(), 2u);
    for (const auto& m : sum.matches) {
        EXPECT_TRUE(m.finished);
        // No number of seats was set in the options, so this also fixes the default of four.
        EXPECT_EQ(m.ranking.size(), 4u);
    }
    EXPECT_NE(out.str().find("game: Snakes and Ladders"), std::string::npos);
    eng::Application::Reset();
}

}  // namespace
