// Legibility of the match: every text of the match and its popups stands out from what is behind
// it (4.5 : 1 or more), tokens stand out from any cell, the four seat names share one size and an
// empty dice square shows only on the seat whose turn it is.
#include <sstream>

#include "MatchTestUtil.h"
#include "engine/app/Application.h"
#include "engine/core/Node.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/LudoThemeManager.h"
#include "match/PopPause.h"
#include "match/UICtr.h"

namespace {

class LegibilityTest : public MatchTest {
protected:
    void AllHome(LudoColor c) {
        for (LudoToken* t : Seat(c)->tokens)
            for (LudoCell* cell : board->cellsList)
                if (cell->type == LudoCellType::End && cell->color == c) t->PlaceOnCell(cell);
    }
    // Fails with each label below 4.5 : 1, named by its path, text and ratio.
    void ExpectLegible(const std::string& what) {
        std::ostringstream low;
        for (const eng::LabelContrast& c : driver->LowContrastLabels(4.5))
            low << "\n  " << c.path << " \"" << c.text << "\" " << c.ratio << " : 1";
        EXPECT_EQ(low.str(), "") << what;
    }
};

TEST_F(LegibilityTest, EveryTextOfTheMatchReachesTheContrastFloor) {
    for (const eng::Vec2 size : {eng::Vec2{540, 960}, eng::Vec2{960, 540}}) {
        SCOPED_TRACE(size.x > size.y ? "landscape" : "portrait");
        MatchSetup s;
        s.beforeLoad = [] { Profile().autoMoveSingleToken = true; };
        s.width = static_cast<int>(size.x);
        s.height = static_cast<int>(size.y);
        StartMatch(s);
        Step(LudoGameManager::messageDelay + 0.5);  // the first hint is up
        ExpectLegible("start");
        // A roll without a move.
        FeedDice({3, 2});
        gm->ScreenTouched();
        Step(LudoGameManager::diceRollDuration + 0.5);
        ExpectLegible("after a roll with no move");
        // The pause popup, with sound off and auto move on.
        driver->Tap(driver->Find("HUD/PauseButton"));
        Step(0.5);
        ASSERT_NE(PopPause::Instance(), nullptr);
        driver->Tap(driver->Find("SoundButton"));
        Step(0.1);
        ExpectLegible("pause popup");
        driver->Tap(driver->Find("SoundButton"));
        driver->Tap(driver->Find("AutoMoveButton"));
        Step(0.1);
        ExpectLegible("pause popup, auto move off");
        driver->Tap(driver->Find("ResumeButton"));
        Step(0.5);
        // Finished seats show their standings.
        Freeze();
        for (LudoColor c : {LudoColor::Green, LudoColor::Blue, LudoColor::Yellow}) {
            AllHome(c);
            gm->PlayerCompletedGame(Seat(c));
        }
        Step(0.3);
        ExpectLegible("standings");
    }
}

// The seat names share one size, the largest at which every one of them fits its panel.
TEST_F(LegibilityTest, SeatNamesShareOneSize) {
    MatchSetup s;
    s.participants = {{PlayerControl::AI, 0}, {PlayerControl::AI, 1}, {PlayerControl::AI, 2}};
    StartMatch(s);
    Seat(LudoColor::Green)->playerName = "Bartholomew";
    UICtr::instance->SetPlayerUI(Seat(LudoColor::Green));
    std::vector<eng::Label*> names;
    for (PlayerUICtr* p : {UICtr::instance->playerUIBL, UICtr::instance->playerUIBR, UICtr::instance->playerUITR,
                           UICtr::instance->playerUITL}) {
        ASSERT_TRUE(p->GetNode()->ActiveSelf());
        names.push_back(p->playerName);
    }
    for (eng::Label* l : names) {
        EXPECT_FALSE(l->autoSize) << l->Text();
        EXPECT_FLOAT_EQ(l->FontSize(), names.front()->FontSize()) << l->Text();
        EXPECT_LE(l->PreferredSize().x, l->GetNode()->SizeDelta().x + 0.5f) << l->Text();
    }
    EXPECT_LT(names.front()->FontSize(), 30.f);  // the long name made them all smaller
}

TEST_F(LegibilityTest, EmptyDiceSquareShowsOnlyOnTheSeatWhoseTurnItIs) {
    MatchSetup s;
    s.players = 2;
    StartMatch(s);
    auto slotShown = [](PlayerUICtr* p) { return p->GetNode()->Find("DiceSlot")->ActiveInHierarchy(); };
    PlayerUICtr* mine = UICtr::instance->playerUIBL;
    PlayerUICtr* bot = UICtr::instance->playerUITR;
    EXPECT_TRUE(slotShown(mine));
    EXPECT_FALSE(slotShown(bot));
    FeedDice({3, 2});
    gm->ScreenTouched();
    driver->StepUntil([&] { return gm->curPlayer == bot->myPlayer; }, 5);
    EXPECT_FALSE(slotShown(mine));
    EXPECT_TRUE(slotShown(bot));
}

// Every pawn is drawn with a dark outline round its shapes that sets it off from any cell, its own
// start cell too: each outline stroke of its picture is dark against white and the seat colour.
TEST_F(LegibilityTest, TokensCarryAnOutline) {
    StartMatch();
    for (LudoColor c : kSeatColors) {
        SCOPED_TRACE(ToString(c));
        const eng::Image* pawn = Tok(c, 0)->image;
        ASSERT_TRUE(pawn && pawn->GetSprite());
        const std::string& svg = pawn->GetSprite()->svgText;
        int strokes = 0;
        for (size_t at = svg.find("stroke=\"#"); at != std::string::npos; at = svg.find("stroke=\"#", at + 1)) {
            // The shapes' outlines (the shine line over the body is a separate, lighter stroke).
            if (svg.compare(at + 16, 14, " stroke-width=") != 0) continue;
            const eng::Color stroke = eng::Color::Hex(static_cast<uint32_t>(std::stoul(svg.substr(at + 9, 6), nullptr, 16)));
            const size_t width = svg.find("stroke-width=\"", at);
            ASSERT_NE(width, std::string::npos);
            EXPECT_GE(std::stof(svg.substr(width + 14)), 4.f);
            EXPECT_GE(eng::TestDriver::ContrastRatio(stroke, eng::Color::White()), 4.5);
            EXPECT_GE(eng::TestDriver::ContrastRatio(stroke, LudoThemeManager::SeatColor(c)), 3.0);
            ++strokes;
        }
        EXPECT_GE(strokes, 3);  // base, body and head at least
    }
}

// The background runs smoothly from top to bottom on a wide screen as on a tall one: no seam
// between repeated pictures (a jump between neighbouring rows of a column beside the board).
TEST_F(LegibilityTest, BackgroundHasNoSeams) {
    for (const eng::Vec2 size : {eng::Vec2{540, 960}, eng::Vec2{960, 540}}) {
        SCOPED_TRACE(size.x > size.y ? "landscape" : "portrait");
        MatchSetup s;
        s.width = static_cast<int>(size.x);
        s.height = static_cast<int>(size.y);
        StartMatch(s);
        eng::PixelBuffer px;
        ASSERT_TRUE(eng::Application::GetRenderer()->ReadPixels(&px));
        // Beside the board in landscape; between the top panels and the board in portrait.
        const int x = size.x > size.y ? 250 : 270;
        const int y0 = size.x > size.y ? 1 : 130, y1 = size.x > size.y ? px.height - 1 : 205;
        int worst = 0, at = 0;
        for (int y = y0; y <= y1; ++y) {
            const uint32_t a = px.At(x, y - 1), b = px.At(x, y);
            int d = 0;
            for (int sh : {16, 8, 0}) d += std::abs(static_cast<int>((a >> sh) & 0xFF) - static_cast<int>((b >> sh) & 0xFF));
            if (d > worst) { worst = d; at = y; }
        }
        EXPECT_LE(worst, 12) << "row " << at;
    }
}

// The background picture covers the screen at its own aspect in both orientations, so the round
// shapes in it stay round (stretched over a wide screen they became ellipses).
TEST_F(LegibilityTest, BackgroundKeepsItsAspectAndCoversTheScreen) {
    for (const eng::Vec2 size : {eng::Vec2{540, 960}, eng::Vec2{960, 540}}) {
        SCOPED_TRACE(size.x > size.y ? "landscape" : "portrait");
        MatchSetup s;
        s.width = static_cast<int>(size.x);
        s.height = static_cast<int>(size.y);
        StartMatch(s);
        Step(0.1);
        eng::Node* bg = driver->Find("Background");
        ASSERT_NE(bg, nullptr);
        const auto* img = bg->GetComponent<eng::Image>();
        ASSERT_TRUE(img && img->GetSprite());
        const eng::Vec2 native = img->GetSprite()->nativeSize;
        const eng::Rect r = bg->LocalRect();
        EXPECT_NEAR(r.w / r.h, native.x / native.y, 0.01) << r.w << " x " << r.h;
        const eng::Rect screen = bg->Parent()->LocalRect();
        EXPECT_GE(r.w + 0.5f, screen.w);
        EXPECT_GE(r.h + 0.5f, screen.h);
        EXPECT_NEAR(bg->WorldPosition().x, bg->Parent()->WorldPosition().x, 0.5f);
        EXPECT_NEAR(bg->WorldPosition().y, bg->Parent()->WorldPosition().y, 0.5f);
    }
}

}  // namespace
