/*
 * Turns finished backend requests into game state. Install hands OnAPISuccess and OnAPIFail to the
 * transport; from there the request's API type picks the reader, which parses the payload, stores
 * the result with its owner and, for launch steps, tells the launch listener. A payload of the
 * wrong shape is rewritten as a DATA_PARSE_FAILED response and sent down the failure path, so
 * unreadable answers and network faults share one treatment. The state shared by these functions
 * is the launch listener, a borrowed pointer that may be null, so it is tested before use.
 */
#include "launch/ServerResponseMgr.h"

#include <memory>
#include <vector>

#include "backend/GameAppState.h"
#include "backend/KSConfig.h"
#include "backend/Localization.h"
#include "backend/NetworkCtr.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"
#include "profile/DataManager.h"
#include "ui/DataSyncIndicator.h"
#include "ui/HUDCurrency.h"
#include "ui/NarrationData.h"
#include "ui/ToastMessageCtr.h"
#include "ui/UIManager.h"
#include "world/StageData.h"
#include "world/StageDataHandler.h"
#include "world/StageGroupData.h"

namespace {

// Not owned: whoever registers must clear it with SetLaunchListener(nullptr) before being
// destroyed, or later answers would call a dead object.
LaunchListener* launchListener = nullptr;

ENG_ON_RESET(ServerResponseMgr) { launchListener = nullptr; }

using Type = ServerAPI::Type;

// OnAPIFail drops a failure whose value is not in this list, without popup, toast or listener
// call. DATA_PARSE_FAILED has to stay in it, because FailUnreadable depends on OnAPIFail reacting
// to that code.
const char* const kActedOnFailures[] = {"NETWORK_ERROR",    "INVALID_SESSION",   "INVALID_PLAYER",
                                        "INVALID_AUTH",     "PLAYER_NOT_FOUND",  "DATA_PARSE_FAILED",
                                        "AUTHENTICATION_MISMATCH", "SELF_SERVER_ERROR"};

void Toast(const std::string& text) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowMessageToast(text, ToastMessageCtr::MessageType::HighAttention);
}

// Exists is asked first because Instance can build the manager. Without a UI the result is null
// and the callers skip the indicator.
DataSyncIndicator* SyncIndicator() { return UIManager::Exists() ? UIManager::Instance()->GetDataSyncIndicator() : nullptr; }

// Reads a payload (itself a JSON text) into out: it must be JSON of the expected kind (an object,
// or an array for lists); members of the wrong type are logged by the reader and keep their
// defaults. False with the reason otherwise, out untouched.
template <class T>
bool ReadPayload(const std::string& value, T& out, bool wantArray, std::string& why) {
    eng::Json::Value j;
    std::string error;
    if (!eng::Json::Parse(value, j, &error)) {
        // Reasons start with a verb because FailUnreadable puts them straight after the word
        // "answer" in its log line.
        why = "is not JSON (" + error + ")";
        return false;
    }
    if (wantArray ? !j.is_array() : !j.is_object()) {
        why = std::string("is not ") + (wantArray ? "a list" : "an object") + " (it is " + eng::Json::KindOf(j) + ")";
        return false;
    }
    // Filled apart and moved at the end, so fields absent from the payload get T's defaults
    // instead of keeping what out held before.
    T fresh{};
    eng::Json::Populate(j, fresh);
    out = std::move(fresh);
    return true;
}

// A payload that cannot be what its type carries: the request fails like an unreadable answer.
void FailUnreadable(NetworkRequest& request, const std::string& what, const std::string& why) {
    LOG_ERROR("ServerResponseMgr: the " << ServerAPI::TypeName(request.api) << " answer " << why << "; expected "
              << what << ", nothing changed");
    // The failure path reads its code from the response, so the packet is replaced before the
    // call. Callers return right afterwards, since the original payload is gone from the request.
    request.response = ResponsePacket::Create("DATA_PARSE_FAILED", false);
    ServerResponseMgr::OnAPIFail(request);
}

std::string ProfileForLog(const PlayerData& profile) {
    eng::Json::Value j = eng::Json::Write(profile);
    // Taken out so that the session does not reach the log with the rest of the profile.
    j.erase("sessionId");
    return eng::Json::DumpValue(j);
}

