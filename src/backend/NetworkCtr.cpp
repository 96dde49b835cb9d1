/*
 * Builds backend addresses and shared parameters, sends requests as routines over eng::Http and
 * passes the answers on. An API call goes from SendAPIRequest through SendRequest, which keeps one
 * entry per API in apiQueue, to SendNetworkRequest, which waits for the transfer and retries a
 * failed one. An answer is parsed and dispatched to the shared handlers; a final failure goes
 * through CheckIfSelfServerDown, which decides what kind it was. PollTransfers drives the
 * transfers, so each Start here is followed by EnsurePolling.
 */
#include "backend/NetworkCtr.h"

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "backend/KSConfig.h"
#include "backend/Settings.h"
#include "engine/app/Application.h"
#include "engine/app/FramePacing.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Singleton.h"
#include "engine/platform/Crypto.h"
#include "engine/platform/Device.h"
#include "engine/platform/Http.h"

// Follows the latest settled API request: any successful transfer sets it, even one whose body is
// no response packet. It is cleared when the last try fails, and the reachability check may then
// set it again. Quick requests and asset downloads leave it alone.
bool NetworkCtr::isNetworkDetected = false;

namespace {

// Caps on what one transfer may bring in: 4 MiB for an answer, 64 MiB for an asset package.
constexpr size_t kMaxAnswerBytes = 4u * 1024u * 1024u;
constexpr size_t kMaxAssetBytes = 64u * 1024u * 1024u;
constexpr double kRetryDelaySeconds = 2;

// Held outside the NetworkCtr object, so Awake does not clear it; the reset hook below does.
NetworkRequest::Callback& SuccessHandler() {
    static NetworkRequest::Callback handler;
    return handler;
}
NetworkRequest::Callback& FailHandler() {
    static NetworkRequest::Callback handler;
    return handler;
}
std::string& CacheFolderOverride() {
    static std::string folder;
    return folder;
}

// What a transfer left for the routine waiting on it.
struct Outcome {
    bool done = false;
    eng::HttpResult result;
};

eng::HttpRequest BaseTransfer(size_t maxBytes) {
    eng::HttpRequest h;
    h.maxBytes = maxBytes;
    h.caFile = Settings::Current().caFile;
    return h;
}

// The query of a GET: every value percent-encoded (names are the game's own).
std::string EncodeQuery(const std::string& data) {
    std::string out;
    // Splitting comes before encoding, so values have to arrive raw and without '&'; one that is
    // already percent-encoded would be encoded twice.
    for (const auto& [name, value] : NetworkCtr::SplitParams(data)) {
        if (!out.empty()) out += '&';
        out += name + "=" + eng::Http::PercentEncode(value);
    }
    return out;
}

void Dispatch(NetworkRequest::Callback& handler, NetworkRequest& request, const char* which) {
    if (handler) handler(request);
    else LOG_DEBUG("NetworkCtr: no " << which << " dispatch set for " << ServerAPI::TypeName(request.api));
}

// Compares the request itself, not just its API: after RetryFailedAPIRequests a different request
// may hold the entry for the same API, and that one has to stay.
void RemoveFromQueue(NetworkCtr* net, const NetworkCtr::RequestPtr& request) {
    auto it = net->apiQueue.find(request->api);
    if (it != net->apiQueue.end() && it->second == request) net->apiQueue.erase(it);
}

}  // namespace

ENG_ON_RESET(NetworkCtr) {
    NetworkCtr::isNetworkDetected = false;
    SuccessHandler() = nullptr;
    FailHandler() = nullptr;
    CacheFolderOverride().clear();
}

NetworkCtr* NetworkCtr::Instance() { return eng::Singleton<NetworkCtr>::Instance(); }

void NetworkCtr::Awake() {
    // Only its routines give it work; they keep the frames coming while a transfer runs.
    eng::FramePacing::SetPolicy(kTypeName, [](const eng::Behaviour&) { return eng::FramePacing::kOnEvents; });
    Settings::Current();
    apiQueue.clear();
    failedRequests.clear();
    // The device identifier is the login until SetAuth replaces it; it has to be set before
    // GenerateBasicParams, which copies it into the text.
    authenticationKey = eng::Device::UniqueIdentifier();
    authType = PlayerData::IDType::DeviceID;
    GenerateBasicParams();
}

