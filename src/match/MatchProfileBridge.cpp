#include "match/MatchProfileBridge.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/SceneManager.h"

namespace {
MatchProfileBridge::Profile& P() { static MatchProfileBridge::Profile p; return p; }
MatchProfileBridge::Handed& H() { static MatchProfileBridge::Handed h; return h; }
}  // namespace

ENG_ON_RESET(MatchProfileBridge) { MatchProfileBridge::Reset(); }

MatchProfileBridge::Profile& MatchProfileBridge::Data() { return P(); }
MatchProfileBridge::Handed& MatchProfileBridge::Recorded() { return H(); }

void MatchProfileBridge::Reset() {
    P() = Profile{};
    H() = Handed{};
}

std::string MatchProfileBridge::PlayerNameGet() { return P().playerName; }

MatchParticipant MatchProfileBridge::GetParticipant(int index) {
    if (index < 0 || index >= 4) return {};
    return P().participants[index];
}

void MatchProfileBridge::SetParticipant(int index, MatchParticipant p) {
    if (index >= 0 && index < 4) P().participants[index] = p;
}

const std::vector<bool>& MatchProfileBridge::WinSequence() { return P().winSequence; }
bool MatchProfileBridge::AutoMoveSingleToken() { return P().autoMoveSingleToken; }
void MatchProfileBridge::SetAutoMoveSingleToken(bool on) { P().autoMoveSingleToken = on; }

std::string MatchProfileBridge::BotName(int id) {
    const auto& names = P().botNames;
    if (id >= 0 && static_cast<size_t>(id) < names.size()) return names[static_cast<size_t>(id)];
    LOG_WARN("Match: no bot with index " << id << " in the bot list; using a plain name");
    return "Bot " + std::to_string(id);
}

std::string MatchProfileBridge::FriendName(int id) {
    const auto& names = P().friendNames;
    if (id >= 0 && static_cast<size_t>(id) < names.size()) return names[static_cast<size_t>(id)];
    LOG_WARN("Match: no friend with id " << id << "; using a plain name");
    return "Friend " + std::to_string(id);
}

int MatchProfileBridge::MinAI() { return P().minAI; }

void MatchProfileBridge::UpdateResultStat(int pos, int friendID, int captures) {
    H().resultStats.push_back({pos, friendID, captures});
}

void MatchProfileBridge::OnGameOver(int curGameCaptures) { H().gameOverCaptures.push_back(curGameCaptures); }

void MatchProfileBridge::AddUltimateCaptures(int ucCount) { H().ultimateCaptures += ucCount; }

void MatchProfileBridge::ChallengeUpdateProgress(Challenge type, int count) { H().challengeProgress[type] += count; }

void MatchProfileBridge::LogEventWithParams(const std::string& eventName, std::vector<std::pair<std::string, int>> params) {
    LOG_DEBUG("Analytics: " << eventName);
    H().events.push_back({eventName, std::move(params)});
}

void MatchProfileBridge::LogOnSelfServer(const std::string& eventName, const std::string& param1, const std::string& param2) {
    H().selfServerLogs.push_back({eventName, param1, param2});
}

void MatchProfileBridge::LoadScene(const std::string& sceneName) {
    H().scenesLoaded.push_back(sceneName);
    eng::SceneManager::LoadScene(sceneName);
}
