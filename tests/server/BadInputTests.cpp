// ludo-server against what a broken or hostile client sends: malformed and oversized bodies, bad
// uploads, SQL text, NUL bytes and long values in every parameter of every endpoint, unknown
// paths and attempts to read files outside the content folder. Requests go through
// ApiServer::Exchange (the listening server's own decoding and handlers, from memory), so the log
// lines of one call are exactly those captured around it. Each refusal is a 4xx or a failure
// envelope with one log line, and the real player's stored profile and session stay as they were.
// The store cases run on SQLite and, when LUDO_TEST_POSTGRES names a server, on PostgreSQL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "backend/Encodings.h"
#include "backend/ResponsePacket.h"
#include "engine/core/Log.h"
#include "engine/platform/Crypto.h"
#include "engine/platform/Http.h"
#include "engine/platform/Json.h"
#include "profile/PlayerData.h"
#include "server/ApiServer.h"
#include "tests/server/TestDatabase.h"

namespace {

namespace fs = std::filesystem;
using Params = ApiServer::Params;

constexpr const char* kReal = "REAL-PLAYER";
constexpr const char* kPlanted = "PLANTED-OUTSIDE-THE-CONTENT";

std::string Query(const Params& params) {
    std::string q;
    for (const auto& [name, value] : params)
        q += (q.empty() ? "" : "&") + eng::Http::PercentEncode(name) + "=" + eng::Http::PercentEncode(value);
    return q;
}

std::string GetRequest(const std::string& path, const Params& params = {}) {
    return "GET " + path + (params.empty() ? "" : "?" + Query(params)) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

std::string Part(const std::string& name, const std::string& value, const std::string& boundary = "b0undary") {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

std::string MultipartBody(const Params& params) {
    std::string body;
    for (const auto& [name, value] : params) body += Part(name, value);
    return body + "--b0undary--\r\n";
}

std::string PostRequest(const std::string& path, const std::string& body,
                        const std::string& type = "multipart/form-data; boundary=b0undary",
                        const std::string& length = "") {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + type +
           "\r\nContent-Length: " + (length.empty() ? std::to_string(body.size()) : length) + "\r\n\r\n" + body;
}

std::string ProfileJson(int32_t gold) {
    PlayerData p;
    p.PlayerNameSet("Real");
    p.gold = gold;
    return eng::Json::Dump(p);
}

struct Reply {
    int status = 0;
    bool envelope = false;
    ResponsePacket packet;
    std::string body;
    std::vector<eng::Log::Entry> log;

    bool Refused() const { return (status >= 400 && status < 500) || (status == 200 && envelope && !packet.success); }
    std::string Shown() const {
        std::string s = std::to_string(status) + " " + body.substr(0, 120);
        for (const auto& e : log) s += "\n  log: " + e.text.substr(0, 200);
        return s;
    }
};

class BadInputTest : public ::testing::TestWithParam<std::string> {
protected:
    fs::path dir;
    std::unique_ptr<TestDatabase> database;  // this case's own, on PostgreSQL
    ServerOptions options;
    std::unique_ptr<ApiServer> server;
    std::string session;  // the real player's
    std::string stored;   // the real player's stored profile

    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("ludo-badinput-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        std::string error;
        ASSERT_TRUE(ServerOptions::Parse({}, options, error)) << error;
        // A copy of the content with a file planted beside it, and one in a Stages folder beside it.
        fs::copy(options.contentDir, dir / "content", fs::copy_options::recursive);
        fs::create_directories(dir / "Stages");
        for (const fs::path& p : {dir / "planted.json", dir / "Stages" / "0_0.json", dir / "GlobalData.json"})
            std::ofstream(p) << "{\"planted\":\"" << kPlanted << "\"}";
        options.contentDir = (dir / "content").string();
        options.dataDir = (dir / "data").string();
        options.port = 0;
        options.maxBodyBytes = 256 * 1024;
        options.maxProfileBytes = 64 * 1024;
        options.maxEventsBytes = 64 * 1024;
        if (GetParam() == "PostgreSQL") {
            if (TestDatabase::Server().empty()) GTEST_SKIP() << "LUDO_TEST_POSTGRES names no PostgreSQL server";
            database = std::make_unique<TestDatabase>("ludo_badinput");
            options.database = database->Connection();
        }
        server = std::make_unique<ApiServer>(options);

        const Reply login = Send(GetRequest("/api/1/AuthenticateReq.php", {{"auth", kReal}, {"type", "1"}}));
        eng::Json::Value j;
        ASSERT_TRUE(login.packet.success && eng::Json::Parse(login.packet.value, j)) << login.Shown();
        session = j["sessionId"].get<std::string>();
        const std::string d = Encodings::EncodeBase64(ProfileJson(10));
        const Reply up = Send(PostRequest("/api/1/PlayerDataSet.php",
                                          MultipartBody(Basic({{"d", d}, {"k", Encodings::EncodeMD5(d)}}))));
        ASSERT_TRUE(up.packet.success) << up.Shown();
        const auto real = server->GetStore().FindPlayer(kReal, 1);
        ASSERT_TRUE(real.has_value());
        stored = real->profile;
        ASSERT_FALSE(stored.empty());
    }
    void TearDown() override {
        eng::Log::StopCapture();
        server.reset();
        fs::remove_all(dir);
        database.reset();
    }

    // The real player's basic parameters, then the endpoint's own.
    Params Basic(const Params& own = {}) const {
        Params p{{"auth", kReal}, {"type", "1"}, {"sess", session}, {"gCode", "0"}, {"plf", "1"}};
        p.insert(p.end(), own.begin(), own.end());
        return p;
    }

    // One raw request; its answer and the log lines it wrote.
    Reply Send(const std::string& raw) {
        eng::Log::StartCapture();
        const std::string out = server->Exchange(raw);
        eng::Log::StopCapture();
        Reply r;
        r.log = eng::Log::Captured();
        eng::Log::ClearCapture();
        if (out.compare(0, 9, "HTTP/1.1 ") == 0) r.status = std::atoi(out.c_str() + 9);
        const size_t head = out.find("\r\n\r\n");
        if (head != std::string::npos) r.body = out.substr(head + 4);
        r.envelope = ResponsePacket::Parse(r.body, r.packet);
        return r;
    }

    // The real player's profile and session are as they were, and the store still answers.
    void ExpectRealPlayerIntact(const std::string& what) {
        const auto real = server->GetStore().FindPlayer(kReal, 1);
        ASSERT_TRUE(real.has_value()) << what;
        EXPECT_EQ(real->profile, stored) << what;
        EXPECT_EQ(real->sessionId, session) << what;
        const Reply get = Send(GetRequest("/api/1/PlayerDataGet.php", Basic()));
        EXPECT_TRUE(get.packet.success) << what << ": " << get.Shown();
    }

    // A refusal: a 4xx or a failure envelope, one log line, nothing of the real player changed.
    void ExpectRefused(const std::string& what, const std::string& raw, const char* code = nullptr) {
        const Reply r = Send(raw);
        EXPECT_TRUE(r.Refused()) << what << ": " << r.Shown();
        EXPECT_TRUE(r.envelope) << what << ": " << r.Shown();
        if (code) {
            EXPECT_EQ(r.packet.value, code) << what << ": " << r.Shown();
        }
        EXPECT_EQ(r.log.size(), 1u) << what << ": " << r.Shown();
        EXPECT_EQ(r.body.find(kPlanted), std::string::npos) << what;
        ExpectRealPlayerIntact(what);
    }
};

// Every endpoint with parameters it takes when called well.
struct Endpoint {
    std::string path;
    Params own;          // its own parameters, after the basic ones
    bool basic;          // carries the basic parameters
    std::vector<std::string> guarded;  // parameters whose bad value must be refused
};

std::vector<Endpoint> Endpoints() {
    const std::vector<std::string> session{"auth", "type", "sess"};
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.end(), session.begin(), session.end());
        return more;
    };
    const std::string d = Encodings::EncodeBase64(ProfileJson(10));
    std::vector<Endpoint> list = {
        {"/api/1/GameAppStatus.php", {}, true, {}},
        // Another player: a login of the real one would replace its session.
        {"/api/1/AuthenticateReq.php", {{"auth", "SOMEONE"}, {"type", "1"}}, false, {"type"}},
        {"/api/1/PlayerDataGet.php", {}, true, session},
        {"/api/1/PlayerDataSet.php", {{"d", d}, {"k", Encodings::EncodeMD5(d)}}, true, with({"d", "k"})},
        {"/api/1/GlobalDataGet.php", {}, true, session},
        {"/api/1/NarrationDataGet.php", {}, true, session},
        {"/api/1/StageGroupDataGet.php", {{"sgid", "0"}}, true, with({"sgid"})},
        {"/api/1/StageDataGet.php", {{"sgid", "0"}, {"sid", "0"}}, true, with({"sgid", "sid"})},
        {"/api/1/EventLogger.php",
         {{"auth", kReal}, {"type", "1"}, {"e", "LUDO_START"}, {"p1", "bot"}, {"p2", ""}, {"i", "3"}, {"s", "0"}},
         false, {"type", "i", "s"}},
        {"/api/1/RecordFeedback.php", {{"r", "2"}, {"m", Encodings::EncodeBase64("too hard")}}, true, with({"r"})},
        {"/api/collect", {{"events", R"([{"seq":1,"event":"a","params":{}}])"}}, false, {"events"}},
    };
    // The endpoints that only record the call.
    for (const char* file : {"DailyRewardClaim", "LootboxOpen", "MiniGameDataGet", "MiniGameRewardClaim",
                             "PurchaseBuilding", "GameStart", "GameEnd", "ChallengeRewardClaim", "ChallengeUpdate"})
        list.push_back({std::string("/api/1/") + file + ".php", {{"l", "3"}, {"d", "True"}}, true, session});
    return list;
}

}  // namespace