void AuthenticateAnswer(NetworkRequest& request) {
    DataManager* dm = DataManager::Instance();
    NetworkCtr* net = NetworkCtr::Instance();
    std::string sessionId;
    if (ServerResponseMgr::IsNewPlayerAnswer(request.response.value, sessionId)) {
        // The backend has no profile for this player yet: the one played locally is kept, takes
        // the session and becomes the backend's copy.
        if (dm && dm->GetPlayerData()) dm->GetPlayerData()->sessionId = sessionId;
        // The profile and the transport both get the session before the upload below is started.
        if (net) net->SetSessionID(sessionId);
        LOG_INFO("ServerResponseMgr: a new player for the backend; uploading the local profile");
        ServerAPI::PlayerDataSet();
    } else {
        auto profile = std::make_shared<PlayerData>();
        std::string why;
        if (!ReadPayload(request.response.value, *profile, false, why)) {
            FailUnreadable(request, "a profile", why);
            return;
        }
        if (dm) dm->SetPlayerData(profile);
        if (KSConfig::showLog()) LOG_DEBUG("ServerResponseMgr: profile " << ProfileForLog(*profile));
        // A profile without a session id sets an empty one, which replaces the session of an
        // earlier login.
        if (net) net->SetSessionID(profile->sessionId.value_or(""));
    }
    // Both branches end here, with profile and session in place, since the listener may go on with
    // the launch at once. An unreadable profile has returned above and does not count as a
    // completed step.
    if (launchListener) launchListener->ScriptLoadCompleted(Type::AuthenticateReq);
    if (HUDCurrency::instance) HUDCurrency::instance->LoadData();
}

void GameAppStatusAnswer(NetworkRequest& request) {
    GameAppState state;
    const bool read = GameAppState::FromText(request.response.value, state);
    // A readable status is stored even when it has no block for this system; the listener is then
    // still told that the status is unavailable.
    if (read)
        if (DataManager* dm = DataManager::Instance()) dm->gameAppState = state;
    if (!launchListener) return;
    if (!read || !state.ForSystem(KSConfig::targetOS)) {
        LOG_WARN("ServerResponseMgr: the status answer holds no block for this system; the status counts as unavailable");
        launchListener->GameAppStatusUnavailable();
        return;
    }
    launchListener->ScriptLoadCompleted(Type::GameAppStatus);
}

void NarrationAnswer(NetworkRequest& request) {
    NarrationData narration;
    std::string why;
    if (!ReadPayload(request.response.value, narration, false, why)) {
        FailUnreadable(request, "the narration record", why);
        return;
    }
    // Stored as the raw text, and after the parse, so a payload that failed to read cannot
    // overwrite the stored record.
    eng::Prefs::SetString(KSConfig::PREF_KEY_NARRATION, request.response.value);
    // Logged before Set, so this shows the narration that is about to be replaced.
    if (KSConfig::showLog()) LOG_DEBUG("Original Narration Data : " << eng::Json::Dump(NarrationData::Current()));
    NarrationData::Set(narration);
    if (launchListener) launchListener->ScriptLoadCompleted(Type::NarrationDataGet);
}

}  // namespace

void ServerResponseMgr::Install() {
    NetworkCtr::SetResponseHandlers(&ServerResponseMgr::OnAPISuccess, &ServerResponseMgr::OnAPIFail);
    // The indicator started here is ended by the upload's outcome: ShowDone in OnAPISuccess, or
    // Hide in OnAPIFail for the listed failure codes.
    ServerAPI::onUploadStarted = [] {
        if (DataSyncIndicator* indicator = SyncIndicator()) indicator->ShowWIP();
    };
}

void ServerResponseMgr::SetLaunchListener(LaunchListener* listener) {
    launchListener = listener;
    // Clearing the listener leaves the handlers registered, so later answers are still processed,
    // just without launch notifications.
    if (listener) Install();
}

LaunchListener* ServerResponseMgr::GetLaunchListener() { return launchListener; }

// Leaves sessionId untouched when it returns false. An object with isNewPlayer true but no
// sessionId string also gives false, and AuthenticateAnswer then reads it as an ordinary profile.
bool ServerResponseMgr::IsNewPlayerAnswer(const std::string& value, std::string& sessionId) {
    eng::Json::Value j;
    if (!eng::Json::Parse(value, j) || !j.is_object()) return false;
    const auto isNew = j.find("isNewPlayer");
    const auto sid = j.find("sessionId");
    if (isNew == j.end() || !isNew->is_boolean() || !isNew->get<bool>()) return false;
    if (sid == j.end() || !sid->is_string()) return false;
    sessionId = sid->get<std::string>();
    return true;
}

