#include "server/ApiServer.h"

#include <openssl/rand.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

#include "backend/GameAppState.h"
#include "backend/ResponsePacket.h"
#include "engine/core/Log.h"
#include "engine/platform/Crypto.h"
#include "engine/platform/Json.h"
#include "profile/PlayerData.h"
#include "server/EndpointRules.h"
#include "server/Params.h"

namespace {

// The basic parameters every call of the game carries first.
const char* const kBasicParams[] = {"auth", "type", "sess", "gCode", "plf"};
constexpr size_t kMaxAuthBytes = 256;
constexpr size_t kMaxEventName = 128;
constexpr size_t kMaxBatchEvents = 1000;
// The connections served at once (idle keep-alive ones included); the others wait for one to end.
constexpr size_t kWorkers = 128;
constexpr int kListenBacklog = 511;

using api::FindParam;
using api::GetParam;
using api::Integer;

// Text a store keeps as text: well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF) without NUL. PostgreSQL refuses anything else, or cuts the value at a NUL (the player
// "A\0B" would be found as "A"); SQLite would keep it, so both refuse it here alike.
bool StorableText(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c == 0) return false;
        if (c < 0x80) {
            ++p;
            continue;
        }
        size_t n = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) n = 1;
        else if (c == 0xE0) n = 2, lo = 0xA0;
        else if (c == 0xED) n = 2, hi = 0x9F;
        else if (c >= 0xE1 && c <= 0xEF) n = 2;
        else if (c == 0xF0) n = 3, lo = 0x90;
        else if (c == 0xF4) n = 3, hi = 0x8F;
        else if (c >= 0xF1 && c <= 0xF3) n = 3;
        else return false;
        if (static_cast<size_t>(end - p) <= n) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (size_t i = 2; i <= n; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += n + 1;
    }
    return true;
}

// The player's key: present, within its bound, storable.
// The player kind of "type": one of the id kinds the game logs in with.
std::optional<int32_t> PlayerType(const std::string& text) {
    const auto type = Integer(text);
    if (!type || *type <= static_cast<int64_t>(PlayerData::IDType::None) ||
        *type >= static_cast<int64_t>(PlayerData::IDType::MAX))
        return std::nullopt;
    return static_cast<int32_t>(*type);
}

bool ValidAuth(const std::string& auth) { return !auth.empty() && auth.size() <= kMaxAuthBytes && StorableText(auth); }

std::string NewSessionId() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return "";
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return static_cast<bool>(in) || in.eof();
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A request and its response in memory: what the server reads is the raw request, what it writes
// is kept.
class MemoryStream final : public httplib::Stream {
public:
    explicit MemoryStream(const std::string& in) : input(in) {}
    bool is_readable() const override { return pos < input.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        const size_t n = std::min(size, input.size() - pos);
        input.copy(ptr, n, pos);
        pos += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        output.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 0;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 0;
    }
    socket_t socket() const override { return INVALID_SOCKET; }

    std::string output;

private:
    const std::string& input;
    size_t pos = 0;
};

}  // namespace

class ApiServer::MemoryHttp : public httplib::Server {
public:
    std::string Exchange(const std::string& raw) {
        MemoryStream stream(raw);
        bool closed = false;
        process_request(stream, true, closed, nullptr);
        return std::move(stream.output);
    }
};

ApiServer::ApiServer(ServerOptions opts) : options(std::move(opts)) {}

ApiServer::~ApiServer() { Stop(); }

