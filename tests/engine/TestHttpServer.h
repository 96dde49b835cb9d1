/*
 * Runs a local HTTP server that records requests and answers them through a handler the test
 * supplies. The constructor binds a free port, starts the listening thread and waits until the
 * server runs, so Base can be used straight away. GET and POST share one route, which stores the
 * request and then calls the current handler; until SetHandler is called the reply is a fixed
 * success JSON. The test thread and the server's threads share the handler and the list of
 * requests, both guarded by one mutex.
 */
#pragma once
// A real HTTP server on 127.0.0.1 for the transport's tests, on a port of its own, answering from
// its own thread. Each test sets the handler; every request it received is kept.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

struct SeenRequest {
    std::string method;
    std::string path;
    std::string query;                          // decoded pairs of the query string
    std::multimap<std::string, std::string> params;
    std::vector<std::pair<std::string, std::string>> fields;  // multipart fields, by name
};

class TestHttpServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    TestHttpServer() {
        // One request per connection, so no idle kept-alive connection lingers when the server is
        // stopped.
        server.set_keep_alive_max_count(1);
        auto route = [this](const httplib::Request& req, httplib::Response& res) {
            Handler h;
            {
                std::lock_guard<std::mutex> lock(mutex);
                SeenRequest seen;
                seen.method = req.method;
                seen.path = req.path;
                for (const auto& [k, v] : req.params) seen.params.emplace(k, v);
                for (const auto& [k, f] : req.files) seen.fields.emplace_back(k, f.content);
                seen_.push_back(std::move(seen));
                // The handler is copied under the lock and called after it is released, so it may
                // itself call Seen, Count or SetHandler without a deadlock.
                h = handler;
            }
            if (h) h(req, res);
            else res.set_content(R"({"success":true,"value":"","seq":[]})", "application/json");
        };
        server.Get(".*", route);
        server.Post(".*", route);
        // Binding before the thread starts means the port is known as soon as the constructor
        // returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    ~TestHttpServer() {
        // Stopping makes the listen call return; the join then has to finish before the members
        // the thread uses are destroyed.
        server.stop();
        if (thread.joinable()) thread.join();
    }

    void SetHandler(Handler h) {
        std::lock_guard<std::mutex> lock(mutex);
        handler = std::move(h);
    }
    std::vector<SeenRequest> Seen() {
        std::lock_guard<std::mutex> lock(mutex);
        return seen_;
    }
    size_t Count(const std::string& pathPart) {
        std::lock_guard<std::mutex> lock(mutex);
        size_t n = 0;
        for (const auto& s : seen_) n += s.path.find(pathPart) != std::string::npos;
        return n;
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }
    // A port nothing listens on (bound, then let go).
    static int ClosedPort() {
        // Port 0 lets the system choose, and getsockname reads the choice back. The result is 0 if
        // either call fails.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof(addr);
        int port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
        ::close(fd);
        return port;
    }

    int port = 0;

private:
    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    Handler handler;
    std::vector<SeenRequest> seen_;
};
