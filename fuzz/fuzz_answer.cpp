// Fuzzes reading a backend answer: the first byte picks the API type, the rest is the body. The
// body goes through the envelope reader and then the answer dispatch (success when the envelope
// reads, the unreadable-answer failure otherwise), as the transport hands it over, in offline
// play on an in-memory store. Any text either is taken or refused with a log line; an answer
// that is refused never changes the profile.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "backend/KSConfig.h"
#include "backend/NetworkCtr.h"
#include "backend/ResponsePacket.h"
#include "backend/ServerAPI.h"
#include "engine/app/TestDriver.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "launch/ServerResponseMgr.h"
#include "profile/DataManager.h"

namespace {

DataManager* Service() {
    static eng::TestDriver driver([] {
        eng::TestDriverOptions o;
        o.memoryStore = true;
        return o;
    }());
    static bool ready = [] {
        eng::Log::StopCapture();  // the log is not kept across a whole run
        eng::Log::ClearCapture();
        eng::Log::debugEnabled = false;
        KSConfig::enableOfflinePlay = true;
        return true;
    }();
    (void)ready;
    return DataManager::Instance();
}

const ServerAPI::Type kTypes[] = {ServerAPI::Type::AuthenticateReq,   ServerAPI::Type::PlayerDataSync,
                                  ServerAPI::Type::GlobalDataGet,     ServerAPI::Type::StageGroupDataGet,
                                  ServerAPI::Type::StageDataGet,      ServerAPI::Type::GameAppStatus,
                                  ServerAPI::Type::NarrationDataGet,  ServerAPI::Type::EventLogger};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataManager* dm = Service();
    if (size == 0 || !dm) return 0;
    NetworkRequest request;
    request.api = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::shared_ptr<PlayerData> before = dm->GetPlayerDataShared();
    const std::string beforeText = before ? eng::Json::Dump(*before) : std::string();
    if (ResponsePacket::Parse(body, request.response)) {
        ServerResponseMgr::OnAPISuccess(request);
    } else {
        request.response = ResponsePacket::Create("DATA_PARSE_FAILED", false);
        ServerResponseMgr::OnAPIFail(request);
    }
    // Only a profile answer that reads may replace the profile; anything else leaves it as it was.
    const bool replaced = dm->GetPlayerDataShared() != before;
    if (replaced && (request.api != ServerAPI::Type::AuthenticateReq || !request.response.success)) __builtin_trap();
    if (!replaced && request.api != ServerAPI::Type::AuthenticateReq && before && eng::Json::Dump(*before) != beforeText)
        __builtin_trap();
    if (replaced) dm->SetPlayerData(before);
    return 0;
}
