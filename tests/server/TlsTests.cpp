// ludo-server over HTTPS with a certificate from a throw-away authority made here, and the
// game's transport checking it: the authority named by the caFile setting is trusted (with the
// system's), a certificate for another host or from an unknown authority is refused.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include <unistd.h>

#include "backend/NetworkCtr.h"
#include "backend/ResponsePacket.h"
#include "backend/ServerAPI.h"
#include "backend/Settings.h"
#include "engine/app/TestDriver.h"
#include "engine/platform/Http.h"
#include "engine/platform/Json.h"
#include "profile/PlayerData.h"
#include "server/ApiServer.h"
#include "tests/server/TestPki.h"

namespace {

namespace fs = std::filesystem;

// The two authorities and their certificates are made once for the suite and shared as static
// members; each test starts its own servers on them. The stranger issues nothing: only its
// authority file is used, as a trust anchor that did not sign the server's certificate.
class TlsTest : public ::testing::Test {
protected:
    static inline fs::path dir;
    static inline std::unique_ptr<TestPki> ca, stranger;
    static inline std::string goodCert, goodKey, wrongHostCert, wrongHostKey;

    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("ludo-tls-test-" + std::to_string(::getpid()));
        // The folder name holds only the process id, which the system reuses, so leftovers of an
        // earlier run are cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ca = std::make_unique<TestPki>(dir.string(), "ludo", "Ludo Test Authority");
        stranger = std::make_unique<TestPki>(dir.string(), "stranger", "Stranger Authority");
        ASSERT_TRUE(ca->Ok() && stranger->Ok());
        ASSERT_TRUE(ca->Issue("good", {"localhost"}, {"127.0.0.1"}, goodCert, goodKey));
        // Signed by the same authority as the good one but naming only backend.example, so a
        // refusal of it comes from the host check and not from the chain.
        ASSERT_TRUE(ca->Issue("elsewhere", {"backend.example"}, {}, wrongHostCert, wrongHostKey));
    }
    static void TearDownTestSuite() {
        ca.reset();
        stranger.reset();
        fs::remove_all(dir);
    }