bool ApiServer::Start(std::string& error) {
    if (options.Tls()) {
        // The files are read here, once; a certificate that does not load stops the start.
        auto tls = std::make_unique<httplib::SSLServer>(options.certFile.c_str(), options.keyFile.c_str());
        if (!tls->is_valid()) {
            error = "cannot load the certificate " + options.certFile + " with the key " + options.keyFile;
            return false;
        }
        http = std::move(tls);
    } else {
        http = std::make_unique<httplib::Server>();
    }
    store = Store::Open(options, error);
    if (!store) return false;
    // An answer goes out as two writes (head, body): with Nagle's algorithm the body waits for the
    // client's delayed ACK of the head, some 40 ms on every keep-alive call.
    http->set_tcp_nodelay(true);
    // httplib closes a keep-alive connection after 5 calls by default; a busy client then connects
    // again every 5th call and, with several doing so, overflows the listen queue (a lost SYN costs
    // the client a full second before it retries).
    http->set_keep_alive_max_count(100);
    // Each open keep-alive connection holds a worker while it idles (up to 5 s after its last
    // call), and httplib's default pool has max(8, cores - 1) of them: with that many players
    // between two calls, the next player's call waited for one of them to time out.
    http->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    Install(*http);
    int listening = -1;
    http->set_socket_options([&listening](socket_t sock) {
        httplib::default_socket_options(sock);
        listening = sock;
    });
    port = options.port == 0 ? http->bind_to_any_port(options.host) : (http->bind_to_port(options.host, options.port) ? options.port : -1);
    if (port <= 0) {
        error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
        return false;
    }
    // httplib listens with a queue of 5 connections waiting to be accepted: a burst of players
    // connecting at once overflowed it, and each dropped connection attempt cost its client a
    // second before it tried again. Listening again on the socket only deepens the queue.
    if (listening >= 0 && ::listen(listening, kListenBacklog) != 0)
        LOG_WARN("ludo-server: the queue of waiting connections stays at httplib's 5");
    return true;
}

void ApiServer::Install(httplib::Server& server) {
    server.set_payload_max_length(options.maxBodyBytes);
    server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    // What httplib answers by itself (oversized bodies, unknown methods) still carries an envelope.
    server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return;
        const std::string code = res.status == 413 ? "REQUEST_TOO_LARGE"
                                 : res.status == 404 ? "UNKNOWN_ENDPOINT"
                                                     : "BAD_REQUEST";
        LOG_WARN("ludo-server: " << req.method << " refused with " << res.status << " " << code);
        res.set_content(Envelope(Fail(code, res.status)), "application/json");
    });
}

std::string ApiServer::Exchange(const std::string& rawRequest) {
    if (!store) {
        std::string error;
        store = Store::Open(options, error);
        if (!store) return "";
    }
    if (!memoryHttp) {
        memoryHttp = std::make_unique<MemoryHttp>();
        Install(*memoryHttp);
    }
    return memoryHttp->Exchange(rawRequest);
}

void ApiServer::Run() {
    if (http) http->listen_after_bind();
}

void ApiServer::RunInBackground() {
    thread = std::thread([this] { Run(); });
    while (!http->is_running() && thread.joinable()) std::this_thread::yield();
}

void ApiServer::Stop() {
    if (http) http->stop();
    if (thread.joinable()) thread.join();
}

std::string ApiServer::Envelope(const Answer& answer) {
    return eng::Json::Dump(ResponsePacket::Create(answer.value, answer.success));
}

std::string ApiServer::Route(const std::string& path) const {
    const std::string& base = options.basePath;
    if (path.compare(0, base.size(), base) != 0) return "";
    const std::string rest = path.substr(base.size());
    if (rest == "/collect") return "collect";
    // [/folder]*/<version>/<file>.php: folders of letters, digits and '_', a version of digits and
    // dots, a file of letters.
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos < rest.size()) {
        if (rest[pos] != '/') return "";
        const size_t next = rest.find('/', pos + 1);
        parts.push_back(rest.substr(pos + 1, (next == std::string::npos ? rest.size() : next) - pos - 1));
        pos = next == std::string::npos ? rest.size() : next;
    }
    if (parts.size() < 2) return "";
    for (size_t i = 0; i + 2 < parts.size(); ++i)
        for (char c : parts[i])
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return "";
    const std::string& version = parts[parts.size() - 2];
    if (version.empty() || !std::isdigit(static_cast<unsigned char>(version[0]))) return "";
    for (char c : version)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return "";
    const std::string& file = parts.back();
    if (file.size() <= 4 || file.compare(file.size() - 4, 4, ".php") != 0) return "";
    for (size_t i = 0; i + 4 < file.size(); ++i)
        if (!std::isalpha(static_cast<unsigned char>(file[i]))) return "";
    return file;
}

