#pragma once
// Everything the match reads from or hands to the profile, the configuration, the challenges, the
// analytics and the scene loader goes through this one adapter. Until those services are wired in,
// it keeps a small in-memory stand-in of what the match needs and records what the match hands over,
// so the match runs and can be checked on its own.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "match/MatchEnums.h"

// One seat of the match setup (the profile's participant record).
struct MatchParticipant {
    PlayerControl control = PlayerControl::None;
    int id = -1;  // a bot's index in the bot list, a friend's id, or -1 for the device owner
};

class MatchProfileBridge {
public:
    // The challenge kinds the match reports, with the challenge list's numbers.
    enum class Challenge : int32_t {
        PLAY_COUNT = 3, TOKEN_KILLS = 6, PLAY_COUNT_BOT = 7, PLAY_COUNT_LOCAL = 8, GET_DICE_6 = 13
    };

    // The stand-in profile and configuration (defaults as a fresh offline profile has them).
    struct Profile {
        std::string playerName = "Player";
        MatchParticipant participants[4] = {{PlayerControl::Touch, -1}, {PlayerControl::AI, 0},
                                            {PlayerControl::AI, 1}, {PlayerControl::AI, 2}};
        std::vector<bool> winSequence{false, false, true, true, true};
        bool autoMoveSingleToken = false;
        std::vector<std::string> friendNames{"Mom", "Dad", "Sister", "Brother", "Friend"};
        std::vector<std::string> botNames{"Aarav", "Maya", "Leo", "Zara", "Kai", "Nina", "Omar", "Ivy"};
        int minAI = 30;  // lowest bot strength in percent
    };

    struct ResultStat { int pos; int friendID; int captures; };
    struct AnalyticsEvent { std::string name; std::vector<std::pair<std::string, int>> params; };
    struct SelfServerLog { std::string eventName, param1, param2; };

    // What the match handed over (for checks, and for the lead to forward once wired).
    struct Handed {
        std::vector<ResultStat> resultStats;
        std::vector<int> gameOverCaptures;   // one entry per OnGameOver
        int ultimateCaptures = 0;
        std::map<Challenge, int> challengeProgress;
        std::vector<AnalyticsEvent> events;
        std::vector<SelfServerLog> selfServerLogs;
        std::vector<std::string> scenesLoaded;
    };

    static Profile& Data();
    static Handed& Recorded();

    // --- reads
    static std::string PlayerNameGet();
    static MatchParticipant GetParticipant(int index);
    static void SetParticipant(int index, MatchParticipant p);
    static const std::vector<bool>& WinSequence();
    static bool AutoMoveSingleToken();
    static void SetAutoMoveSingleToken(bool on);
    // Names for a seat; an id outside the list gives a plain fallback name.
    static std::string BotName(int id);
    static std::string FriendName(int id);
    static int MinAI();

    // --- hand-over
    static void UpdateResultStat(int pos, int friendID, int captures);
    static void OnGameOver(int curGameCaptures);
    static void AddUltimateCaptures(int ucCount);
    static void ChallengeUpdateProgress(Challenge type, int count);
    static void LogEventWithParams(const std::string& eventName, std::vector<std::pair<std::string, int>> params);
    static void LogOnSelfServer(const std::string& eventName, const std::string& param1, const std::string& param2);
    // Scene changes go through the data service's loader once it exists.
    static void LoadScene(const std::string& sceneName);

    static void Reset();
};
