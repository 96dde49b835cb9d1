/*
 * Plays bot-only matches without a screen and reports their results. ParseSimulationArgs turns the
 * command line into options; RunSimulation starts the application, plays the matches one after
 * another through PlaySimulatedMatch, prints a line for each and sums them up. A match is set up
 * through static fields of the manager and the participant records, so matches share that state
 * and cannot run side by side.
 */
#include "match/MatchSimulation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "backend/KSConfig.h"
#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Log.h"
#include "match/CtrHome.h"
#include "match/LudoGameManager.h"
#include "match/LudoPlayer.h"
#include "match/MatchProfileBridge.h"
#include "match/SnLGameManager.h"

namespace match {

// A game other than SnL gets the Ludo scene, in step with the mode PrepareSimulatedMatch sets.
const char* SimulationScene(GameMode game) {
    return game == GameMode::SnL ? KSConfig::scene_playSnL : KSConfig::scene_playLudo;
}

// Must run before the scene loads, as the match takes its setup from what is written here.
// simulateMainSeat stays on afterwards; RunSimulation switches it off at its end, and another
// caller has to do so itself.
void PrepareSimulatedMatch(int seats, LudoColor mainColor, GameMode game) {
    LudoGameManager::simulateMainSeat = true;
    LudoGameManager::playerCount = seats;
    LudoGameManager::mainPlayerColor = mainColor;
    CtrHome::gameMode = game == GameMode::SnL ? GameMode::SnL : GameMode::Ludo;
    // Every position, the main one included, plays a bot of the bot list, taken in turn.
    const int bots = std::max(1, MatchProfileBridge::BotCount());
    for (int i = 0; i < 4; ++i) MatchProfileBridge::SetParticipant(i, {PlayerControl::AI, i % bots});
}

// Plays one match by running frames until the manager reports game over, the time limit is reached
// or the manager is gone. The scene must be registered already; otherwise the result comes back
// with just its seed.
SimulatedMatch PlaySimulatedMatch(uint64_t seed, int seats, LudoColor mainColor, double maxGameSeconds, float frameStep,
                                  GameMode game) {
    SimulatedMatch r;
    r.seed = seed;
    const char* scene = SimulationScene(game);
    if (!eng::SceneManager::Has(scene)) {
        LOG_ERROR("Simulation: there is no scene named '" << scene << "' to play");
        return r;
    }
    PrepareSimulatedMatch(seats, mainColor, game);
    // Seeded before the load, so the draws made while the scene is built follow the seed too.
    eng::Random::Seed(seed);
    eng::SceneManager::LoadScene(scene);
    // Without this frame the loop would look at instance before the new scene exists; in a series
    // it could meet the finished match before it and stop at once.
    eng::Application::Frame(frameStep);  // the load applies at the end of this frame
    double elapsed = 0;
    for (;;) {
        LudoGameManager* gm = LudoGameManager::instance;
        if (!gm) break;
        // The limit counts frame steps, not real time: 60 seconds at a step of 1/60 is about 3600
        // frames, however fast they run.
        if (gm->gameState == GameState::GAME_OVER || elapsed >= maxGameSeconds) break;
        eng::Application::Frame(frameStep);
        elapsed += frameStep;
    }
    if (LudoGameManager* gm = LudoGameManager::instance) {
        r.finished = gm->gameState == GameState::GAME_OVER;
        r.turns = gm->turnCount;
        r.gameSeconds = gm->matchSeconds;
        if (const auto* snl = dynamic_cast<const SnLGameManager*>(gm)) r.slides = snl->slides;
        // Colours are copied out because the players belong to the scene, which the next match
        // replaces. An unfinished match may still have a partial ranking.
        for (LudoPlayer* p : gm->winners) r.ranking.push_back(p->color);
        if (r.finished && !r.ranking.empty()) {
            r.winner = r.ranking.front();
            // Turns the winner's colour into its seat position, since wins are compared by
            // position whatever colour sits there.
            for (int i = 0; i < 4; ++i)
                if (gm->playerSequence[i] == r.winner) r.winnerPosition = i;
        }
    }
    return r;
}

std::string FormatMatchLine(size_t index, const SimulatedMatch& m) {
    std::ostringstream s;
    // The index counts from 0 and the printed number from 1. An unfinished match shows "-" as its
    // winner, even with some seats already ranked.
    s << "match " << index + 1 << "  seed " << m.seed << "  winner " << (m.finished ? ToString(m.winner) : "-")
      << "  ranking ";
    for (size_t i = 0; i < m.ranking.size(); ++i) s << (i ? "," : "") << ToString(m.ranking[i]);
    if (m.ranking.empty()) s << "-";
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", m.gameSeconds);
    s << "  turns " << m.turns << "  game-time " << time << " s";
    if (m.slides > 0) s << "  slides " << m.slides;
    if (!m.finished) s << "  UNFINISHED";
    return s.str();
}

// Runs the whole series and returns the process's exit code: 0 when each match finished, 1 when
// one did not or the run could not start. The early exits come before debugEnabled and
// simulateMainSeat are changed, so they have just the application to shut down.
int RunSimulation(const SimulationOptions& options, std::ostream& out, SimulationSummary* summaryOut) {
    eng::AppOptions app;
    app.headless = true;
    app.audio = false;
    app.memoryStore = true;
    app.hasSeed = true;
    app.seed = options.seed;
    app.fixedClock = true;
    app.scene.clear();
    app.assetsDir = options.assetsDir;
    // The start scene is emptied for Init alone and put back right after, on failure too, so a
    // later start in the same process finds it unchanged.
    const std::string savedStart = eng::Application::startScene;
    eng::Application::startScene.clear();  // the run loads the match scene itself
    std::string err;
    const bool ok = eng::Application::Init(app, &err);
    eng::Application::startScene = savedStart;
    if (!ok) {
        out << "simulate: the application did not start: " << err << "\n";
        eng::Application::Shutdown();
        return 1;
    }
    if (!eng::SceneManager::Has(SimulationScene(options.game))) {
        out << "simulate: there is no scene named '" << SimulationScene(options.game) << "' to play\n";
        eng::Application::Shutdown();
        return 1;
    }
    const bool debugWas = eng::Log::debugEnabled;
    eng::Log::debugEnabled = false;  // per-move debug lines would dominate the run

    SimulationSummary sum;
    const auto t0 = std::chrono::steady_clock::now();
    double turns = 0, seconds = 0;
    for (int i = 0; i < options.matches; ++i) {
        // Each match gets its own seed: from seed 100, three matches use 100, 101 and 102. The
        // printed seed lets one match be played again by itself.
        SimulatedMatch m = PlaySimulatedMatch(options.seed + static_cast<uint64_t>(i), options.seats, options.mainColor,
                                              options.maxGameSeconds, 1.f / 60.f, options.game);
        out << FormatMatchLine(static_cast<size_t>(i), m) << "\n";
        // Unfinished matches give no win, so these counts can add up to less than the number of
        // matches.
        if (m.finished && m.winnerPosition >= 0) ++sum.winsByPosition[m.winnerPosition];
        if (!m.finished) ++sum.unfinished;
        turns += m.turns;
        seconds += m.gameSeconds;
        // The match is moved away here, so its values must be read above this line.
        sum.matches.push_back(std::move(m));
    }
    sum.cpuSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Keeps the averages from dividing by zero. Unfinished matches count in them with the turns
    // and time they reached.
    const double n = options.matches > 0 ? options.matches : 1;
    sum.averageTurns = turns / n;
    sum.averageGameSeconds = seconds / n;
    sum.matchesPerSecond = sum.cpuSeconds > 0 ? options.matches / sum.cpuSeconds : 0;

    char line[256];
    if (options.game == GameMode::SnL) out << "game: Snakes and Ladders\n";
    std::snprintf(line, sizeof line, "summary: %d matches, %d seats, %d unfinished", options.matches, options.seats, sum.unfinished);
    out << line << "\n";
    out << "wins per seat position:";
    for (int p = 0; p < 4; ++p) out << "  " << p << ": " << sum.winsByPosition[p];
    out << "\n";
    std::snprintf(line, sizeof line, "average turns %.1f, average game-time %.1f s, %.1f matches per second (%.3f s CPU)",
                  sum.averageTurns, sum.averageGameSeconds, sum.matchesPerSecond, sum.cpuSeconds);
    out << line << "\n";

    eng::Log::debugEnabled = debugWas;
    LudoGameManager::simulateMainSeat = false;
    eng::Application::Shutdown();
    if (summaryOut) *summaryOut = sum;
    return sum.unfinished == 0 ? 0 : 1;
}

// Expects the game first, then pairs of option and value in any order. Options not given keep what
// the caller put in out, and a repeated option takes its last value. On failure out may already
// hold the values read before the bad one, so it should not be used.
bool ParseSimulationArgs(const std::vector<std::string>& args, SimulationOptions& out, std::string* error) {
    auto fail = [&](const std::string& e) { if (error) *error = e; return false; };
    if (args.empty() || (args[0] != "ludo" && args[0] != "snl"))
        return fail(args.empty() ? "--simulate needs a game: ludo or snl"
                                 : "--simulate can play 'ludo' or 'snl', not '" + args[0] + "'");
    out.game = args[0] == "snl" ? GameMode::SnL : GameMode::Ludo;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--seats" && a != "--matches" && a != "--seed") return fail("unknown simulate option '" + a + "'");
        if (i + 1 >= args.size()) return fail(a + " needs a whole number");
        // Steps over the value, so the loop goes on with the next option. In "--seats --matches"
        // the second word is taken as the value and refused as no number.
        const std::string& v = args[++i];
        char* end = nullptr;
        const long long n = std::strtoll(v.c_str(), &end, 10);
        // The whole text must be a number: "4x" stops at the x, and an empty value leaves end at
        // its start.
        if (!end || *end != '\0' || end == v.c_str()) return fail(a + " needs a whole number, not '" + v + "'");
        if (a == "--seats") {
            if (n < 2 || n > 4) return fail("--seats must be 2, 3 or 4");
            out.seats = static_cast<int>(n);
        } else if (a == "--matches") {
            if (n < 1 || n > 1000000) return fail("--matches must be between 1 and 1000000");
            out.matches = static_cast<int>(n);
        } else {
            if (n < 0) return fail("--seed must not be negative");
            out.seed = static_cast<uint64_t>(n);
        }
    }
    return true;
}

}  // namespace match
