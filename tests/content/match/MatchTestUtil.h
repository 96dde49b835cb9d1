#pragma once
// Shared set-up of the match tests: a headless app with the match scene loaded and built.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/TestDriver.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "match/CtrHome.h"
#include "match/LudoBoard.h"
#include "match/LudoCell.h"
#include "match/LudoGameManager.h"
#include "match/LudoPlayer.h"
#include "match/LudoSoundManager.h"
#include "match/LudoToken.h"
#include "match/MatchProfileBridge.h"
#include "content/HomeScene.h"
#include "content/MatchScene.h"
#include "match/MatchTimers.h"
#include "match/PlayerUICtr.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"
#include "backend/AnalyticsCtr.h"
#include "../FlowFixture.h"

struct MatchSetup {
    int players = 4;
    LudoColor mainColor = LudoColor::Red;
    bool simulate = false;             // the main seat is a bot too
    uint64_t seed = 1;
    int width = 540, height = 960;     // the window, pixels
    std::string boardText;             // replaces the shipped description when set
    std::string boardFile;             // another description asset when set
    MatchParticipant mainRecord{PlayerControl::AI, 0};  // participant record 0 (read when simulating)
    // Participants 1..3 (control, id); default bots 0..2.
    std::vector<MatchParticipant> participants{{PlayerControl::AI, 0}, {PlayerControl::AI, 1}, {PlayerControl::AI, 2}};
    std::function<void()> beforeLoad;  // after the statics and records are set
    std::function<void()> beforeBuild; // after the scene's objects exist, before the board builds
};

class MatchTest : public ::testing::Test {
protected:
    std::unique_ptr<eng::TestDriver> driver;
    LudoGameManager* gm = nullptr;
    LudoBoard* board = nullptr;

    // Loads "3_PlayLudo" and runs the frame that builds the board and starts the first turn.
    void StartMatch(const MatchSetup& s = {}) {
        eng::TestDriverOptions o;
        o.memoryStore = true;
        o.seed = s.seed;
        o.width = s.width;
        o.height = s.height;
        driver.reset();  // one application at a time
        driver = std::make_unique<eng::TestDriver>(o);
        content::RegisterMatchScene();
        content::RegisterHomeScene();
        flow::UseFixtureProfile();
        LudoGameManager::playerCount = s.players;
        LudoGameManager::mainPlayerColor = s.mainColor;
        LudoGameManager::simulateMainSeat = s.simulate;
        // A simulated main seat plays participant record 0.
        if (s.simulate) MatchProfileBridge::SetParticipant(0, s.mainRecord);
        for (size_t i = 0; i < s.participants.size() && i < 3; ++i)
            MatchProfileBridge::SetParticipant(static_cast<int>(i) + 1, s.participants[i]);
        if (s.beforeLoad) s.beforeLoad();
        driver->LoadScene("3_PlayLudo");
        // The board reads its description when it builds (Start), after the load applied.
        if (!s.boardText.empty()) LudoBoard::instance->jsonText = s.boardText;
        if (!s.boardFile.empty()) LudoBoard::instance->jsonFile = s.boardFile;
        if (s.beforeBuild) s.beforeBuild();
        driver->Frame();
        gm = LudoGameManager::instance;
        board = LudoBoard::instance;
    }

    void TearDown() override { driver.reset(); }

    static PlayerData& Profile() { return *DataManager::Instance()->GetPlayerData(); }
    // Progress of the configured daily challenge of this kind (-1 when none is configured).
    static int ChallengeCount(Challenge::Type t) {
        const auto& list = DataManager::Instance()->globalData.challengeDaily;
        const auto& prog = Profile().challengeProgressDaily;
        for (size_t i = 0; i < list.size() && i < prog.size(); ++i)
            if (list[i].type == t) return prog[i].count;
        return -1;
    }
    static std::vector<AnalyticsCtr::Record> Events(const std::string& name) { return AnalyticsCtr::Instance()->Find(name); }
    LudoCell* Cell(const std::string& id) const { return board->GetCellByID(id); }
    LudoPlayer* Seat(LudoColor c) const { return gm->GetPlayer(c); }
    LudoToken* Tok(LudoColor c, int i) const { return gm->GetPlayer(c)->tokens.at(static_cast<size_t>(i)); }
    // Keeps the turn timer from running out (or a new turn from starting) while a test arranges things.
    void Freeze() { gm->turnTimeRemaining = 1e9f; }
    void Step(double s) { driver->Step(s); }
    // Steps until no token moves (at most maxSeconds).
    void SettleTokens(double maxSeconds = 30) {
        driver->StepUntil([this] { return gm->tokensMoving == 0; }, maxSeconds);
    }
    // Dice draws answered in order; once used up, the random source answers.
    void FeedDice(std::vector<int> draws) {
        auto queue = std::make_shared<std::vector<int>>(std::move(draws));
        auto asked = askedRanges;
        gm->diceDraw = [queue, asked](int lo, int hi) {
            asked->push_back({lo, hi});
            if (queue->empty()) return eng::Random::IntInclusive(lo, hi);
            const int v = queue->front();
            queue->erase(queue->begin());
            return v;
        };
    }
    std::shared_ptr<std::vector<std::pair<int, int>>> askedRanges = std::make_shared<std::vector<std::pair<int, int>>>();
};
