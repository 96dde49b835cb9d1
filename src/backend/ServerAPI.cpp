/*
 * Turns each game operation into an endpoint file name plus a "name=value" text and passes both to
 * the transport. The operations go through the local helper Send, except EventLogger, which uses
 * the transport's quick path. The profile upload is the one POST; the rest are GETs. Nothing here
 * returns an answer to the caller: results come back later through the transport's handlers or a
 * success callback. The digest of the last profile upload and the upload hook are the state kept
 * between calls.
 */
#include "backend/ServerAPI.h"

#include "backend/Encodings.h"
#include "backend/KSConfig.h"
#include "backend/NetworkCtr.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/platform/Json.h"

std::string ServerAPI::lastSyncedPlayerDataMD5;
std::function<void()> ServerAPI::onUploadStarted;

// Both statics outlive a single session of play, so a reset drops them. After it the upload hook
// is empty and has to be set again before uploads are announced.
ENG_ON_RESET(ServerAPI) {
    ServerAPI::lastSyncedPlayerDataMD5.clear();
    ServerAPI::onUploadStarted = nullptr;
}

namespace {

using RT = NetworkCtr::RequestType;

// The shared path of the queued operations. The defaults, GET and no success callback, suit most
// of them, so only the exceptions spell these arguments out.
void Send(const char* file, const std::string& params, ServerAPI::Type type, bool critical, RT rType = RT::GET,
          NetworkRequest::Callback onSuccess = nullptr) {
    // The transport can already be gone, for which a warning is logged and the request is dropped.
    // The caller gets no sign of it.
    NetworkCtr* net = NetworkCtr::Instance();
    if (!net) {
        LOG_WARN("ServerAPI: " << ServerAPI::TypeName(type) << " not sent: the transport is gone");
        return;
    }
    // The failure callback is left empty for every operation, so a failure shows only through the
    // handler given to NetworkCtr::SetResponseHandlers.
    net->SendAPIRequest(file, params, type, critical, std::move(onSuccess), nullptr, rType);
}

// Takes 64 bits so that int32_t and int arguments widen without loss.
std::string Num(int64_t v) { return std::to_string(v); }

}  // namespace

const char* ServerAPI::TypeName(Type type) {
    switch (type) {
        case Type::NONE: return "NONE";
        case Type::AuthenticateReq: return "AuthenticateReq";
        case Type::PlayerDataGet: return "PlayerDataGet";
        case Type::PlayerDataSync: return "PlayerDataSync";
        case Type::GlobalDataGet: return "GlobalDataGet";
        case Type::DailyRewardClaim: return "DailyRewardClaim";
        case Type::StageGroupDataGet: return "StageGroupDataGet";
        case Type::StageDataGet: return "StageDataGet";
        case Type::LootboxOpen: return "LootboxOpen";
        case Type::MiniGameDataGet: return "MiniGameDataGet";
        case Type::MiniGameRewardClaim: return "MiniGameRewardClaim";
        case Type::PurchaseBuilding: return "PurchaseBuilding";
        case Type::GameStart: return "GameStart";
        case Type::GameEnd: return "GameEnd";
        case Type::ChallengeRewardClaim: return "ChallengeRewardClaim";
        case Type::ChallengeUpdate: return "ChallengeUpdate";
        case Type::GameAppStatus: return "GameAppStatus";
        case Type::NarrationDataGet: return "NarrationDataGet";
        case Type::EventLogger: return "EventLogger";
        case Type::PlayerFeedback: return "PlayerFeedback";
        case Type::MAX: return "MAX";
    }
    // Reached only by a number cast to Type that matches no enumerator. The switch has no default,
    // which lets a compiler warn when a new enumerator lacks its case.
    return "NONE";
}

const char* ServerAPI::BoolText(bool value) { return value ? "True" : "False"; }

void ServerAPI::GetGameAppStatus() { Send("GameAppStatus.php", "", Type::GameAppStatus, false); }
void ServerAPI::AuthenticateReq() { Send("AuthenticateReq.php", "", Type::AuthenticateReq, true); }
void ServerAPI::PlayerDataGet() { Send("PlayerDataGet.php", "", Type::PlayerDataGet, true); }
void ServerAPI::GlobalDataGet() { Send("GlobalDataGet.php", "", Type::GlobalDataGet, true); }

// Encodes the profile first and then hashes the encoded text, so k covers exactly the characters
// sent as d. For the JSON {} the Base64 text is e30= and the result reads "d=e30=&k=" followed by
// the digest. PlayerDataSet relies on k being the last parameter.
std::string ServerAPI::PlayerDataSetParams(const std::string& profileJson) {
    const std::string d = Encodings::EncodeBase64(profileJson);
    const std::string k = Encodings::EncodeMD5(d);  // the digest of the Base64 text, not of the JSON
    return "d=" + d + "&k=" + k;
}