void ApiServer::Handle(const httplib::Request& req, httplib::Response& res) {
    const std::string route = Route(req.path);
    Params params;
    for (const auto& p : req.params) params.emplace_back(p.first, p.second);
    for (const auto& f : req.files) params.emplace_back(f.second.name, f.second.content);
    Answer answer;
    if (route.empty()) {
        answer = Fail("UNKNOWN_ENDPOINT", 404);
    } else if (params.size() > options.maxParams) {
        answer = Fail("REQUEST_TOO_LARGE", 413);
    } else {
        std::lock_guard<std::mutex> lock(work);
        answer = route == "collect" ? Collect(params) : Call(route, params);
    }
    // One line per call; the parameters (the session among them) never reach the log.
    const std::string shown = route.empty() ? std::string("(unknown path)") : route;
    if (answer.success) LOG_INFO("ludo-server: " << req.method << " " << shown << " ok");
    else LOG_WARN("ludo-server: " << req.method << " " << shown << " refused: " << answer.value);
    res.status = answer.status;
    res.set_content(Envelope(answer), "application/json");
}

ApiServer::Answer ApiServer::Call(const std::string& file, const Params& params) {
    for (const auto& [name, value] : params) {
        const size_t limit = name == "d" && file == "PlayerDataSet.php" ? options.maxProfileBytes : options.maxFieldBytes;
        if (value.size() > limit || name.size() > 64) return Fail("REQUEST_TOO_LARGE", 413);
    }
    if (file == "GameAppStatus.php") return Status();
    if (file == "AuthenticateReq.php") return Authenticate(params);
    if (file == "PlayerDataGet.php") return ProfileGet(params);
    if (file == "PlayerDataSet.php") return ProfileSet(params);
    if (file == "GlobalDataGet.php") return Content(params, "GlobalData.json");
    if (file == "StageGroupDataGet.php") return StageGroups(params);
    if (file == "StageDataGet.php") return Stage(params);
    if (file == "NarrationDataGet.php") return Content(params, "NarrationData.json");
    if (file == "EventLogger.php") return EventLog(params);
    if (file == "RecordFeedback.php") return Feedback(params);
    static const char* const kRecordOnly[] = {"DailyRewardClaim.php", "LootboxOpen.php",      "MiniGameDataGet.php",
                                              "MiniGameRewardClaim.php", "PurchaseBuilding.php", "GameStart.php",
                                              "GameEnd.php",          "ChallengeRewardClaim.php", "ChallengeUpdate.php"};
    for (const char* name : kRecordOnly)
        if (file == name) return RecordOnly(params, file.substr(0, file.size() - 4));
    return Fail("UNKNOWN_ENDPOINT", 404);
}

bool ApiServer::Authorize(const Params& params, PlayerRecord& player, Answer& failure) {
    const std::string auth = GetParam(params, "auth");
    if (!ValidAuth(auth)) {
        failure = Fail("INVALID_AUTH");
        return false;
    }
    const auto type = PlayerType(GetParam(params, "type"));
    if (!type) {
        failure = Fail("INVALID_PLAYER");
        return false;
    }
    std::optional<PlayerRecord> found = store->FindPlayer(auth, *type);
    if (!found) {
        failure = Fail("PLAYER_NOT_FOUND");
        return false;
    }
    const std::string sess = GetParam(params, "sess");
    if (sess.empty() || found->sessionId.empty() || sess != found->sessionId) {
        failure = Fail("INVALID_SESSION");
        return false;
    }
    player = std::move(*found);
    return true;
}

ApiServer::Answer ApiServer::Status() {
    std::string text;
    eng::Json::Value j;
    if (!ReadFile(options.statusFile, text) || !eng::Json::Parse(text, j) || !j.is_object()) {
        LOG_ERROR("ludo-server: the status file " << options.statusFile << " is missing or not a status record");
        return Fail("SELF_SERVER_ERROR");
    }
    // Read as the game reads it, so the operator sees a member of the wrong type in the log.
    GameAppState state;
    eng::Json::Populate(j, state, "the status file");
    return Ok(eng::Json::DumpValue(j));
}

