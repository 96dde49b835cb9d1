#pragma once
// HTTP transfers, asynchronous on the main thread: Start hands a request to the transport, Poll
// (once per frame) moves every transfer on and calls the completion of each finished one. The
// default transport is libcurl's multi interface; another platform can bring its own.
//
// What every transfer gets, whatever the caller asks: only http and https, a connect time-out and a
// total time-out (a time-out is a failed transfer), a body limit (an answer over it fails),
// redirects followed only within the same host, and the certificate check on (caFile adds a
// private authority).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct HttpRequest {
    enum class Method : int32_t { Get = 0, Post = 1 };
    Method method = Method::Get;
    std::string url;                                              // with its query for a GET
    std::vector<std::pair<std::string, std::string>> formFields;  // multipart text fields of a POST
    size_t maxBytes = 4u * 1024u * 1024u;                         // a longer answer fails
    std::string saveToFile;  // when set the body is written to this file (not kept in memory)
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    std::string caFile;  // an extra certificate authority (a private backend), "" for the system's
};

struct HttpResult {
    bool ok = false;     // connection made, status below 400, whole body received within the limit
    long status = 0;     // HTTP status, 0 when none was received
    std::string body;    // empty when saved to a file
    std::string error;   // why it failed, one line; "" when ok
    std::string savedPath;
};

using HttpId = uint64_t;

class Http {
public:
    using Callback = std::function<void(const HttpResult&)>;
    virtual ~Http() = default;

    // Starts a transfer; its completion runs from a later Poll, never from Start itself. A request
    // that cannot be made (no address, a scheme other than http/https) fails at that Poll without
    // touching the network.
    virtual HttpId Start(HttpRequest request, Callback done) = 0;
    // Moves every transfer on without blocking and runs the completions of those that finished.
    virtual void Poll() = 0;
    // Transfers started and not yet completed.
    virtual size_t InFlight() const = 0;
    // Drops a transfer; its completion is not called.
    virtual void Cancel(HttpId id) = 0;

    // The transport the game uses (libcurl unless another was set).
    static Http& Instance();
    static void SetInstance(std::unique_ptr<Http> http);
    static std::unique_ptr<Http> CreateCurl();

    // "a=1&b=x y" style values: everything but unreserved characters as %XX.
    static std::string PercentEncode(const std::string& text);
    // The host of an http(s) URL, lower case; "" when the URL has none.
    static std::string HostOf(const std::string& url);
};

}  // namespace eng