void ServerResponseMgr::OnAPISuccess(NetworkRequest& mRequest) {
    // A reference into the request: once FailUnreadable has replaced the response, r shows the new
    // packet, so the cases below return right after that call.
    const ResponsePacket& r = mRequest.response;
    if (KSConfig::showLog())
        LOG_DEBUG(NetworkCtr::MaskSecrets("SUCCESS: " + std::string(ServerAPI::TypeName(mRequest.api)) +
                                          "\nRESPONSE : " + r.value));
    // The upload's and the status's answers are read whatever their flag says.
    if (mRequest.api == Type::PlayerDataSync) {
        if (DataSyncIndicator* indicator = SyncIndicator()) indicator->ShowDone();
        return;
    }
    if (mRequest.api == Type::GameAppStatus) {
        GameAppStatusAnswer(mRequest);
        return;
    }
    // The first switch checks the success flag, the second reads the payload. A new API type needs
    // a case in both: missing from the first, its answer is dropped by default; missing from the
    // second, it passes the check and nothing happens.
    switch (mRequest.api) {
        case Type::AuthenticateReq:
        case Type::GlobalDataGet:
        case Type::StageGroupDataGet:
        case Type::StageDataGet:
        case Type::NarrationDataGet:
            if (!r.success) {
                Toast(r.value);  // the backend refused
                return;
            }
            break;
        default:
            return;  // nothing reads the other answers
    }
    switch (mRequest.api) {
        case Type::AuthenticateReq: AuthenticateAnswer(mRequest); break;
        case Type::GlobalDataGet: {
            GlobalData global;
            std::string why;
            if (!ReadPayload(r.value, global, false, why)) {
                FailUnreadable(mRequest, "the configuration", why);
                return;
            }
            if (DataManager* dm = DataManager::Instance()) dm->SetGlobalData(global);
            if (launchListener) launchListener->ScriptLoadCompleted(Type::GlobalDataGet);
            break;
        }
        case Type::StageGroupDataGet: {
            std::vector<StageGroupData> groups;
            std::string why;
            if (!ReadPayload(r.value, groups, true, why)) {
                FailUnreadable(mRequest, "a list of stage groups", why);
                return;
            }
            // The listener is looked up when the handler calls back, not captured now, so a splash
            // that unregistered in between is not called.
            StageDataHandler::Instance()->OnStageGroupDataRecieved(std::move(groups), false, [] {
                if (launchListener) launchListener->ScriptLoadCompleted(Type::StageGroupDataGet);
            });
            break;
        }
        case Type::StageDataGet: {
            auto stage = std::make_shared<StageData>();
            std::string why;
            if (!ReadPayload(r.value, *stage, false, why)) {
                FailUnreadable(mRequest, "a stage", why);
                return;
            }
            StageDataHandler::Instance()->StageDataLoadedFromServer(stage);
            if (KSConfig::showLog()) LOG_DEBUG("ServerResponseMgr: stage " << r.value);
            break;
        }
        case Type::NarrationDataGet: NarrationAnswer(mRequest); break;
        default: break;
    }
}

void ServerResponseMgr::OnAPIFail(NetworkRequest& mRequest) {
    const std::string value = mRequest.response.value;
    const char* typeName = ServerAPI::TypeName(mRequest.api);
    if (KSConfig::showLog())
        LOG_DEBUG(NetworkCtr::MaskSecrets("FAILED: " + std::string(typeName) + "\nRESPONSE : " + value));
    bool actedOn = false;
    for (const char* code : kActedOnFailures) actedOn = actedOn || value == code;
    if (!actedOn) return;
    LOG_DEBUG("SHOW RELEVANT ERROR");
    if (mRequest.api == Type::PlayerDataSync) {
        if (DataSyncIndicator* indicator = SyncIndicator()) indicator->Hide();
        Toast("Data Sync Failed");
        // Forgets the checksum of the last synced profile, so that none is on record after a
        // failed upload.
        ServerAPI::lastSyncedPlayerDataMD5.clear();
    }
    // With offline play off, a critical request ends at the popup: neither a listener call nor the
    // general toast follows, even for the status request.
    if (mRequest.isCritical && !KSConfig::enableOfflinePlay) {
        if (UIManager* ui = UIManager::Instance()) ui->OpenScreen(UIManager::Screen::NO_INTERNET, value);
        return;
    }
    if (mRequest.api == Type::GameAppStatus && launchListener) {
        launchListener->GameAppStatusUnavailable();
        return;
    }
    if (mRequest.api == Type::EventLogger) return;
    std::string text = Localization::GetString(value);
    // A code without a translation is shown as it is, so the toast is not left without a reason.
    if (text.empty()) text = value;
    Toast(text + ": " + typeName);
}