ApiServer::Answer ApiServer::Authenticate(const Params& params) {
    const std::string auth = GetParam(params, "auth");
    if (!ValidAuth(auth)) return Fail("INVALID_AUTH");
    const auto type = PlayerType(GetParam(params, "type"));
    if (!type) return Fail("INVALID_PLAYER");
    const std::string session = NewSessionId();
    PlayerRecord player;
    bool created = false;
    if (session.empty() || !store->Login(auth, *type, session, player, created)) return Fail("SELF_SERVER_ERROR", 500);
    eng::Json::Value j;
    // Nothing stored for this player yet: the game keeps its local profile and uploads it.
    const bool isNew = created || player.profile.empty() || !eng::Json::Parse(player.profile, j) || !j.is_object();
    if (isNew) j = eng::Json::Value::object();
    j["sessionId"] = session;
    if (isNew) j["isNewPlayer"] = true;
    return Ok(eng::Json::DumpValue(j));
}

ApiServer::Answer ApiServer::ProfileGet(const Params& params) {
    PlayerRecord player;
    Answer failure;
    if (!Authorize(params, player, failure)) return failure;
    eng::Json::Value j;
    if (player.profile.empty() || !eng::Json::Parse(player.profile, j) || !j.is_object()) return Fail("PLAYER_NOT_FOUND");
    j["sessionId"] = player.sessionId;
    return Ok(eng::Json::DumpValue(j));
}

ApiServer::Answer ApiServer::ProfileSet(const Params& params) {
    PlayerRecord player;
    Answer failure;
    if (!Authorize(params, player, failure)) return failure;
    const std::string* d = FindParam(params, "d");
    const std::string* k = FindParam(params, "k");
    if (!d || !k || d->empty()) return Fail("DATA_PARSE_FAILED");
    // k is the MD5 of the Base64 text as sent.
    if (Upper(*k) != eng::Crypto::Md5Hex(*d)) return Fail("AUTHENTICATION_MISMATCH");
    std::string json;
    if (!eng::Crypto::Base64Decode(*d, json)) return Fail("DATA_PARSE_FAILED");
    eng::Json::Value j;
    if (!eng::Json::Parse(json, j) || !j.is_object()) return Fail("DATA_PARSE_FAILED");
    PlayerData profile;
    // Quiet: each bad member of an upload would be a log line of the caller's making; the call's own
    // line says it was refused.
    eng::Json::Reader reader("the uploaded profile");
    reader.quiet = true;
    if (!eng::Json::Populate(j, profile, reader)) return Fail("DATA_PARSE_FAILED");
    if (!profile.idString.empty() &&
        (profile.idString != player.auth || static_cast<int32_t>(profile.idType) != player.type))
        return Fail("AUTHENTICATION_MISMATCH");
    // Stored as the game's reader understood it; the session lives with the player, not in the copy.
    eng::Json::Value stored = eng::Json::Write(profile);
    stored.erase("sessionId");
    if (!store->SaveProfile(player.id, eng::Json::DumpValue(stored))) return Fail("SELF_SERVER_ERROR", 500);
    return Ok("{}");
}

ApiServer::Answer ApiServer::Content(const Params& params, const std::string& file) {
    PlayerRecord player;
    Answer failure;
    if (!Authorize(params, player, failure)) return failure;
    return ContentFile(file);
}

ApiServer::Answer ApiServer::ContentFile(const std::string& file) {
    std::string text;
    eng::Json::Value j;
    const std::string path = options.contentDir + "/" + file;
    if (!ReadFile(path, text) || !eng::Json::Parse(text, j)) {
        LOG_ERROR("ludo-server: the content file " << file << " is missing or not JSON");
        return Fail("SELF_SERVER_ERROR");
    }
    return Ok(eng::Json::DumpValue(j));
}

ApiServer::Answer ApiServer::StageGroups(const Params& params) {
    PlayerRecord player;
    Answer failure;
    if (!Authorize(params, player, failure)) return failure;
    const auto group = Integer(GetParam(params, "sgid"));
    if (!group || *group < 0) return Fail("INVALID_DATA");
    // The game takes the whole list of groups whichever it asked for.
    return ContentFile("StageGroups.json");
}