void NetworkCtr::SetResponseHandlers(NetworkRequest::Callback onSuccess, NetworkRequest::Callback onFail) {
    SuccessHandler() = std::move(onSuccess);
    FailHandler() = std::move(onFail);
}

void NetworkCtr::SetAuth(const std::string& authKey, PlayerData::IDType type) {
    authenticationKey = authKey;
    authType = type;
    GenerateBasicParams();
}

void NetworkCtr::SetSessionID(const std::string& sID) {
    sessionId = sID;
    GenerateBasicParams();
    LOG_DEBUG("Basic Params : " << MaskSecrets(basicParams));
}

// Has to run after every change of authenticationKey, authType or sessionId, since requests copy
// the finished text. A request already in apiQueue keeps the parameters it was created with, even
// across retries. Values go in unencoded; encoding happens when the request is sent. iOS adds no
// "plf".
void NetworkCtr::GenerateBasicParams() {
    std::string p = "auth=" + authenticationKey + "&type=" + std::to_string(static_cast<int32_t>(authType)) +
                    "&sess=" + sessionId + "&gCode=" + std::to_string(KSConfig::kestruneGameCode);
    if (KSConfig::targetOS == KSConfig::TargetOS::Android) p += "&plf=and";
    else if (KSConfig::targetOS == KSConfig::TargetOS::FireOS) p += "&plf=fir";
    basicParams = std::move(p);
}

// Joins the configured host with the path of KSConfig::BASE_URL. Trailing slashes go first because
// that path starts with one: in Production it is "/ludoZarva/LIVE/API". An empty result means no
// backend is configured, and callers test for it.
std::string NetworkCtr::BaseUrl() {
    std::string host = Settings::WithScheme(Settings::Current().backendUrl);
    if (host.empty()) return "";
    while (!host.empty() && host.back() == '/') host.pop_back();
    std::string base = KSConfig::BASE_URL();
    size_t builtInHost = std::strlen(KSConfig::backendHost);
    std::string path = base.compare(0, builtInHost, KSConfig::backendHost) == 0 ? base.substr(builtInHost) : "";
    return host + path;
}

std::string NetworkCtr::AssetCacheFolder() {
    if (!CacheFolderOverride().empty()) return CacheFolderOverride();
    return eng::Application::DefaultCacheDir() + "/bundles";
}

void NetworkCtr::SetAssetCacheFolder(const std::string& folder) { CacheFolderOverride() = folder; }

