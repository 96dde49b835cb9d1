#pragma once
// ludo-server's HTTP side: serves <base path>/<apiVersion>/<file>.php (GET and multipart POST;
// any release folders the game puts between the base path and the version are accepted) and
// <base path>/collect for the analytics batches, answering every call with the ResponsePacket
// envelope. It keeps nothing between requests: players, sessions and profiles live in the Store
// (SQLite, or PostgreSQL shared by several processes),
// content and status are read from their files at every call (the operator edits them live).
#include <httplib.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/Params.h"
#include "server/ServerOptions.h"
#include "server/Store.h"

class ApiServer {
public:
    using Params = api::Params;
    struct Answer {
        int status = 200;
        bool success = false;
        std::string value;  // the payload on success, the error code otherwise
    };

    explicit ApiServer(ServerOptions options);
    ~ApiServer();
    ApiServer(const ApiServer&) = delete;
    ApiServer& operator=(const ApiServer&) = delete;

    // Opens the store and binds the address (port 0: any free one); false with the reason.
    bool Start(std::string& error);
    // Serves until Stop(); blocks.
    void Run();
    // Serves on a thread of its own until Stop() or destruction.
    void RunInBackground();
    void Stop();
    int Port() const { return port; }
    // "http" or "https".
    const char* Scheme() const { return options.Tls() ? "https" : "http"; }
    Store& GetStore() { return *store; }
    const ServerOptions& Options() const { return options; }

    // One call of an endpoint file ("PlayerDataSet.php") with its parameters, as the HTTP side
    // hands it over once the request is decoded.
    Answer Call(const std::string& file, const Params& params);
    // One analytics batch: a JSON array of event objects.
    Answer Collect(const Params& params);
    // {"success":..,"value":..,"seq":[]}
    static std::string Envelope(const Answer& answer);
    // Where a call goes: the file of <base>[/folders]/<version>/<file>.php, "collect" for the
    // batches, "" for anything else.
    std::string Route(const std::string& path) const;
    // One raw HTTP request run through the same decoding and handlers a connection gets, from
    // memory instead of a socket (the store is opened at the first call); the raw response, "" when
    // the store cannot be opened.
    std::string Exchange(const std::string& rawRequest);

private:
    class MemoryHttp;  // an httplib::Server fed one request from memory
    // The handlers and bounds every request goes through, on the listening server and on Exchange's.
    void Install(httplib::Server& server);
    void Handle(const httplib::Request& req, httplib::Response& res);
    static Answer Fail(const std::string& code, int status = 200) { return Answer{status, false, code}; }
    static Answer Ok(std::string value) { return Answer{200, true, std::move(value)}; }
    // The player the basic parameters name, its session checked; false with the failure.
    bool Authorize(const Params& params, PlayerRecord& player, Answer& failure);
    Answer Status();
    Answer Authenticate(const Params& params);
    Answer ProfileGet(const Params& params);
    Answer ProfileSet(const Params& params);
    Answer Content(const Params& params, const std::string& file);
    // A file of the content folder, compacted; the name is the server's own, never a caller's.
    Answer ContentFile(const std::string& file);
    Answer StageGroups(const Params& params);
    Answer Stage(const Params& params);
    Answer EventLog(const Params& params);
    Answer Feedback(const Params& params);
    Answer RecordOnly(const Params& params, const std::string& endpoint);

    ServerOptions options;
    std::unique_ptr<Store> store;
    std::unique_ptr<httplib::Server> http;  // an httplib::SSLServer when the options name a certificate
    std::unique_ptr<MemoryHttp> memoryHttp;
    std::thread thread;
    std::mutex work;  // one call at a time: the store, the data readers and the log are not shared
    int port = 0;
};