// SQL text, NUL bytes, '%', '\', bytes that are no UTF-8 and 100 KB values in each parameter of
// each endpoint, by query and by multipart body: answered with an envelope and one log line; the
// ones the endpoint checks are refused; the real player is untouched whatever the endpoint did
// with the text.
TEST_P(BadInputTest, HostileValuesInEveryParameterOfEveryEndpoint) {
    const std::vector<std::string> values = {
        "' OR 1=1 --", "\"; DROP TABLE players; --", std::string("0\0' OR '1'='1", 13), std::string(kReal) + '\0',
        "%", "%00", "\\", "\\'; --", "\xff\xfe not UTF-8 \xc3", std::string(100 * 1024, 'a'),
    };
    size_t cases = 0;
    for (const Endpoint& e : Endpoints()) {
        Params base = e.basic ? Basic(e.own) : e.own;
        for (size_t i = 0; i < base.size(); ++i) {
            const std::string& name = base[i].first;
            bool guarded = false;
            for (const std::string& g : e.guarded) guarded = guarded || g == name;
            for (const std::string& value : values) {
                Params params = base;
                params[i].second = value;
                for (bool post : {false, true}) {
                    const std::string what = e.path + " " + name + "=" + eng::Http::PercentEncode(value.substr(0, 24)) +
                                             (post ? " (multipart)" : " (query)");
                    const Reply r = Send(post ? PostRequest(e.path, MultipartBody(params)) : GetRequest(e.path, params));
                    EXPECT_TRUE(r.envelope) << what << ": " << r.Shown();
                    EXPECT_TRUE(r.status == 200 || (r.status >= 400 && r.status < 500)) << what << ": " << r.Shown();
                    if (guarded) {
                        EXPECT_TRUE(r.Refused()) << what << ": " << r.Shown();
                    }
                    EXPECT_EQ(r.log.size(), 1u) << what << ": " << r.Shown();
                    ExpectRealPlayerIntact(what);
                    ++cases;
                }
            }
        }
    }
    EXPECT_GT(cases, 1000u);
}

