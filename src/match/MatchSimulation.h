#pragma once
// Headless bot-only matches of the real match scene, as fast as the machine allows: the tool for
// tuning bots and for checking that bots finish their games.
//   ludo --simulate ludo|snl --seats N --matches M --seed S
// The match scenes must be registered first (content::RegisterMatchScene, RegisterSnLMatchScene);
// the run loads the game's scene by name ("3_PlayLudo" or "4_PlaySnL").
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "profile/MatchEnums.h"

namespace match {

struct SimulationOptions {
    GameMode game = GameMode::Ludo;  // Ludo or SnL
    int seats = 4;                   // 2 to 4
    int matches = 1;
    uint64_t seed = 1;               // match i (from 0) plays with seed + i
    LudoColor mainColor = LudoColor::Red;
    double maxGameSeconds = 7200;    // game time after which a match counts as unfinished
    std::string assetsDir;           // empty: the assets root already set (or found by the app)
};

struct SimulatedMatch {
    uint64_t seed = 0;
    bool finished = false;
    LudoColor winner = LudoColor::None;
    int winnerPosition = -1;         // the winner's seat position (0 = the main seat)
    std::vector<LudoColor> ranking;  // finishing order
    int turns = 0;
    double gameSeconds = 0;          // game time from initialisation to game over
    int slides = 0;                  // Snakes and Ladders: snakes and ladders taken
};

struct SimulationSummary {
    std::vector<SimulatedMatch> matches;
    int winsByPosition[4] = {0, 0, 0, 0};
    int unfinished = 0;
    double averageTurns = 0;
    double averageGameSeconds = 0;
    double cpuSeconds = 0;
    double matchesPerSecond = 0;
};

// Sets the statics of a bot-only match (main seat simulated) and the participant records 0 to 3 of
// the profile to bots 0 to 3. Meant for an application on an in-memory store (as RunSimulation
// starts it): the simulated match itself hands nothing to the profile.
void PrepareSimulatedMatch(int seats, LudoColor mainColor, GameMode game = GameMode::Ludo);
// Plays one match in an application that is already running (loads the game's scene, "3_PlayLudo"
// or "4_PlaySnL", and steps frames of frameStep seconds until game over or maxGameSeconds).
SimulatedMatch PlaySimulatedMatch(uint64_t seed, int seats, LudoColor mainColor, double maxGameSeconds = 7200,
                                  float frameStep = 1.f / 60.f, GameMode game = GameMode::Ludo);
// The scene a game is played in.
const char* SimulationScene(GameMode game);
// The whole run: starts a headless application (null renderer, in-memory store, no sound), plays the
// matches, prints one line per match and a summary to out, shuts the application down. Exit code:
// 0 when every match finished, 1 otherwise.
int RunSimulation(const SimulationOptions& options, std::ostream& out, SimulationSummary* summary = nullptr);
// Reads the options after "--simulate": "ludo" or "snl", then any of --seats N, --matches M, --seed S.
// False with *error on a fault.
bool ParseSimulationArgs(const std::vector<std::string>& args, SimulationOptions& out, std::string* error);
// One line per match, as the run prints it.
std::string FormatMatchLine(size_t index, const SimulatedMatch& m);

}  // namespace match