ApiServer::Answer ApiServer::Stage(const Params& params) {
    PlayerRecord player;
    Answer failure;
    if (!Authorize(params, player, failure)) return failure;
    const auto group = Integer(GetParam(params, "sgid"));
    const auto index = Integer(GetParam(params, "sid"));
    if (!group || !index || *group < 0 || *index < 0 || *group > 9999 || *index > 9999) return Fail("INVALID_DATA");
    // The file name is made of the two numbers only.
    const std::string file = "Stages/" + std::to_string(*group) + "_" + std::to_string(*index) + ".json";
    if (!std::ifstream(options.contentDir + "/" + file)) return Fail("STAGE_NOT_FOUND");
    return ContentFile(file);
}

ApiServer::Answer ApiServer::EventLog(const Params& params) {
    const std::string auth = GetParam(params, "auth");
    const auto type = Integer(GetParam(params, "type"));
    const std::string eventName = GetParam(params, "e");
    if (!ValidAuth(auth)) return Fail("INVALID_AUTH");
    if (!type) return Fail("INVALID_PLAYER");
    if (eventName.empty() || eventName.size() > kMaxEventName) return Fail("INVALID_DATA");
    const std::string param1 = GetParam(params, "p1");
    const std::string param2 = GetParam(params, "p2");
    if (!StorableText(eventName) || !StorableText(param1) || !StorableText(param2)) return Fail("INVALID_DATA");
    const auto days = Integer(GetParam(params, "i"));
    const auto step = Integer(GetParam(params, "s"));
    if (!days || !step) return Fail("INVALID_DATA");
    if (!store->AddEvent(auth, static_cast<int32_t>(*type), eventName, param1, param2, *days, *step))
        return Fail("SELF_SERVER_ERROR", 500);
    return Ok("{}");
}

ApiServer::Answer ApiServer::Feedback(const Params& params) {
    PlayerRecord player;
    Answer failure;
    if (!Authorize(params, player, failure)) return failure;
    const auto rating = Integer(GetParam(params, "r"));
    if (!rating || *rating < 0 || *rating > 5) return Fail("INVALID_DATA");
    std::string message;
    if (!eng::Crypto::Base64Decode(GetParam(params, "m"), message) || !StorableText(message)) return Fail("DATA_PARSE_FAILED");
    if (!store->AddFeedback(player.id, *rating, message)) return Fail("SELF_SERVER_ERROR", 500);
    return Ok("{}");
}

ApiServer::Answer ApiServer::RecordOnly(const Params& params, const std::string& endpoint) {
    PlayerRecord player;
    Answer failure;
    if (!Authorize(params, player, failure)) return failure;
    Params ownParams;
    eng::Json::Value own = eng::Json::Value::object();
    for (const auto& [name, value] : params) {
        bool basic = false;
        for (const char* b : kBasicParams) basic = basic || name == b;
        if (basic || own.contains(name)) continue;
        own[name] = value;
        ownParams.emplace_back(name, value);
    }
    // The stored profile as the game's reader understands it (its defaults before any upload).
    PlayerData profile;
    if (!player.profile.empty() && !eng::Json::PopulateFromText(player.profile, profile)) {
        LOG_ERROR("ludo-server: the stored profile of player " << player.id << " does not read");
        return Fail("SELF_SERVER_ERROR", 500);
    }
    const EndpointRules::Result rule = EndpointRules::Answer(endpoint, ownParams, profile);
    if (!rule.ok) return Fail(rule.value);
    if (!store->AddCall(player.id, endpoint, eng::Json::DumpValue(own))) return Fail("SELF_SERVER_ERROR", 500);
    return Ok(rule.value);
}

ApiServer::Answer ApiServer::Collect(const Params& params) {
    const std::string* events = FindParam(params, "events");
    if (!events || events->empty()) return Fail("INVALID_DATA", 400);
    if (events->size() > options.maxEventsBytes) return Fail("REQUEST_TOO_LARGE", 413);
    eng::Json::Value j;
    if (!eng::Json::Parse(*events, j) || !j.is_array() || j.size() > kMaxBatchEvents) return Fail("INVALID_DATA", 400);
    std::vector<std::string> rows;
    for (const auto& e : j) {
        if (!e.is_object() || !e.contains("event")) return Fail("INVALID_DATA", 400);
        rows.push_back(eng::Json::DumpValue(e));
    }
    if (!store->AddAnalytics(rows)) return Fail("SELF_SERVER_ERROR", 500);
    return Ok("{\"accepted\":" + std::to_string(rows.size()) + "}");
}
