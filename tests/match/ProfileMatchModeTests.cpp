// The profile reads the running match's mode: a match running decides it, otherwise the home's
// pick for the next match does.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "engine/core/Templates.h"
#include "match/CtrHome.h"
#include "match/LudoGameManager.h"
#include "profile/DataManager.h"
#include "tests/profile/ProfileFixture.h"

using Profile = ProfileFixture;

TEST_F(Profile, AddStarsCapsAndRecordsLudoOnly) {
    // A running match decides the mode; with none, the home's pick for the next match does.
    struct Case { std::optional<GameMode> match; GameMode home; int gained; int stars; std::array<bool, 5> seq; };
    const Case cases[] = {
        {std::nullopt, GameMode::Ludo, 5, 3, {false, true, true, true, true}},
        {std::nullopt, GameMode::Ludo, 0, 0, {false, true, true, true, false}},
        {std::nullopt, GameMode::SnL, 2, 2, {false, false, true, true, true}},
        {std::nullopt, GameMode::Ludo, -1, 0, {false, true, true, true, false}},
        {GameMode::SnL, GameMode::Ludo, 2, 2, {false, false, true, true, true}},
        {GameMode::Ludo, GameMode::SnL, 0, 0, {false, true, true, true, false}},
    };
    LudoGameManager* gm = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "match " << (c.match ? static_cast<int>(*c.match) : -1) << " home "
                                        << static_cast<int>(c.home) << " gained " << c.gained);
        if (c.match && !gm)
            eng::Templates::Build("Match", nullptr, [&](eng::Node& n) { gm = n.AddComponent<LudoGameManager>(); });
        if (gm) gm->gameMode = *c.match;
        p->stars = p->starsLifetime = 0;
        p->winSequence = {false, false, true, true, true};
        CtrHome::gameMode = c.home;
        p->AddStars(c.gained);
        EXPECT_EQ(p->GetStarCount(false), c.stars);
        EXPECT_EQ(p->GetStarCount(true), c.stars);
        EXPECT_EQ(p->winSequence, c.seq);
    }
}
