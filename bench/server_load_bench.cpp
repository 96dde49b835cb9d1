// ludo-server under a sustained load on loopback: a fixed number of keep-alive HTTP/1.1
// connections, each sending one request after the other for a fixed time after a warm-up, against
// a server in this process on the SQLite store in a temporary data folder. Measured per endpoint:
// requests per second and the p50/p99 latency of
//   - GameAppStatus (GET with the basic parameters the game sends), target >= 5,000 requests/s,
//   - PlayerDataSet (multipart POST of d = Base64 of a profile, k = MD5 of d, each connection
//     logged in as a player of its own), target >= 1,000 requests/s,
// both on 2 cores (taskset -c 0,1). Client and server share the cores the process may run on.
// Any error (no answer, a status other than 200, an envelope without success) fails the run.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/KSConfig.h"
#include "backend/ResponsePacket.h"
#include "backend/ServerAPI.h"
#include "engine/platform/Json.h"
#include "profile/PlayerData.h"
#include "server/ApiServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kConnections = 8;
constexpr auto kWarmUp = std::chrono::milliseconds(500);
constexpr auto kMeasured = std::chrono::seconds(3);
constexpr double kStatusTarget = 5000;
constexpr double kUploadTarget = 1000;
const std::string kApi = "/api/ludoZarva/LIVE/API/0.0.1/";

int AllowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : -1;
}

// One keep-alive connection to the server, one request at a time. It opens again when the server
// closes it (httplib ends a connection after a number of requests); that is no error.
class Connection {
public:
    explicit Connection(int port) : port(port) {}
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends the whole request, reads the answer; false when the exchange broke.
    bool Exchange(const std::string& request, int& status, std::string& body) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (fd < 0 && !Open()) return false;
            bool closeAfter = false;
            if (Send(request) && Receive(status, body, closeAfter)) {
                if (closeAfter) Close();
                return true;
            }
            // A connection the server had closed while idle: the first try on it fails at once.
            Close();
        }
        return false;
    }
    int reopened = 0;

