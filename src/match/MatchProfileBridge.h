#pragma once
// Everything the match reads from or hands to the profile, the configuration, the challenges, the
// analytics and the scene loader goes through this one adapter, so the match has one seam to the
// services: the data service's profile and configuration, the daily challenges, the analytics
// channel and the data service's scene loader.
//
// A simulated match (LudoGameManager::simulateMainSeat) reads its seats from the participant
// records like any match (position 0 too) and hands nothing over.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/Sprite.h"
#include "profile/MatchEnums.h"
#include "profile/Challenge.h"
#include "profile/Collectable.h"

class PlayerData;

// One seat of the match setup (the profile's participant record).
struct MatchParticipant {
    PlayerControl control = PlayerControl::None;
    int id = -1;  // a bot's index in the bot list, a friend's id, or -1 for the device owner
};

class MatchProfileBridge {
public:
    using Challenge = ::Challenge::Type;

    // The data service's profile (created with the service on first use); null while the app quits.
    static PlayerData* Profile();

    // --- reads
    static std::string PlayerNameGet();
    static MatchParticipant GetParticipant(int index);
    // Writes the profile's participant record (the match setup's job, and tests').
    static void SetParticipant(int index, MatchParticipant p);
    static std::vector<bool> WinSequence();
    static bool AutoMoveSingleToken();
    static void SetAutoMoveSingleToken(bool on);
    // Names for a seat; an id outside the list gives a plain fallback name.
    static std::string BotName(int id);
    static std::string FriendName(int id);
    static int BotCount();
    static int MinAI();
    // Pictures for a seat panel (null when there is none).
    static eng::SpritePtr PlayerIcon();
    static eng::SpritePtr FriendIcon(int friendID);
    static eng::SpritePtr BotIcon(int botID);
    // The profile's selected board item for a mode (the default board of the mode without a profile).
    static Collectable::Type SelectedBoard(GameMode mode);
    // The data service's tutorial step (-1 when there is no service).
    static int FtueStep();

    // --- hand-over
    static void UpdateResultStat(int pos, int friendID, int captures);
    static void OnGameOver(int curGameCaptures);
    static void AddUltimateCaptures(int ucCount);
    static void ChallengeUpdateProgress(Challenge type, int count);
    // Writes the profile to the local store (or sends it) after the match changed it.
    static void StoreProfile();
    static void LogEventWithParams(const std::string& eventName, std::vector<std::pair<std::string, int>> params);
    static void LogOnSelfServer(const std::string& eventName, const std::string& param1, const std::string& param2);
    // Scene changes go through the data service's loader.
    static void LoadScene(const std::string& sceneName);

    // --- bonus game
    // A finished match (won or lost) brings the bonus game one match closer. Called at the
    // game-over hand-over, before the profile is stored and before the result popup asks for the
    // bonus game; a match left early does not count.
    static void CountMatchTowardsBonusGame();
};
