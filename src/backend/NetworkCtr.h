#pragma once
// Carries every request of the game to its backend: composes the address, adds the basic
// parameters, keeps at most one queued request per API type, sends GET with a query string and
// POST as multipart form data, retries a failed transfer after 2 s, lists what failed for good and
// tells a dead backend from no network. Transfers go through eng::Http and complete on the main
// thread, picked up once per frame by the routines of this service's node.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/ResponsePacket.h"
#include "backend/ServerAPI.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "profile/PlayerData.h"

class NetworkCtr;

struct NetworkRequest {
    using Callback = std::function<void(NetworkRequest&)>;
    std::string url;          // the full address without query
    std::string requestData;  // "name=value" pairs joined by "&"
    ServerAPI::Type api = ServerAPI::Type::NONE;
    ResponsePacket response;
    bool responseRecieved = false;
    bool isCritical = false;
    int32_t tryCount = 0;
    Callback callbackOnSuccess;
    Callback callbackOnFail;
    int32_t requestType = 0;  // NetworkCtr::RequestType
};

class NetworkCtr : public eng::Behaviour {
    ENG_CLASS(NetworkCtr, Behaviour)
public:
    enum class RequestType : int32_t { GET = 0, POST = 1 };
    using RequestPtr = std::shared_ptr<NetworkRequest>;
    // Hands over the saved package's path and its bytes.
    using AssetCallback = std::function<void(const std::string& path, const std::string& bytes)>;

    static NetworkCtr* Instance();

    static bool isNetworkDetected;  // the last request reached a server
    std::map<ServerAPI::Type, RequestPtr> apiQueue;
    std::vector<RequestPtr> failedRequests;
    std::string sessionId;
    std::string authenticationKey;
    PlayerData::IDType authType = PlayerData::IDType::DeviceID;

    // The basic parameter string, "" until generated.
    const std::string& BasicParams() const { return basicParams; }

    void SetAuth(const std::string& authKey, PlayerData::IDType type);
    void SetSessionID(const std::string& sID);
    void GenerateBasicParams();

    void SendAPIRequest(const std::string& mUrl, ServerAPI::Type mApiID, bool isCritical,
                        NetworkRequest::Callback mCallbackOnSuccess, NetworkRequest::Callback mCallbackOnFail,
                        RequestType rType);
    void SendAPIRequest(const std::string& mUrl, const std::string& mParam, ServerAPI::Type mApiID, bool isCritical,
                        NetworkRequest::Callback mCallbackOnSuccess, NetworkRequest::Callback mCallbackOnFail,
                        RequestType rType);
    void SendRequest(RequestType rType, const std::string& mUrl, const std::string& mData, ServerAPI::Type mApiID,
                     NetworkRequest::Callback mCallbackOnSuccess, NetworkRequest::Callback mCallbackOnFail,
                     bool isCritical);
    // The send routine: one run per started send.
    static eng::Routine SendNetworkRequest(RequestPtr networkReq);
    void RetryFailedAPIRequests();
    // Asks the reachability site, sets the failure packet and calls action with the request.
    static eng::Routine CheckIfSelfServerDown(RequestPtr mRequest, NetworkRequest::Callback action);
    // Fire-and-forget GET: no result, no retry, no queue entry.
    void SendWebRequestQuick(const std::string& url, bool isAPI);
    // Downloads a package (at most 64 MB) into the cache folder, saved under a hash of its URL, and
    // hands over its path and bytes; on failure logs the error and does not call callback.
    void GetAssetBundle(const std::string& bundleUrl, AssetCallback callback);

    // The dispatch of answers, set by the answer dispatcher above this layer: success receives
    // every parsed answer (before callbackOnSuccess), failure every failed request. Unset: logged.
    static void SetResponseHandlers(NetworkRequest::Callback onSuccess, NetworkRequest::Callback onFail);

    // BASE_URL with the configured scheme and host; "" when no backend address is configured.
    static std::string BaseUrl();
    // Where asset packages are kept (the user's cache folder + "/bundles" unless set).
    static std::string AssetCacheFolder();
    static void SetAssetCacheFolder(const std::string& folder);
    // The text with the values of sess, auth and sessionId replaced by "***" (query strings,
    // multipart dumps and JSON bodies alike), for log lines.
    static std::string MaskSecrets(const std::string& text);
    // "a=b&c=d=e" -> {{"a","b"},{"c","d=e"}}; a part without "=" is logged and skipped.
    static std::vector<std::pair<std::string, std::string>> SplitParams(const std::string& data);

    void Awake() override;

private:
    std::string basicParams;
    void StartSend(RequestPtr request);
    static eng::Routine PollTransfers();
    void EnsurePolling();
    eng::RoutineId pollRoutine;
};