private:
    bool Open() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return false;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            Close();
            return false;
        }
        ++reopened;
        buffer.clear();
        return true;
    }
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    bool Send(const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    bool Fill() {
        char chunk[16384];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
        return true;
    }
    static std::string Lower(std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    // One answer with a Content-Length body (what the server always sends).
    bool Receive(int& status, std::string& body, bool& closeAfter) {
        size_t end;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
            if (!Fill()) return false;
        const std::string head = Lower(buffer.substr(0, end));
        if (head.compare(0, 9, "http/1.1 ") != 0) return false;
        status = std::atoi(head.c_str() + 9);
        const size_t length = head.find("\r\ncontent-length:");
        if (length == std::string::npos) return false;
        const size_t size = std::strtoul(head.c_str() + length + 17, nullptr, 10);
        closeAfter = head.find("\r\nconnection: close") != std::string::npos;
        while (buffer.size() < end + 4 + size)
            if (!Fill()) return false;
        body = buffer.substr(end + 4, size);
        buffer.erase(0, end + 4 + size);
        return true;
    }

    int port;
    int fd = -1;
    std::string buffer;
};

std::string BasicParams(const std::string& auth, const std::string& session) {
    return "auth=" + auth + "&type=" + std::to_string(static_cast<int32_t>(PlayerData::IDType::DeviceID)) +
           "&sess=" + session + "&gCode=" + std::to_string(KSConfig::kestruneGameCode) + "&plf=and";
}

std::string Get(const std::string& file, const std::string& query) {
    return "GET " + kApi + file + "?" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n";
}

// The POST the game's transport makes: every parameter a field of a multipart form.
std::string MultipartPost(const std::string& file, const std::vector<std::pair<std::string, std::string>>& fields) {
    const std::string boundary = "----ludoLoadBoundary7MA4YWxkTrZu0gW";
    std::string body;
    for (const auto& [name, value] : fields)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    body += "--" + boundary + "--\r\n";
    return "POST " + kApi + file + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\nContent-Type: multipart/form-data; boundary=" +
           boundary + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A profile some weeks into play: inventory, friends, records and tags filled in.
std::string ProfileJson(const std::string& auth, int seed) {
    PlayerData p;
    p.SetID(auth, PlayerData::IDType::DeviceID);
    p.PlayerNameSet("Player " + std::to_string(seed));
    p.iconID = seed % 12;
    p.xp = 15400 + seed;
    p.level = 23;
    p.gold = 48210 + seed;
    p.gem = 312;
    p.trophies = 87;
    p.stars = 1290;
    p.starsLifetime = 4410;
    p.pos1 = 61;
    p.pos2 = 40;
    p.loss = 33;
    p.winBot = 52;
    p.lossBot = 19;
    p.gameInstallDays = 38;
    p.loginBonusClaimID = 5;
    p.dtRegistrationStr = "2026-11-17 08:12:40";
    p.dtLastLoginStr = "2026-12-25 09:30:02";
    p.dtPreviousLoginStr = "2026-12-24 19:02:55";
    p.dtLoginBonusClaimedStr = "2026-12-25 09:30:05";
    for (int t = static_cast<int>(Collectable::Type::Wood); t <= static_cast<int>(Collectable::Type::SpellBook); ++t)
        p.resourcesCollected.emplace_back(static_cast<Collectable::Type>(t), (t * 7 + seed) % 40);
    for (int i = 0; i < 6; ++i) {
        FriendData f;
        f.id = i;
        f.icon = i + 2;
        f.name = "Friend " + std::to_string(i);
        f.pos1 = i * 3;
        f.loss = i;
        p.friends.push_back(f);
    }
    for (int c = 0; c < 8; ++c) p.capturesInGame[c] = 20 - c * 2;
    p.tagsPersistent = {"tutorialDone~1", "rated~0", "lastMode~ludo", "musicOn~1"};
    p.diceFaceTotals = {801, 790, 812, 799, 805, 1203};
    p.diceHelpedTotal = 64;
    return eng::Json::Dump(p);
}

struct Outcome {
    long requests = 0;      // answered inside the measured window
    long errors = 0;        // over the whole run, warm-up included
    long reopened = 0;      // connections opened again after the server closed one
    std::vector<double> latenciesUs;
    std::string firstError;
};

struct Figures {
    double perSecond = 0, p50Us = 0, p99Us = 0, maxUs = 0;
    long requests = 0, errors = 0, reopened = 0;
    std::string firstError;
};

// The answer is a 200 envelope whose success is true; otherwise why not.
std::string Check(bool exchanged, int status, const std::string& body) {
    if (!exchanged) return "the connection broke";
    ResponsePacket packet;
    if (!ResponsePacket::Parse(body, packet)) return "status " + std::to_string(status) + ", no envelope";
    if (status != 200 || !packet.success) return "status " + std::to_string(status) + ", " + packet.value;
    return "";
}

// kConnections connections, each logged in as its own player, sending what request(i, session)
// gives one after the other: kWarmUp unmeasured, then kMeasured measured.
Figures Load(int port, const std::string& name, std::string (*request)(const std::string& auth, const std::string& session, int i)) {
    std::vector<Outcome> outcomes(kConnections);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    Clock::time_point measureFrom, measureTo;
    std::vector<std::thread> threads;
    for (int i = 0; i < kConnections; ++i) {
        threads.emplace_back([&, i] {
            Outcome& out = outcomes[static_cast<size_t>(i)];
            auto fail = [&](const std::string& why) {
                if (out.errors++ == 0) out.firstError = why;
            };
            Connection conn(port);
            const std::string auth = "LOAD-" + name + "-" + std::to_string(i);
            int status = 0;
            std::string body;
            std::string session;
            const bool loggedIn = conn.Exchange(Get("AuthenticateReq.php", BasicParams(auth, "")), status, body);
            ResponsePacket login;
            eng::Json::Value j;
            if (const std::string why = Check(loggedIn, status, body); !why.empty()) fail("login: " + why);
            else if (ResponsePacket::Parse(body, login) && eng::Json::Parse(login.value, j) && j.is_object() &&
                     j.contains("sessionId") && j["sessionId"].is_string())
                session = j["sessionId"].get<std::string>();
            else fail("login: no session");
            const std::string req = request(auth, session, i);
            ++ready;
            while (!go) std::this_thread::yield();
            out.latenciesUs.reserve(100000);
            for (;;) {
                const Clock::time_point start = Clock::now();
                if (start >= measureTo) break;
                const bool ok = conn.Exchange(req, status, body);
                const Clock::time_point end = Clock::now();
                if (const std::string why = Check(ok, status, body); !why.empty()) {
                    fail(why);
                    if (!ok) break;
                    continue;
                }
                if (start >= measureFrom && end <= measureTo) {
                    ++out.requests;
                    out.latenciesUs.push_back(std::chrono::duration<double, std::micro>(end - start).count());
                }
            }
            out.reopened = conn.reopened - 1;
        });
    }
    while (ready < kConnections) std::this_thread::yield();
    measureFrom = Clock::now() + kWarmUp;
    measureTo = measureFrom + kMeasured;
    go = true;
    for (auto& t : threads) t.join();

    Figures f;
    std::vector<double> all;
    for (Outcome& o : outcomes) {
        f.requests += o.requests;
        f.errors += o.errors;
        f.reopened += o.reopened;
        if (f.firstError.empty()) f.firstError = o.firstError;
        all.insert(all.end(), o.latenciesUs.begin(), o.latenciesUs.end());
    }
    f.perSecond = static_cast<double>(f.requests) / std::chrono::duration<double>(kMeasured).count();
    auto percentile = [&](double q) {
        if (all.empty()) return 0.0;
        auto at = all.begin() + static_cast<long>(q * static_cast<double>(all.size() - 1));
        std::nth_element(all.begin(), at, all.end());
        return *at;
    };
    f.p50Us = percentile(0.50);
    f.p99Us = percentile(0.99);
    f.maxUs = all.empty() ? 0.0 : *std::max_element(all.begin(), all.end());
    return f;
}

std::string StatusRequest(const std::string& auth, const std::string& session, int) {
    return Get("GameAppStatus.php", BasicParams(auth, session));
}

std::string UploadRequest(const std::string& auth, const std::string& session, int i) {
    // d and k exactly as the game builds them.
    const std::string params = ServerAPI::PlayerDataSetParams(ProfileJson(auth, i));
    const size_t k = params.find("&k=");
    std::vector<std::pair<std::string, std::string>> fields = {
        {"auth", auth}, {"type", std::to_string(static_cast<int32_t>(PlayerData::IDType::DeviceID))},
        {"sess", session}, {"gCode", std::to_string(KSConfig::kestruneGameCode)}, {"plf", "and"},
        {"d", params.substr(2, k - 2)}, {"k", params.substr(k + 3)}};
    return MultipartPost("PlayerDataSet.php", fields);
}

// A server in this process on a fresh SQLite store; the folder goes with it.
class BenchServer {
public:
    BenchServer() {
        char pattern[] = "/tmp/ludo-server-load-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) dataDir = made;
        ServerOptions options;
        ServerOptions::Parse({}, options, error);
        options.port = 0;
        options.dataDir = dataDir;
        server = std::make_unique<ApiServer>(options);
        if (dataDir.empty()) error = "cannot make a temporary data folder";
        else if (!server->Start(error)) server.reset();
        else server->RunInBackground();
    }
    ~BenchServer() {
        server.reset();
        std::error_code ec;
        if (!dataDir.empty()) fs::remove_all(dataDir, ec);
    }
    std::unique_ptr<ApiServer> server;
    std::string dataDir, error;
};

bool gFailed = false;

void Run(benchmark::State& state, const char* name, std::string (*request)(const std::string&, const std::string&, int)) {
    BenchServer bench;
    if (!bench.server) {
        gFailed = true;
        state.SkipWithError(("server: " + bench.error).c_str());
        return;
    }
    Figures f;
    for (auto _ : state) f = Load(bench.server->Port(), name, request);
    state.counters["req_per_s"] = f.perSecond;
    state.counters["p50_us"] = f.p50Us;
    state.counters["p99_us"] = f.p99Us;
    state.counters["max_us"] = f.maxUs;
    state.counters["errors"] = static_cast<double>(f.errors);
    state.counters["connections"] = kConnections;
    state.counters["cores"] = AllowedCores();
    state.counters["reopened"] = static_cast<double>(f.reopened);
    if (f.errors > 0 || f.requests == 0) {
        gFailed = true;
        state.SkipWithError((std::string(name) + ": " + std::to_string(f.errors) + " errors, first: " + f.firstError).c_str());
    }
}

void BM_StatusLoad(benchmark::State& state) { Run(state, "status", StatusRequest); }
BENCHMARK(BM_StatusLoad)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_UploadLoad(benchmark::State& state) { Run(state, "upload", UploadRequest); }
BENCHMARK(BM_UploadLoad)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

class LoadReporter : public benchmark::ConsoleReporter {
public:
    LoadReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool status = r.benchmark_name().find("Status") != std::string::npos;
            const double target = status ? kStatusTarget : kUploadTarget;
            auto c = [&](const char* key) {
                auto it = r.counters.find(key);
                return it == r.counters.end() ? 0.0 : static_cast<double>(it->second);
            };
            std::printf("%-28s %8.0f requests/s  p50 %7.0f us  p99 %7.0f us  max %7.0f us  errors %.0f  connections %.0f  cores %.0f"
                        "  (target >= %.0f/s) %s\n",
                        status ? "GET GameAppStatus.php" : "POST PlayerDataSet.php (SQLite)", c("req_per_s"),
                        c("p50_us"), c("p99_us"), c("max_us"), c("errors"), c("connections"), c("cores"), target,
                        c("req_per_s") >= target ? "OK" : "UNDER TARGET");
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("cores this process may run on: %d\n", AllowedCores());
    LoadReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return gFailed ? 1 : 0;
}