// Applied to request and answer texts before they are logged. It covers query pairs, JSON fields
// and JSON fields with escaped quotes, for three names only, so a new secret parameter has to be
// added to all three patterns. "auth=ab&type=1&sess=" becomes "auth=***&type=1&sess=", as an empty
// value does not match.
std::string NetworkCtr::MaskSecrets(const std::string& text) {
    static const std::regex pair(R"((^|[&?\s])(sess|auth|sessionId)=([^&\s]+))");
    static const std::regex field(R"re("(sess|auth|sessionId)"(\s*:\s*)"(?:[^"\\]|\\.)*")re");
    // The same inside a JSON text that is itself a string value (the profile inside an answer).
    static const std::regex escaped(R"re(\\"(sess|auth|sessionId)\\"(\s*:\s*)\\"[^"\\]*\\")re");
    std::string out = std::regex_replace(text, pair, "$1$2=***");
    out = std::regex_replace(out, escaped, "\\\"$1\\\"$2\\\"***\\\"");
    return std::regex_replace(out, field, "\"$1\"$2\"***\"");
}

// Cuts at '&', then each part at its first '=', so "k=a=b" gives the name "k" and the value "a=b".
// Parts without '=' are logged and left out; order and repeated names are kept.
std::vector<std::pair<std::string, std::string>> NetworkCtr::SplitParams(const std::string& data) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t start = 0;
    while (start <= data.size()) {
        size_t end = data.find('&', start);
        if (end == std::string::npos) end = data.size();
        std::string part = data.substr(start, end - start);
        // Skips the empty rest after a final '&' and an empty input quietly; an empty part in the
        // middle, as in "a=1&&b=2", gets the warning.
        if (!part.empty() || end < data.size()) {
            size_t eq = part.find('=');
            if (eq == std::string::npos) LOG_WARN("ERR_Net_001:NetworkCtr Not Enough Parts: " << MaskSecrets(part));
            else out.emplace_back(part.substr(0, eq), part.substr(eq + 1));
        }
        start = end + 1;
    }
    return out;
}

void NetworkCtr::SendAPIRequest(const std::string& mUrl, ServerAPI::Type mApiID, bool isCritical,
                                NetworkRequest::Callback mCallbackOnSuccess, NetworkRequest::Callback mCallbackOnFail,
                                RequestType rType) {
    SendAPIRequest(mUrl, "", mApiID, isCritical, std::move(mCallbackOnSuccess), std::move(mCallbackOnFail), rType);
}

// Without a backend the address stays empty on purpose: the request still runs through
// SendNetworkRequest, so the caller gets the ordinary failure path and its callbacks.
void NetworkCtr::SendAPIRequest(const std::string& mUrl, const std::string& mParam, ServerAPI::Type mApiID,
                                bool isCritical, NetworkRequest::Callback mCallbackOnSuccess,
                                NetworkRequest::Callback mCallbackOnFail, RequestType rType) {
    std::string base = BaseUrl();
    std::string address = base.empty() ? "" : base + "/" + KSConfig::apiVersion + "/" + mUrl;
    std::string data = basicParams;
    if (!mParam.empty()) data += "&" + mParam;
    SendRequest(rType, address, data, mApiID, std::move(mCallbackOnSuccess), std::move(mCallbackOnFail), isCritical);
}

// While a request for the same API is queued, the new address, data and callbacks are dropped and
// the queued one is started again. Callers that need their own callback called have to wait until
// the earlier request has settled.
void NetworkCtr::SendRequest(RequestType rType, const std::string& mUrl, const std::string& mData,
                             ServerAPI::Type mApiID, NetworkRequest::Callback mCallbackOnSuccess,
                             NetworkRequest::Callback mCallbackOnFail, bool isCritical) {
    RequestPtr request;
    auto it = apiQueue.find(mApiID);
    if (it != apiQueue.end()) {
        request = it->second;  // the queued request is sent again as it is
    } else {
        request = std::make_shared<NetworkRequest>();
        request->url = mUrl;
        request->requestData = mData;
        request->api = mApiID;
        request->isCritical = isCritical;
        request->callbackOnSuccess = std::move(mCallbackOnSuccess);
        request->callbackOnFail = std::move(mCallbackOnFail);
        request->requestType = static_cast<int32_t>(rType);
        apiQueue[mApiID] = request;
    }
    StartSend(request);
}

void NetworkCtr::StartSend(RequestPtr request) { eng::StartRoutine(GetNode(), SendNetworkRequest(std::move(request))); }

// Keeps it to one polling routine however many transfers are started.
void NetworkCtr::EnsurePolling() {
    if (!eng::Routines::IsRunning(pollRoutine)) pollRoutine = eng::StartRoutine(GetNode(), PollTransfers());
}

eng::Routine NetworkCtr::PollTransfers() {
    for (;;) {
        eng::Http& http = eng::Http::Instance();
        // Ends once nothing is in flight, so an idle game has no polling routine; the next
        // EnsurePolling starts a new one.
        if (http.InFlight() == 0) co_return;
        http.Poll();
        co_await eng::NextFrame();
    }
}

// Carries out one try of a request. Holding the shared pointer as a parameter keeps the request
// alive across the waits, even after it has left apiQueue. A retry is a new run of this routine on
// the same request, with tryCount carrying over.
eng::Routine NetworkCtr::SendNetworkRequest(RequestPtr networkReq) {
    NetworkCtr* net = eng::Singleton<NetworkCtr>::Peek();
    if (!net) co_return;
    NetworkRequest& req = *networkReq;
    eng::HttpRequest transfer = BaseTransfer(kMaxAnswerBytes);
    if (req.requestType == static_cast<int32_t>(RequestType::POST)) {
        transfer.method = eng::HttpRequest::Method::Post;
        transfer.url = req.url;
        LOG_DEBUG("POST REQUEST : \n" << MaskSecrets(req.url + "?" + req.requestData));
        transfer.formFields = SplitParams(req.requestData);
    } else {
        transfer.url = req.url.empty() ? "" : req.url + "?" + EncodeQuery(req.requestData);
        LOG_DEBUG("GET REQUEST : \n" << MaskSecrets(transfer.url));
    }
    ++req.tryCount;

    // Shared with the completion callback, which may still run after this routine has ended and
    // needs somewhere to write.
    auto outcome = std::make_shared<Outcome>();
    if (req.url.empty()) {
        // No backend address: fails at once (in the next frame, as a transfer would), without
        // touching the network.
        outcome->done = true;
        outcome->result.error = "no backend address configured (" + Settings::EnvName("backendUrl") + ")";
    } else {
        eng::Http::Instance().Start(std::move(transfer), [outcome](const eng::HttpResult& r) {
            outcome->result = r;
            outcome->done = true;
        });
        net->EnsurePolling();
    }
    {
        // Named, not a temporary of the co_await (g++ 12 destroys such temporaries twice).
        std::function<bool()> finished = [outcome] { return outcome->done; };
        co_await eng::Until(finished);
    }
    // Looked up again after each wait, because the object may have gone in the meantime; the old
    // pointer must not be used.
    net = eng::Singleton<NetworkCtr>::Peek();
    if (!net) co_return;

    const eng::HttpResult& result = outcome->result;
    if (result.ok) {
        // Comes before the handlers, so one that sends the same API again creates a new request
        // instead of repeating this finished one.
        RemoveFromQueue(net, networkReq);
        req.responseRecieved = true;
        if (KSConfig::showNetworkOutputRaw())
            LOG_DEBUG("RAW RESPONSE : " << ServerAPI::TypeName(req.api) << " : " << MaskSecrets(result.body));
        isNetworkDetected = true;
        LOG_DEBUG("Network Call Success : 1");
        ResponsePacket packet;
        if (!ResponsePacket::Parse(result.body, packet)) {
            LOG_WARN("NetRequest ERROR : the answer to " << ServerAPI::TypeName(req.api)
                     << " is not a response packet (" << result.body.size() << " bytes)");
            // An unreadable answer is not retried, as the server was reached. Only the shared
            // failure handler hears of it; callbackOnFail is not called here.
            req.response = ResponsePacket::Create("DATA_PARSE_FAILED", false);
            Dispatch(FailHandler(), req, "failure");
            co_return;
        }
        req.response = std::move(packet);
        Dispatch(SuccessHandler(), req, "success");
        if (req.callbackOnSuccess) req.callbackOnSuccess(req);
        co_return;
    }

    // Without a backend address (offline play) failing is the expected answer: a debug line only.
    if (req.url.empty()) LOG_DEBUG("NetRequest ERROR : " << result.error);
    else LOG_WARN("NetRequest ERROR : " << MaskSecrets(result.error));
    req.responseRecieved = false;
    // tryCount was raised before the transfer, so a limit of 1 means two sends: the first fails
    // with 1 <= 1 and is repeated after 2 seconds, the second fails with 2 and falls through. The
    // request stays in apiQueue during the wait.
    if (req.tryCount <= KSConfig::MAX_REST_API_TRIES) {
        co_await eng::WaitRealtime(kRetryDelaySeconds);
        net = eng::Singleton<NetworkCtr>::Peek();
        if (!net) co_return;
        net->StartSend(networkReq);
        LOG_DEBUG("API REQ FAILED: Retrying " << ServerAPI::TypeName(req.api));
        co_return;
    }
    // Cleared before the reachability check starts, since that check may set it to true again.
    isNetworkDetected = false;
    net->failedRequests.push_back(networkReq);
    RemoveFromQueue(net, networkReq);
    NetworkRequest::Callback dispatchFailure = [](NetworkRequest& r) { Dispatch(FailHandler(), r, "failure"); };
    eng::StartRoutine(net->GetNode(), CheckIfSelfServerDown(networkReq, dispatchFailure));
    // Does not wait for the reachability check, so a callback cannot rely on response holding the
    // error; the shared failure handler runs after it is filled in.
    if (req.callbackOnFail) req.callbackOnFail(req);
}

// Sends the failed requests again, the latest failure first. The swap empties the list beforehand,
// so a request that fails once more is added to a new list and not to the one being walked. A
// request whose API is already queued is sent too but does not take over the entry. Resetting
// tryCount gives each its full number of tries.
void NetworkCtr::RetryFailedAPIRequests() {
    std::vector<RequestPtr> failed;
    failed.swap(failedRequests);
    for (auto it = failed.rbegin(); it != failed.rend(); ++it) {
        RequestPtr request = *it;
        if (!apiQueue.count(request->api)) apiQueue[request->api] = request;
        request->tryCount = 0;
        StartSend(request);
    }
}

// Tells a backend failure from a missing connection by fetching a second site. If that answers,
// the response becomes "SELF_SERVER_ERROR"; if it fails or none is configured, "NETWORK_ERROR".
// The action runs last because it reads that response.
eng::Routine NetworkCtr::CheckIfSelfServerDown(RequestPtr mRequest, NetworkRequest::Callback action) {
    NetworkCtr* net = eng::Singleton<NetworkCtr>::Peek();
    if (!net) co_return;
    std::string site = Settings::WithScheme(Settings::Current().reachabilityUrl);
    bool reached = false;
    if (!site.empty()) {
        auto outcome = std::make_shared<Outcome>();
        eng::HttpRequest transfer = BaseTransfer(kMaxAnswerBytes);
        transfer.url = site;
        eng::Http::Instance().Start(std::move(transfer), [outcome](const eng::HttpResult& r) {
            outcome->result = r;
            outcome->done = true;
        });
        net->EnsurePolling();
        std::function<bool()> finished = [outcome] { return outcome->done; };
        co_await eng::Until(finished);
        reached = outcome->result.ok;
        if (!reached) LOG_DEBUG("NetworkCtr: reachability site not reached: " << outcome->result.error);
    }
    if (reached) {
        isNetworkDetected = true;
        LOG_DEBUG("Network Call Success : 2");
        mRequest->response = ResponsePacket::Create("SELF_SERVER_ERROR", false);
    } else {
        mRequest->response = ResponsePacket::Create("NETWORK_ERROR", false);
    }
    if (action) action(*mRequest);
}

// Sends once and ignores the result: no queue entry, retry or callback. For an API call the shared
// parameters are appended with '&' and only the text after the first '?' is encoded, so url has to
// bring its own query. Other addresses are sent unchanged.
void NetworkCtr::SendWebRequestQuick(const std::string& url, bool isAPI) {
    std::string address = url;
    if (isAPI) {
        std::string base = BaseUrl();
        if (base.empty()) {
            LOG_DEBUG("NetworkCtr: no backend address; not sent: " << MaskSecrets(url));
            return;
        }
        std::string full = url + "&" + basicParams;
        size_t q = full.find('?');
        std::string file = full.substr(0, q);
        std::string query = q == std::string::npos ? "" : EncodeQuery(full.substr(q + 1));
        address = base + "/" + KSConfig::apiVersion + "/" + file + (query.empty() ? "" : "?" + query);
    }
    LOG_DEBUG("GET REQUEST : \n" << MaskSecrets(address));
    eng::HttpRequest transfer = BaseTransfer(kMaxAnswerBytes);
    transfer.url = address;
    eng::Http::Instance().Start(std::move(transfer), [](const eng::HttpResult&) {});
    EnsurePolling();
}

// Downloads to the cache folder, then reads the whole file into memory for the callback. The same
// address gives the same file name. The callback runs only on success; a failed download or an
// unreadable file leaves just a warning, so callers must not wait on it.
void NetworkCtr::GetAssetBundle(const std::string& bundleUrl, AssetCallback callback) {
    eng::HttpRequest transfer = BaseTransfer(kMaxAssetBytes);
    transfer.url = bundleUrl;
    // Saved under a hash of its address: outside text never names a file.
    transfer.saveToFile = AssetCacheFolder() + "/" + eng::Crypto::Md5Hex(bundleUrl) + ".bundle";
    eng::Http::Instance().Start(std::move(transfer), [callback = std::move(callback)](const eng::HttpResult& r) {
        if (!r.ok) {
            LOG_WARN("NetRequest ERROR : asset package: " << r.error);
            return;
        }
        std::ifstream in(r.savedPath, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        if (!in) {
            LOG_WARN("NetRequest ERROR : asset package: cannot read " << r.savedPath);
            return;
        }
        if (callback) callback(r.savedPath, bytes.str());
    });
    EnsurePolling();
}