    // Starts a server on port 0, which lets the system pick a free port; callers read the real one
    // from Port(). The name gives each server a data folder of its own, so two can run side by
    // side in one test. A failed start is recorded as a test failure and returns null, which
    // callers must check before use.
    std::unique_ptr<ApiServer> Serve(const std::string& cert, const std::string& key, const std::string& name) {
        ServerOptions o;
        std::string error;
        EXPECT_TRUE(ServerOptions::Parse({"--port", "0", "--cert", cert, "--key", key, "--data", (dir / name).string()}, o, error))
            << error;
        auto s = std::make_unique<ApiServer>(o);
        if (!s->Start(error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        s->RunInBackground();
        return s;
    }

    // One GET through the engine's transport, waited for.
    static eng::HttpResult Get(const std::string& url, const std::string& caFile) {
        auto http = eng::Http::CreateCurl();
        eng::HttpRequest req;
        req.url = url;
        req.caFile = caFile;
        req.connectTimeoutMs = 5000;
        req.totalTimeoutMs = 10000;
        eng::HttpResult got;
        bool done = false;
        http->Start(req, [&](const eng::HttpResult& r) {
            got = r;
            done = true;
        });
        // The callback only runs while the transport is polled here. 20000 turns of at least 1 ms
        // make 20 s or more, twice the request's total timeout of 10 s, so a stuck request ends
        // with the transport's own error before this loop gives up.
        for (int i = 0; i < 20000 && !done; ++i) {
            http->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(done) << url;
        return got;
    }
};

TEST_F(TlsTest, TheTransportChecksTheServersCertificate) {
    auto good = Serve(goodCert, goodKey, "good");
    auto elsewhere = Serve(wrongHostCert, wrongHostKey, "elsewhere");
    ASSERT_TRUE(good && elsewhere);
    const std::string status = "/api/1/GameAppStatus.php";
    const std::string goodPort = std::to_string(good->Port());
    struct Case {
        const char* what;
        std::string url;
        std::string caFile;
        bool ok;
        const char* why;  // a word of the failure's reason
    };
    // Each refusal has one cause. The server called elsewhere is reached with the right authority
    // but under an address its certificate lacks; the next two reach the good server with
    // authorities that did not sign its certificate. The last shows that a missing authority file
    // is an error of its own and is not passed over in favour of the system's authorities.
    const Case cases[] = {
        {"by name, authority trusted", "https://localhost:" + goodPort + status, ca->CaFile(), true, ""},
        {"by address, authority trusted", "https://127.0.0.1:" + goodPort + status, ca->CaFile(), true, ""},
        {"a certificate for another host", "https://127.0.0.1:" + std::to_string(elsewhere->Port()) + status, ca->CaFile(), false, "name"},
        {"an unknown authority", "https://localhost:" + goodPort + status, stranger->CaFile(), false, "issuer"},
        {"the system's authorities only", "https://localhost:" + goodPort + status, "", false, "issuer"},
        {"an authority file that is not there", "https://localhost:" + goodPort + status, (dir / "none.pem").string(), false, "authority file"},
    };
    for (const Case& c : cases) {
        const eng::HttpResult r = Get(c.url, c.caFile);
        EXPECT_EQ(r.ok, c.ok) << c.what << ": " << r.error;
        if (c.ok) {
            ResponsePacket p;
            EXPECT_TRUE(ResponsePacket::Parse(r.body, p) && p.success) << c.what << ": " << r.body;
        } else {
            EXPECT_EQ(r.status, 0) << c.what;  // refused before any HTTP answer
            EXPECT_NE(r.error.find(c.why), std::string::npos) << c.what << ": " << r.error;
        }
    }
}

// Runs the whole path of a player over HTTPS: a GET that logs the device in, the session id taken
// from its answer, then a POST of the profile under that session. The result is read back from the
// server's store, so the test checks what was kept and not just what was answered.
TEST_F(TlsTest, TheGameLogsInAndUploadsOverHttps) {
    auto server = Serve(goodCert, goodKey, "game");
    ASSERT_TRUE(server);
    eng::TestDriver app;
    Settings s;
    s.backendUrl = "https://localhost:" + std::to_string(server->Port()) + "/api";
    s.caFile = ca->CaFile();
    Settings::Set(s);
    NetworkCtr* net = NetworkCtr::Instance();
    ASSERT_NE(net, nullptr);
    std::shared_ptr<ResponsePacket> last;
    // Both handlers keep a copy of the response in the same place, so send stops waiting on either
    // outcome and the caller looks at success.
    NetworkCtr::SetResponseHandlers([&](NetworkRequest& r) { last = std::make_shared<ResponsePacket>(r.response); },
                                    [&](NetworkRequest& r) { last = std::make_shared<ResponsePacket>(r.response); });
    // Clears the previous answer first, or the loop would end at once with a stale one. Requests
    // move on as frames run, up to 1200 of them; with no answer by then the caller gets a default
    // packet.
    auto send = [&](const std::string& file, ServerAPI::Type type, const std::string& params, NetworkCtr::RequestType m) {
        last.reset();
        net->SendAPIRequest(file, params, type, false, nullptr, nullptr, m);
        for (int i = 0; i < 60 * 20 && !last; ++i) {
            app.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return last ? *last : ResponsePacket{};
    };
    net->SetAuth("TLS-DEVICE", PlayerData::IDType::DeviceID);
    net->SetSessionID("");
    const ResponsePacket login = send("AuthenticateReq.php", ServerAPI::Type::AuthenticateReq, "", NetworkCtr::RequestType::GET);
    ASSERT_TRUE(login.success) << login.value;
    eng::Json::Value j;
    ASSERT_TRUE(eng::Json::Parse(login.value, j));
    net->SetSessionID(j["sessionId"].get<std::string>());
    PlayerData p;
    p.PlayerNameSet("Tessa");
    p.gold = 321;
    const ResponsePacket up = send("PlayerDataSet.php", ServerAPI::Type::PlayerDataSync,
                                   ServerAPI::PlayerDataSetParams(eng::Json::Dump(p)), NetworkCtr::RequestType::POST);
    EXPECT_TRUE(up.success) << up.value;
    auto stored = server->GetStore().FindPlayer("TLS-DEVICE", static_cast<int32_t>(PlayerData::IDType::DeviceID));
    ASSERT_TRUE(stored.has_value());
    PlayerData back;
    ASSERT_TRUE(eng::Json::PopulateFromText(stored->profile, back));
    EXPECT_EQ(back.PlayerNameGet(), "Tessa");
    EXPECT_EQ(back.gold, 321);
    // Settings are shared by the whole process, so the defaults are put back for the tests that
    // follow.
    Settings::Set(Settings{});
}

// The certificate and the key are both valid files but belong to different pairs. Parsing the
// options accepts them; the mismatch shows only when the server starts, and the error must mention
// the certificate.
TEST_F(TlsTest, ACertificateThatDoesNotLoadStopsTheStart) {
    ServerOptions o;
    std::string error;
    ASSERT_TRUE(ServerOptions::Parse({"--port", "0", "--cert", goodCert, "--key", wrongHostKey, "--data", (dir / "bad").string()}, o, error));
    ApiServer mismatched(o);
    EXPECT_FALSE(mismatched.Start(error));
    EXPECT_NE(error.find("certificate"), std::string::npos) << error;
}

}  // namespace
