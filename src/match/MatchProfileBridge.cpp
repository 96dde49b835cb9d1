/*
 * Passes the match's reads and writes on to the data service, its profile and the analytics
 * channel. Each call fetches the service or profile anew and keeps no pointer, so one that has
 * gone away is noticed at the next call. Without it, reads give a plain default and hand-overs do
 * nothing, which lets the match code call in without null checks of its own. Setters change the
 * profile in memory; StoreProfile is the step that hands it on for storing.
 */
#include "match/MatchProfileBridge.h"

#include <map>

#include "backend/KSConfig.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"
#include "backend/AnalyticsCtr.h"

namespace {
DataManager* Service() { return DataManager::Instance(); }
}  // namespace

PlayerData* MatchProfileBridge::Profile() {
    DataManager* dm = Service();
    return dm ? dm->GetPlayerData() : nullptr;
}

std::string MatchProfileBridge::PlayerNameGet() {
    const PlayerData* p = Profile();
    const std::string name = p ? p->PlayerNameGet() : std::string();
    return name.empty() ? "Player" : name;
}

// A bad index or a lack of profile gives the default record: control None and id -1.
MatchParticipant MatchProfileBridge::GetParticipant(int index) {
    if (index < 0 || index >= 4) return {};
    const PlayerData* p = Profile();
    if (!p) return {};
    const LudoParticipant& rec = p->participants[static_cast<size_t>(index)];
    return {rec.control, rec.id};
}

// Changes the record in memory and does not store it; an index outside 0 to 3 is ignored.
void MatchProfileBridge::SetParticipant(int index, MatchParticipant mp) {
    if (index < 0 || index >= 4) return;
    if (PlayerData* p = Profile()) {
        p->participants[static_cast<size_t>(index)].control = mp.control;
        p->participants[static_cast<size_t>(index)].id = mp.id;
    }
}

// Returns a copy, so changing the result leaves the profile's sequence as it was.
std::vector<bool> MatchProfileBridge::WinSequence() {
    const PlayerData* p = Profile();
    if (!p) return {};
    return std::vector<bool>(p->winSequence.begin(), p->winSequence.end());
}

bool MatchProfileBridge::AutoMoveSingleToken() {
    const PlayerData* p = Profile();
    return p && p->autoMoveSingleToken;
}

// Stores at once, unlike SetParticipant, so the choice does not wait for a later hand-over.
void MatchProfileBridge::SetAutoMoveSingleToken(bool on) {
    if (PlayerData* p = Profile()) {
        p->autoMoveSingleToken = on;
        StoreProfile();
    }
}

int MatchProfileBridge::BotCount() {
    DataManager* dm = Service();
    return dm ? static_cast<int>(dm->globalData.bots.size()) : 0;
}

std::string MatchProfileBridge::BotName(int id) {
    DataManager* dm = Service();
    // The sign is tested first because the bound is compared as size_t. With 3 bots, ids 0 to 2
    // pass and id 3 gives "Bot 3".
    if (dm && id >= 0 && static_cast<size_t>(id) < dm->globalData.bots.size())
        return dm->globalData.bots[static_cast<size_t>(id)].name;
    LOG_WARN("Match: no bot with index " << id << " in the bot list; using a plain name");
    return "Bot " + std::to_string(id);
}

// The id is looked up among the profile's friends, not used as an index; no profile and an unknown
// id end in the same fallback name.
std::string MatchProfileBridge::FriendName(int id) {
    PlayerData* p = Profile();
    if (const FriendData* f = p ? p->FriendGet(id) : nullptr) return f->name;
    LOG_WARN("Match: no friend with id " << id << "; using a plain name");
    return "Friend " + std::to_string(id);
}

int MatchProfileBridge::MinAI() { return KSConfig::minAI; }

eng::SpritePtr MatchProfileBridge::PlayerIcon() {
    const PlayerData* p = Profile();
    return p ? p->IconGet() : nullptr;
}

eng::SpritePtr MatchProfileBridge::FriendIcon(int friendID) {
    PlayerData* p = Profile();
    return p ? p->FriendIconGet(friendID) : nullptr;
}

// The bot's entry holds the key of its picture, so the lookup goes from the id to the entry and
// from there to the avatar. A bad id gives null without the warning BotName writes.
eng::SpritePtr MatchProfileBridge::BotIcon(int botID) {
    DataManager* dm = Service();
    if (!dm || botID < 0 || static_cast<size_t>(botID) >= dm->globalData.bots.size()) return nullptr;
    return dm->gameAssetData.BotAvatar(dm->globalData.bots[static_cast<size_t>(botID)].icon);
}

// A mode other than Ludo takes the snakes and ladders board.
Collectable::Type MatchProfileBridge::SelectedBoard(GameMode mode) {
    const PlayerData* p = Profile();
    if (mode == GameMode::Ludo) return p ? p->selectedLudoBoard : Collectable::Type::LdBd_Default;
    return p ? p->selectedSnLBoard : Collectable::Type::SnLBd_Default;
}

int MatchProfileBridge::FtueStep() {
    DataManager* dm = Service();
    return dm ? dm->ftueStep : -1;
}

void MatchProfileBridge::UpdateResultStat(int pos, int friendID, int captures) {
    if (PlayerData* p = Profile()) p->UpdateResultStat(pos, friendID, captures);
}

void MatchProfileBridge::OnGameOver(int curGameCaptures) {
    if (PlayerData* p = Profile()) p->OnGameOver(curGameCaptures);
}

void MatchProfileBridge::AddUltimateCaptures(int ucCount) {
    if (PlayerData* p = Profile()) p->AddUltimateCaptures(ucCount);
}

void MatchProfileBridge::ChallengeUpdateProgress(Challenge type, int count) {
    if (DataManager* dm = Service()) dm->ChallengeDailyUpdate(type, count);
}

void MatchProfileBridge::StoreProfile() {
    if (DataManager* dm = Service()) dm->StorePlayerData(true);
}

void MatchProfileBridge::LogEventWithParams(const std::string& eventName,
                                            std::vector<std::pair<std::string, int>> params) {
    // The channel takes text values keyed by name: entries come out sorted by key, and of a
    // repeated key the last value stays.
    std::map<std::string, std::string> text;
    for (const auto& [k, v] : params) text[k] = std::to_string(v);
    if (AnalyticsCtr* a = AnalyticsCtr::Instance()) a->LogEventWithParams(eventName, text, true);
}

void MatchProfileBridge::LogOnSelfServer(const std::string& eventName, const std::string& param1,
                                         const std::string& param2) {
    if (AnalyticsCtr* a = AnalyticsCtr::Instance()) a->LogOnSelfServer(eventName, param1, param2);
}

void MatchProfileBridge::LoadScene(const std::string& sceneName) {
    // Without the data service the scene manager loads directly, so a scene change still happens.
    if (DataManager* dm = Service()) dm->LoadScene(sceneName, false);
    else eng::SceneManager::LoadScene(sceneName);
}

void MatchProfileBridge::CountMatchTowardsBonusGame() {
    if (DataManager* dm = Service()) dm->CountMatchTowardsBonusGame();
}
