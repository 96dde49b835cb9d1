// The match's dice record: every roll a seat gets is counted by face, the rolls the helping second
// draw changed and those the third-roll rule replaced are marked, and the owner's figures add up in
// the profile across matches and restarts.
#include "MatchTestUtil.h"

#include <array>
#include <filesystem>

#include "content/SnLScene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Json.h"
#include "match/MatchDiceRecord.h"
#include "match/SnLGameManager.h"

namespace {

using Faces = std::array<std::array<int, 6>, 4>;

// Counts the values the manager's roll hands to the seats, by position, beside the record.
template <class Manager>
class RollWatcher : public Manager {
public:
    Faces seen{};
    int RollDiceStop() override {
        const int pos = this->currentPlayerIndex;
        const int v = Manager::RollDiceStop();
        if (pos >= 0 && pos < 4 && v >= 1 && v <= 6) ++seen[static_cast<size_t>(pos)][static_cast<size_t>(v - 1)];
        return v;
    }
};
class LudoWatcher : public RollWatcher<LudoGameManager> { ENG_CLASS(LudoWatcher, LudoGameManager) };
class SnLWatcher : public RollWatcher<SnLGameManager> { ENG_CLASS(SnLWatcher, SnLGameManager) };

class DiceRecordTest : public MatchTest {
protected:
    const MatchDiceRecord& Record() const { return MatchDiceRecord::For(gm); }
    void TouchRoll() {
        ASSERT_EQ(gm->gameState, GameState::AWAITING_DICE_ROLL);
        gm->ScreenTouched();
        Step(LudoGameManager::diceRollDuration + 0.02);
    }
};

// A whole simulated match of each game: the record holds exactly the rolls the seats got.
TEST_F(DiceRecordTest, SeededMatchRecordsTheRollsTheSeatsMade) {
    struct Case { const char* scene; uint64_t seed; int seats; };
    for (const Case& c : {Case{"WatchedLudo", 3, 2}, Case{"WatchedSnL", 5, 2}}) {
        SCOPED_TRACE(c.scene);
        MatchSetup s;
        s.seed = c.seed;
        s.players = c.seats;
        s.simulate = true;
        s.beforeLoad = [&] {
            content::RegisterSnLMatchScene();
            eng::SceneManager::Register("WatchedLudo", [](eng::Node& root) {
                content::BuildMatchScene(root, [](eng::Node& m) -> LudoGameManager* { return m.AddComponent<LudoWatcher>(); });
            });
            eng::SceneManager::Register("WatchedSnL", [](eng::Node& root) {
                content::BuildMatchScene(root, [](eng::Node& m) -> LudoGameManager* { return m.AddComponent<SnLWatcher>(); });
                if (eng::Node* b = root.Find("Board")) b->GetComponent<LudoBoard>()->jsonFile = "Boards/SnL";
            });
            CtrHome::gameMode = std::string(c.scene) == "WatchedSnL" ? GameMode::SnL : GameMode::Ludo;
        };
        StartMatch(s);
        driver->LoadScene(c.scene);
        driver->Frame();
        gm = LudoGameManager::instance;
        ASSERT_NE(gm, nullptr);
        eng::Time::speed = 8;
        driver->StepUntil([this] { return gm->gameState == GameState::GAME_OVER; }, 3600 / 8.0);
        eng::Time::speed = 1;
        ASSERT_EQ(gm->gameState, GameState::GAME_OVER);
        const Faces& seen = dynamic_cast<LudoWatcher*>(gm) ? dynamic_cast<LudoWatcher*>(gm)->seen : dynamic_cast<SnLWatcher*>(gm)->seen;
        int total = 0;
        for (int pos = 0; pos < 4; ++pos) {
            const MatchDiceRecord::SeatDice& d = Record().Seat(pos);
            for (int f = 0; f < 6; ++f) EXPECT_EQ(d.faces[static_cast<size_t>(f)], seen[static_cast<size_t>(pos)][static_cast<size_t>(f)]) << pos << " face " << f + 1;
            total += d.Rolls();
            EXPECT_LE(d.helpedRolls + d.replacedRolls, d.Rolls());
        }
        EXPECT_GT(total, 20);
        // Positions that do not play in a two-seat match roll nothing.
        EXPECT_EQ(Record().Seat(1).Rolls(), 0);
        EXPECT_EQ(Record().Seat(3).Rolls(), 0);
        // A simulated match hands nothing to the profile.
        EXPECT_FALSE(Record().AddedToProfile());
    }
}

// One roll of the owner's seat with every token in prison: which rules acted is marked.
TEST_F(DiceRecordTest, HelpedAndReplacedRollsAreMarked) {
    struct Case { const char* what; int turnBefore; std::vector<int> draws; int face; int helped; int replaced; };
    const Case cases[] = {
        {"a second draw that changed the roll", 0, {3, 5}, 5, 1, 0},
        {"a second draw's seven counts as six", 0, {2, 7}, 6, 1, 0},
        {"a second draw of the same value", 0, {4, 4}, 4, 0, 0},
        {"a six needs no second draw", 0, {6}, 6, 0, 0},
        {"a third six replaced", 2, {6, 2}, 2, 0, 1},
        {"a helped third roll is replaced, not helped", 2, {3, 7, 4}, 4, 0, 1},
        {"a third roll redrawn to the same value", 2, {3, 3, 3}, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchSetup s;
        s.players = 2;
        StartMatch(s);
        Freeze();
        FeedDice(c.draws);
        gm->diceRollTurn = c.turnBefore;
        TouchRoll();
        EXPECT_EQ(gm->diceValue, c.face);
        const MatchDiceRecord::SeatDice& d = Record().Seat(0);
        EXPECT_EQ(d.Rolls(), 1);
        EXPECT_EQ(d.faces[static_cast<size_t>(c.face - 1)], 1);
        EXPECT_EQ(d.helpedRolls, c.helped);
        EXPECT_EQ(d.replacedRolls, c.replaced);
    }
}

// Snakes and Ladders' own third-roll rule is marked as well.
TEST_F(DiceRecordTest, SnakesAndLaddersThirdSixIsReplaced) {
    MatchSetup s;
    s.players = 2;
    s.beforeLoad = [] { content::RegisterSnLMatchScene(); CtrHome::gameMode = GameMode::SnL; };
    StartMatch(s);
    driver->LoadScene(KSConfig::scene_playSnL);
    driver->Frame();
    gm = LudoGameManager::instance;
    ASSERT_NE(dynamic_cast<SnLGameManager*>(gm), nullptr);
    Freeze();
    FeedDice({6, 1});
    gm->diceRollTurn = 2;
    TouchRoll();
    EXPECT_EQ(gm->diceValue, 1);
    EXPECT_EQ(Record().Seat(0).faces[0], 1);
    EXPECT_EQ(Record().Seat(0).replacedRolls, 1);
    EXPECT_EQ(Record().Seat(0).helpedRolls, 0);  // no second draw in this game
}

// The owner's figures add up over two matches in the profile, and a restart reads them back.
TEST_F(DiceRecordTest, ProfileTotalsAddUpAndSurviveARestart) {
    const std::string dir = ::testing::TempDir() + "dice_record_profile";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::array<int, 6> faces{};
    int helped = 0, replaced = 0;
    {
        eng::TestDriverOptions o;
        o.dataDir = dir;
        driver = std::make_unique<eng::TestDriver>(o);
        content::RegisterMatchScene();
        content::RegisterHomeScene();
        flow::UseFixtureProfile();
        LudoGameManager::playerCount = 2;
        LudoGameManager::mainPlayerColor = LudoColor::Red;
        LudoGameManager::simulateMainSeat = false;
        MatchProfileBridge::SetParticipant(1, {PlayerControl::AI, 0});
        for (const std::vector<int>& draws : {std::vector<int>{3, 5}, std::vector<int>{2, 7}}) {
            driver->LoadScene("3_PlayLudo");
            driver->Frame();
            gm = LudoGameManager::instance;
            Freeze();
            FeedDice(draws);
            TouchRoll();
            const MatchDiceRecord::SeatDice d = Record().Seat(0);
            ASSERT_EQ(d.Rolls(), 1);
            gm->SetPlayerState(gm->GetPlayer(LudoColor::Yellow), PlayerState::Quit);  // the match ends
            ASSERT_EQ(gm->gameState, GameState::GAME_OVER);
            EXPECT_TRUE(Record().AddedToProfile());
            for (size_t f = 0; f < 6; ++f) faces[f] += d.faces[f];
            helped += d.helpedRolls;
            replaced += d.replacedRolls;
            const PlayerData& p = Profile();
            for (size_t f = 0; f < 6; ++f) EXPECT_EQ(p.diceFaceTotals[f], faces[f]) << f;
            EXPECT_EQ(p.diceHelpedTotal, helped);
            EXPECT_EQ(p.diceReplacedTotal, replaced);
        }
        EXPECT_EQ(faces[4], 1);
        EXPECT_EQ(faces[5], 1);
        EXPECT_EQ(helped, 2);
        driver.reset();
    }
    eng::TestDriverOptions o;
    o.dataDir = dir;
    driver = std::make_unique<eng::TestDriver>(o);
    const PlayerData& p = *DataManager::Instance()->GetPlayerData();
    for (size_t f = 0; f < 6; ++f) EXPECT_EQ(p.diceFaceTotals[f], faces[f]) << f;
    EXPECT_EQ(p.diceHelpedTotal, helped);
    EXPECT_EQ(p.diceReplacedTotal, replaced);
    driver.reset();
    std::filesystem::remove_all(dir);
}

// A stored profile from before the dice totals loads with them at 0.
TEST(DiceTotals, OlderProfileLoadsWithZeroTotals) {
    PlayerData p;
    ASSERT_TRUE(eng::Json::PopulateFromText(R"({"gold": 42, "playLevelDisplay": 3})", p));
    EXPECT_EQ(p.gold, 42);
    for (int32_t f : p.diceFaceTotals) EXPECT_EQ(f, 0);
    EXPECT_EQ(p.diceHelpedTotal, 0);
    EXPECT_EQ(p.diceReplacedTotal, 0);
}

}  // namespace
