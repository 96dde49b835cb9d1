#pragma once
// A real HTTP server on 127.0.0.1 for the tests of the backend API: it records every request it
// receives (path, method, query or multipart fields) and answers each endpoint file with the body
// the test set for it (an empty envelope of success by default).
#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace apitest {

struct SeenRequest {
    std::string file;    // the endpoint file, "GameAppStatus.php"
    std::string method;  // "GET" or "POST"
    std::vector<std::pair<std::string, std::string>> fields;  // query parameters or form fields, in order
    std::string Field(const std::string& name) const {
        for (const auto& f : fields)
            if (f.first == name) return f.second;
        return "<absent>";
    }
    bool Has(const std::string& name) const { return Field(name) != "<absent>"; }
};

class BackendServer {
public:
    BackendServer() {
        auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            SeenRequest seen;
            seen.method = req.method;
            seen.file = req.path.substr(req.path.rfind('/') + 1);
            if (req.method == "POST") {
                for (const auto& f : req.files) seen.fields.emplace_back(f.second.name, f.second.content);
            } else {
                // The raw query, split in order (httplib's map would sort the names).
                const auto q = req.target.find('?');
                std::string query = q == std::string::npos ? "" : req.target.substr(q + 1);
                size_t pos = 0;
                while (pos <= query.size() && !query.empty()) {
                    size_t amp = query.find('&', pos);
                    if (amp == std::string::npos) amp = query.size();
                    const std::string part = query.substr(pos, amp - pos);
                    const size_t eq = part.find('=');
                    seen.fields.emplace_back(httplib::detail::decode_url(part.substr(0, eq), true),
                                             eq == std::string::npos ? "" : httplib::detail::decode_url(part.substr(eq + 1), true));
                    pos = amp + 1;
                }
            }
            std::pair<int, std::string> answer{200, R"({"success":true,"value":"{}","seq":[]})"};
            {
                std::lock_guard<std::mutex> lock(mutex);
                seenRequests.push_back(seen);
                auto it = answers.find(seen.file);
                if (it != answers.end()) answer = it->second;
            }
            res.status = answer.first;
            res.set_content(answer.second, "application/json");
        };
        server.Get(".*", handle);
        server.Post(".*", handle);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 200 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~BackendServer() {
        server.stop();
        if (thread.joinable()) thread.join();
    }
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port); }

    // The answer to every request for this endpoint file.
    void Answer(const std::string& file, const std::string& body, int status = 200) {
        std::lock_guard<std::mutex> lock(mutex);
        answers[file] = {status, body};
    }
    std::vector<SeenRequest> Seen() {
        std::lock_guard<std::mutex> lock(mutex);
        return seenRequests;
    }
    size_t SeenCount() {
        std::lock_guard<std::mutex> lock(mutex);
        return seenRequests.size();
    }

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::vector<SeenRequest> seenRequests;
    std::map<std::string, std::pair<int, std::string>> answers;
};

// The envelope the backend answers with: value is itself a JSON text.
inline std::string Envelope(bool success, const std::string& value) {
    std::string escaped;
    for (char c : value) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return std::string("{\"success\":") + (success ? "true" : "false") + ",\"value\":\"" + escaped + "\",\"seq\":[]}";
}

}  // namespace apitest