// Each bound taken at its value and refused one byte (or one parameter) over it.
TEST_P(BadInputTest, ValuesJustUnderAndOverEachBound) {
    auto sized = [](size_t n) { return std::string(n, 'a'); };
    auto upload = [&](const std::string& d) {
        return PostRequest("/api/1/PlayerDataSet.php", MultipartBody(Basic({{"d", d}, {"k", Encodings::EncodeMD5(d)}})));
    };
    auto batch = [](size_t n) {
        const std::string shell = R"([{"event":"a","pad":""}])";
        std::string b = shell;
        b.insert(shell.size() - 3, std::string(n - shell.size(), 'x'));
        return b;
    };
    // The event log: free text in p1, and parameters it does not know are passed over.
    auto eventWith = [](const Params& more) {
        Params p{{"auth", "A"}, {"type", "1"}, {"e", "E"}, {"i", "0"}, {"s", "0"}};
        p.insert(p.end(), more.begin(), more.end());
        return p;
    };
    auto manyParams = [&](size_t n) {
        Params p = eventWith({});
        for (size_t i = p.size(); i < n; ++i) p.emplace_back("x" + std::to_string(i), "1");
        return GetRequest("/api/1/EventLogger.php", p);
    };
    // A whole body of exactly n bytes: the basic fields and padding fields each within their bound.
    auto body = [&](size_t n) {
        std::string b;
        for (const auto& [name, value] : eventWith({})) b += Part(name, value);
        const std::string end = "--b0undary--\r\n";
        for (int i = 0; b.size() + end.size() < n; ++i) {
            const std::string head = Part("x" + std::to_string(i), "");
            const size_t room = n - b.size() - end.size();
            if (room < head.size()) {  // too little room for a part: lengthen the last one
                b.insert(b.size() - 2, std::string(room, 'x'));
                break;
            }
            b += Part("x" + std::to_string(i), std::string(std::min(room - head.size(), size_t{15000}), 'x'));
        }
        return PostRequest("/api/1/EventLogger.php", b + end);
    };
    // An event of 300 KB in fields each within their bound, and the same sent chunked and gzipped:
    // the body bound holds for the framings whose length the head does not say, too.
    std::string event = "auth=A&type=1&e=E&i=0&s=0";
    for (int i = 0; i < 20; ++i) event += "&x" + std::to_string(i) + "=" + std::string(15000, '0');
    std::string chunked;
    for (size_t at = 0; at < event.size(); at += 16384) {
        const std::string piece = event.substr(at, 16384);
        char size[16];
        std::snprintf(size, sizeof size, "%zx", piece.size());
        chunked += std::string(size) + "\r\n" + piece + "\r\n";
    }
    chunked += "0\r\n\r\n";
    std::string gzipped;  // gzip -9 of event (454 bytes)
    ASSERT_TRUE(eng::Crypto::Base64Decode(
        "H4sIAAAAAAACA+3bu21CURBF0W5O/IY/wQ0cUAgBEmRIxtK4e7uEKWAtaZex7z+f5/rK5/f9WJXHuuW1tnz/19vaAAAAAAAAAAAA"
        "AAAAAABgIF3eVAAAAAAAAAAAAAAAAAAARtI7byoAAAAAAAAAAAAAAAAAACPpvTcVAAAAAAAAAAAAAAAAAICR9MGbCgAAAAAAAAAA"
        "AAAAAADASProTQUAAAAAAAAAAAAAAAAAYCR98qYCAAAAAAAAAAAAAAAAADCSPntTAQAAAAAAAAAAAAAAAAAYSV+8qQAAAAAAAAAA"
        "AAAAAAAAjKSv3lQAAAAAAAAAAAAAAAAAAEbStZlTAQAAAAAAAAAAAAAAAAAYSVeZUwEAAAAAAAAAAAAAAAAAGEnXzpwKAAAAAAAA"
        "AAAAAAAAAMBIuvbmVAAAAAAAAAAAAAAAAAAARtJ1MKcCAAAAAAAAAAAAAAAAADCSrqM5FQAAAAAAAAAAAAAAAACAkXSdzKkAAAAA"
        "AAAAAAAAAAAAAIyk62xOBQAAAAAAAAAAAAAAAABgJF0XcyoAAAAAAAAAAAAAAAAAACPpuppTAQAAAAAAAAAAAAAAAAAY+QPAU1Is"
        "U5QEAA==",
        gzipped));
    const std::string form = "application/x-www-form-urlencoded";
    auto framed = [&](const std::string& header, const std::string& body) {
        return "POST /api/1/EventLogger.php HTTP/1.1\r\nHost: x\r\nContent-Type: " + form + "\r\n" + header + "\r\n\r\n" + body;
    };
    struct Case {
        std::string what;
        std::string raw;
        const char* code;  // the refusal, or null for a call that is taken
    };
    const Case cases[] = {
        {"auth at 256", GetRequest("/api/1/AuthenticateReq.php", {{"auth", sized(256)}, {"type", "1"}}), nullptr},
        {"auth at 257", GetRequest("/api/1/AuthenticateReq.php", {{"auth", sized(257)}, {"type", "1"}}), "INVALID_AUTH"},
        {"event name at 128",
         GetRequest("/api/1/EventLogger.php", {{"auth", "A"}, {"type", "1"}, {"e", sized(128)}, {"i", "0"}, {"s", "0"}}),
         nullptr},
        {"event name at 129",
         GetRequest("/api/1/EventLogger.php", {{"auth", "A"}, {"type", "1"}, {"e", sized(129)}, {"i", "0"}, {"s", "0"}}),
         "INVALID_DATA"},
        {"field at its bound",
         PostRequest("/api/1/EventLogger.php", MultipartBody(eventWith({{"p1", sized(options.maxFieldBytes)}}))), nullptr},
        {"field over its bound",
         PostRequest("/api/1/EventLogger.php", MultipartBody(eventWith({{"p1", sized(options.maxFieldBytes + 1)}}))),
         "REQUEST_TOO_LARGE"},
        {"name of 64", GetRequest("/api/1/EventLogger.php", eventWith({{sized(64), "1"}})), nullptr},
        {"name of 65", GetRequest("/api/1/EventLogger.php", eventWith({{sized(65), "1"}})), "REQUEST_TOO_LARGE"},
        {"profile at its bound (not a profile)", upload(sized(options.maxProfileBytes)), "DATA_PARSE_FAILED"},
        {"profile over its bound", upload(sized(options.maxProfileBytes + 1)), "REQUEST_TOO_LARGE"},
        {"batch at its bound", PostRequest("/api/collect", MultipartBody({{"events", batch(options.maxEventsBytes)}})),
         nullptr},
        {"batch over its bound",
         PostRequest("/api/collect", MultipartBody({{"events", batch(options.maxEventsBytes + 1)}})), "REQUEST_TOO_LARGE"},
        {"parameters at their bound", manyParams(options.maxParams), nullptr},
        {"parameters over their bound", manyParams(options.maxParams + 1), "REQUEST_TOO_LARGE"},
        {"body at its bound", body(options.maxBodyBytes), nullptr},
        {"body over its bound", body(options.maxBodyBytes + 1), "REQUEST_TOO_LARGE"},
        {"the event with its length", PostRequest("/api/1/EventLogger.php", event, form), "REQUEST_TOO_LARGE"},
        {"a small event chunked", framed("Transfer-Encoding: chunked", "19\r\nauth=A&type=1&e=E&i=0&s=0\r\n0\r\n\r\n"),
         nullptr},
        {"the event chunked", framed("Transfer-Encoding: chunked", chunked), "REQUEST_TOO_LARGE"},
        {"the event gzipped",
         framed("Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gzipped.size()), gzipped), "REQUEST_TOO_LARGE"},
        {"body declared far over its bound",
         PostRequest("/api/1/GameStart.php", MultipartBody(Basic()), "multipart/form-data; boundary=b0undary", "99999999999"),
         "REQUEST_TOO_LARGE"},
    };
    for (const Case& c : cases) {
        if (c.code) {
            ExpectRefused(c.what, c.raw, c.code);
            continue;
        }
        const Reply r = Send(c.raw);
        EXPECT_TRUE(r.packet.success) << c.what << ": " << r.Shown();
        EXPECT_EQ(r.log.size(), 1u) << c.what << ": " << r.Shown();
        ExpectRealPlayerIntact(c.what);
    }
}

// Text a store cannot keep as sent (a NUL, bytes that are no UTF-8) is refused before it reaches
// either store: PostgreSQL would cut "REAL-PLAYER\0..." to the real player's key and log in as it.
TEST_P(BadInputTest, TextTheStoresCannotKeepIsRefused) {
    const std::string nul = std::string(kReal) + '\0' + "x";
    const std::vector<std::string> texts = {nul, "\xff\xfe", "caf\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80"};
    for (const std::string& t : texts) {
        const std::string shown = eng::Http::PercentEncode(t);
        ExpectRefused("login as " + shown, GetRequest("/api/1/AuthenticateReq.php", {{"auth", t}, {"type", "1"}}),
                      "INVALID_AUTH");
        ExpectRefused("profile of " + shown,
                      GetRequest("/api/1/PlayerDataGet.php", {{"auth", t}, {"type", "1"}, {"sess", session}}),
                      "INVALID_AUTH");
        ExpectRefused("event of " + shown,
                      GetRequest("/api/1/EventLogger.php", {{"auth", t}, {"type", "1"}, {"e", "E"}, {"i", "0"}, {"s", "0"}}),
                      "INVALID_AUTH");
        for (const char* param : {"e", "p1", "p2"}) {
            Params p{{"auth", kReal}, {"type", "1"}, {"e", "E"}, {"p1", ""}, {"p2", ""}, {"i", "0"}, {"s", "0"}};
            for (auto& [name, value] : p)
                if (name == param) value = t;
            ExpectRefused(std::string("event with ") + param + "=" + shown, GetRequest("/api/1/EventLogger.php", p),
                          "INVALID_DATA");
        }
        ExpectRefused("feedback of " + shown,
                      GetRequest("/api/1/RecordFeedback.php", Basic({{"r", "1"}, {"m", Encodings::EncodeBase64(t)}})),
                      "DATA_PARSE_FAILED");
    }
    EXPECT_EQ(server->GetStore().Count("players"), 1);
    EXPECT_EQ(server->GetStore().Count("events"), 0);
    EXPECT_EQ(server->GetStore().Count("feedback"), 0);
    // Text outside ASCII that is UTF-8 is taken.
    const Reply ok = Send(GetRequest("/api/1/AuthenticateReq.php", {{"auth", "J\xc3\xbcrgen-\xf0\x9f\x8e\xb2"}, {"type", "1"}}));
    EXPECT_TRUE(ok.packet.success) << ok.Shown();
}

// Bodies that do not parse as the form they claim to be, and uploads that are not a profile.
TEST_P(BadInputTest, MalformedBodiesAndUploadsAreRefused) {
    const std::string d = Encodings::EncodeBase64(ProfileJson(99));
    const std::string k = Encodings::EncodeMD5(d);
    const std::string whole = MultipartBody(Basic({{"d", d}, {"k", k}}));
    const std::string path = "/api/1/PlayerDataSet.php";
    std::string noHeads, noName;
    for (const auto& [name, value] : Basic()) noHeads += Part(name, value), noName += Part(name, value);
    noHeads += Part("d", d) + "--b0undary\r\n\r\n" + k + "\r\n--b0undary--\r\n";
    noName += Part("d", d) + "--b0undary\r\nContent-Disposition: form-data; filename=\"k\"\r\n\r\n" + k +
              "\r\n--b0undary--\r\n";
    auto uploadOf = [&](const std::string& data) {
        return PostRequest(path, MultipartBody(Basic({{"d", data}, {"k", Encodings::EncodeMD5(data)}})));
    };
    auto json = [&](const std::string& text) { return uploadOf(Encodings::EncodeBase64(text)); };
    const std::string cut = whole.substr(0, whole.find(k) + k.size() / 2);
    const std::pair<const char*, std::string> cases[] = {
        {"another boundary than the head's", PostRequest(path, whole, "multipart/form-data; boundary=elsewhere")},
        {"no boundary in the head", PostRequest(path, whole, "multipart/form-data")},
        {"a boundary of 80 characters", PostRequest(path, whole, "multipart/form-data; boundary=" + std::string(80, 'b'))},
        {"cut inside a part", PostRequest(path, cut)},
        {"cut before the closing boundary", PostRequest(path, whole.substr(0, whole.size() - 16))},
        {"fewer bytes than the head says", PostRequest(path, whole.substr(0, whole.size() / 2), "multipart/form-data; boundary=b0undary",
                                                        std::to_string(whole.size()))},
        {"a length that is no number", PostRequest(path, whole, "multipart/form-data; boundary=b0undary", "12ab")},
        {"a part without headers", PostRequest(path, noHeads)},
        {"a part without a name", PostRequest(path, noName)},
        {"a chunk size that is no number",
         "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b0undary\r\n"
                          "Transfer-Encoding: chunked\r\n\r\nzz\r\n" + whole + "\r\n0\r\n\r\n"},
        {"a gzip body that is not gzip",
         "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b0undary\r\n"
                          "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(whole.size()) + "\r\n\r\n" + whole},
        {"d not Base64", uploadOf("@@@@!!!!")},
        {"d Base64 of no JSON", json("{\"gold\": 5")},
        {"d Base64 of NUL bytes", json(std::string("{\0\0}", 4))},
        {"d Base64 of an array", json("[1,2,3]")},
        {"d Base64 of a string", json("\"gold\"")},
        {"d Base64 of members of the wrong types", json(R"({"gold":"lots","playerName":7})")},
        {"d Base64 of a nested wrong type", json(R"({"gold":5,"idString":{"a":1}})")},
    };
    for (const auto& [what, raw] : cases) ExpectRefused(what, raw);
}

// A file beside the content folder is never served, whatever a parameter that selects content says.
TEST_P(BadInputTest, ContentParametersNeverLeaveTheContentFolder) {
    const std::string planted = (dir / "planted.json").string();
    const std::vector<std::string> values = {
        "..", "../planted", "../planted.json", "../../" + planted, planted, "%2e%2e%2fplanted", "..%2F..%2Fplanted",
        "0/../../planted", "0/../../Stages/0_0", "..\\planted", std::string("0\0/../planted", 13), "0.json", "1e1",
        " 0", "0x0", "+0", "-1", "99999999999999999999",
    };
    for (const auto& [file, param] : {std::pair{"StageDataGet", "sgid"}, std::pair{"StageDataGet", "sid"},
                                      std::pair{"StageGroupDataGet", "sgid"}}) {
        for (const std::string& v : values) {
            Params own{{"sgid", "0"}, {"sid", "0"}};
            for (auto& p : own)
                if (p.first == param) p.second = v;
            ExpectRefused(std::string(file) + " " + param + "=" + eng::Http::PercentEncode(v),
                          GetRequest(std::string("/api/1/") + file + ".php", Basic(own)));
        }
    }
    // The endpoints of fixed files take no name, whatever they are given.
    for (const char* file : {"GlobalDataGet", "NarrationDataGet", "StageGroupDataGet"}) {
        const Reply r = Send(GetRequest(std::string("/api/1/") + file + ".php",
                                        Basic({{"sgid", "0"}, {"file", planted}, {"path", "../GlobalData.json"}})));
        EXPECT_TRUE(r.packet.success) << file << ": " << r.Shown();
        EXPECT_EQ(r.body.find(kPlanted), std::string::npos) << file;
    }
}

// Paths that name no endpoint: 404 (or 400 for what httplib refuses itself), one log line.
TEST_P(BadInputTest, UnknownEndpointsAndPaths) {
    const std::string longTail(7000, 'a');
    const std::string paths[] = {
        "/api/1/../1/GameAppStatus.php", "/api/1/Nope.php", "/api/%2e%2e/x.php", "/api/1/%2e%2e/GameAppStatus.php",
        "/api%2F..%2F1%2FGameAppStatus.php", "/api/1%2F..%2FGameAppStatus.php", "/api/1/..%2F..%2Fplanted.json",
        "/api/1/%2e%2e%2f%2e%2e%2fplanted.json", "/api/1/GameAppStatus.php%00.json", "/api/1/Game%00AppStatus.php",
        "/api/1/" + longTail + ".php", "/api/" + longTail + "-/1/GameAppStatus.php", "/api/1/" + std::string(9000, 'a') + ".php",
        "/api/collect/../1/GameAppStatus.php", "/api/1/GameAppStatus.php/", "/", "*",
        "/api/1/planted.json", "/api/1/GlobalData.json",
    };
    for (const std::string& p : paths) ExpectRefused(p.substr(0, 60), GetRequest(p));
    for (const char* method : {"PUT", "DELETE", "BREW"})
        ExpectRefused(method, std::string(method) + " /api/1/GameAppStatus.php HTTP/1.1\r\nHost: x\r\n\r\n");
    ExpectRefused("a request line that is no HTTP", "GET /api/1/GameAppStatus.php\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(Stores, BadInputTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