// Uploads the whole current profile. Without a data service or a profile it returns before
// sending, and both the stored digest and the hook stay untouched.
void ServerAPI::PlayerDataSet() {
    DataManager* dm = DataManager::Instance();
    PlayerData* profile = dm ? dm->GetPlayerData() : nullptr;
    if (!profile) {
        LOG_WARN("ServerAPI: PlayerDataSet not sent: there is no profile");
        return;
    }
    eng::Json::Value j = eng::Json::Write(*profile);
    // The text to upload is taken before the log branch below edits j, so the uploaded profile
    // still holds its sessionId. Moving this line below the erase would make the upload depend on
    // the log setting.
    const std::string json = eng::Json::DumpValue(j);
    if (KSConfig::showLog()) {
        j.erase("sessionId");  // the session never reaches a log line
        LOG_DEBUG("ServerAPI: PlayerDataSet " << eng::Json::DumpValue(j));
    }
    const std::string params = PlayerDataSetParams(json);
    // The request is queued under the type PlayerDataSync although the endpoint is named
    // PlayerDataSet, so log lines show the former.
    Send("PlayerDataSet.php", params, Type::PlayerDataSync, true, RT::POST);
    // Cuts the digest out of the text just sent instead of hashing again. Neither Base64 nor hex
    // contains "&", so the match can only be the real separator; the 3 skips the length of "&k=".
    lastSyncedPlayerDataMD5 = params.substr(params.rfind("&k=") + 3);
    if (onUploadStarted) onUploadStarted();
}

void ServerAPI::DailyRewardClaim(bool isDouble) {
    Send("DailyRewardClaim.php", std::string("d=") + BoolText(isDouble), Type::DailyRewardClaim, false);
}

void ServerAPI::StageGroupDataGet(int32_t stageGroupID) {
    Send("StageGroupDataGet.php", "sgid=" + Num(stageGroupID), Type::StageGroupDataGet, false);
}

// The one operation that takes a success callback from its caller. It runs in addition to the
// general success handler, after it.
void ServerAPI::StageDataGet(const StageID& stageID, std::function<void(NetworkRequest&)> callbackOnSuccess) {
    Send("StageDataGet.php", "sgid=" + Num(stageID.group) + "&sid=" + Num(stageID.index), Type::StageDataGet, true,
         RT::GET, std::move(callbackOnSuccess));
}

// Maps the kinds to ids by hand, so the ids sent do not depend on the numeric values of
// Collectable::Type.
void ServerAPI::LootboxOpen(Collectable::Type lootboxType) {
    int id = 0;
    switch (lootboxType) {
        case Collectable::Type::LOOTBOX_SMALL: id = 1; break;
        case Collectable::Type::LOOTBOX_MEDIUM: id = 2; break;
        case Collectable::Type::LOOTBOX_LARGE: id = 3; break;
        default: return;  // not a lootbox: nothing to open
    }
    Send("LootboxOpen.php", "id=" + Num(id), Type::LootboxOpen, false);
}

void ServerAPI::MiniGameDataGet() { Send("MiniGameDataGet.php", "", Type::MiniGameDataGet, false); }
void ServerAPI::MiniGameRewardClaim() { Send("MiniGameRewardClaim.php", "", Type::MiniGameRewardClaim, false); }

void ServerAPI::PurchaseBuilding(int32_t mBuildingID, int32_t mLocationID) {
    Send("PurchaseBuilding.php", "bid=" + Num(mBuildingID) + "&lid=" + Num(mLocationID), Type::PurchaseBuilding, false);
}

void ServerAPI::GameStart(int32_t mActualLevel) {
    Send("GameStart.php", "l=" + Num(mActualLevel), Type::GameStart, false);
}

// Copies the fields one by one, so a field added to LastPlayData is not sent until it gets a line
// here.
std::string ServerAPI::GameEndStats(const DataManager::LastPlayData& d) {
    eng::Json::Value j = eng::Json::Value::object();
    j["score"] = d.score;
    j["turn"] = d.turn;
    j["countPlay"] = d.countPlay;
    j["countTokenKills"] = d.countTokenKills;
    j["countAllClear"] = d.countAllClear;
    j["countLuckyBonus"] = d.countLuckyBonus;
    j["countHighestCombo"] = d.countHighestCombo;
    return eng::Json::DumpValue(j);
}

// With 3 stars and a win the text is "stats={...}&s=3&w=True".
void ServerAPI::GameEnd(const DataManager::LastPlayData& lastPlayData, int32_t stars, bool didWin) {
    Send("GameEnd.php", "stats=" + GameEndStats(lastPlayData) + "&s=" + Num(stars) + "&w=" + BoolText(didWin),
         Type::GameEnd, false);
}

void ServerAPI::ChallengeRewardClaim(int32_t index, const std::string& list) {
    Send("ChallengeRewardClaim.php", "cid=" + Num(index) + "&clist=" + list, Type::ChallengeRewardClaim, false);
}

void ServerAPI::ChallengeUpdate() { Send("ChallengeUpdate.php", "", Type::ChallengeUpdate, false); }
void ServerAPI::NarrationDataGet() { Send("NarrationDataGet.php", "", Type::NarrationDataGet, false); }

// Base64 keeps an "&" typed by the player from starting a new parameter. Padding may add "=",
// which SplitParams leaves inside the value.
void ServerAPI::PlayerFeedbackSend(int32_t rating, const std::string& msg) {
    Send("RecordFeedback.php", "r=" + Num(rating) + "&m=" + Encodings::EncodeBase64(msg), Type::PlayerFeedback, true);
}

// Puts its parameters straight into the address, because the quick path takes no separate
// parameter text. With no queue entry per type, events in quick succession do not compete for one
// slot. A missing transport drops the event without a log line.
void ServerAPI::EventLogger(const std::string& eventName, const std::string& param1, const std::string& param2,
                            int32_t daysSinceInstall, int32_t step) {
    NetworkCtr* net = NetworkCtr::Instance();
    if (!net) return;
    net->SendWebRequestQuick("EventLogger.php?e=" + eventName + "&p1=" + param1 + "&p2=" + param2 +
                                 "&i=" + Num(daysSinceInstall) + "&s=" + Num(step),
                             true);
}
