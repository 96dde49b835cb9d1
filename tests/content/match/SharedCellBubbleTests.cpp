// The bubble over a shared cell's selector shows the token a tap will move in that token's own
// picture: its token set, its tint, and its seat's shape while the shape marks are on.
#include "MatchTestUtil.h"

#include "engine/app/ReviewShots.h"
#include "engine/core/Node.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Image.h"
#include "match/LudoThemeManager.h"
#include "match/MatchTemplates.h"
#include "match/UICtr.h"
#include "profile/CollectableData.h"

namespace {

using T = Collectable::Type;

class SharedCellBubbleTest : public MatchTest {};

TEST_F(SharedCellBubbleTest, TheBubbleShowsTheTokensOwnPicture) {
    struct Case {
        T token;
        bool marks;
        const char* pawn;
    };
    const Case cases[] = {{T::Tokn_2, true, "Tokens/Crystal"}, {T::Tokn_4, false, "Tokens/Star"}, {T::Tokn_1, true, "Tokens/Glossy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pawn) + (c.marks ? ", marked" : ", plain"));
        MatchSetup s;
        s.players = 2;
        s.beforeLoad = [&c] {
            Profile().autoMoveSingleToken = false;
            Profile().selectedLudoToken = c.token;
            eng::Prefs::SetInt(LudoThemeManager::kShapeMarksKey, c.marks ? 1 : 0);
        };
        StartMatch(s);
        // Two red tokens share a track cell, one waits on each side of it.
        const char* cells[] = {"6x3", "6x3", "6x2", "6x4"};
        for (int i = 0; i < 4; ++i) Tok(LudoColor::Red, i)->PlaceOnCell(Cell(cells[i]));
        FeedDice({2});
        gm->ScreenTouched();
        Step(LudoGameManager::diceRollDuration + 0.1);
        ASSERT_EQ(gm->gameState, GameState::DICE_ROLLING);
        eng::Node* sel = nullptr;
        for (int i = 0; i < 4; ++i)
            if (UICtr::instance->touchableCell[i] == Cell("6x3") && UICtr::instance->cellTouchBtnList[i]->ActiveSelf())
                sel = UICtr::instance->cellTouchBtnList[i];
        ASSERT_NE(sel, nullptr);
        eng::Node* pawn = sel->Find("Bubble/Pawn");
        ASSERT_NE(pawn, nullptr);
        const auto* img = pawn->GetComponent<eng::Image>();
        ASSERT_NE(img, nullptr);
        ASSERT_TRUE(img->GetSprite());
        const std::string plain = c.pawn + ToString(LudoColor::Red);
        EXPECT_EQ(img->GetSprite()->name, c.marks ? match::MarkedTokenPicture(plain, LudoColor::Red) : plain);
        EXPECT_FALSE(img->GetSprite()->placeholder);
        EXPECT_EQ(img->Colour(), LudoThemeManager::TokenTint(LudoColor::Red));
        Step(0.3);  // the bubble's pop-in is over
        EXPECT_TRUE(eng::ReviewShots::Write(*driver, std::string("shared-cell-bubble-") + (c.pawn + 7) + ".png"));
    }
}

}  // namespace
