// The request transport against a real HTTP server on 127.0.0.1: queue, retry, failed list,
// reachability, multipart uploads, encodings of the query and masked logs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backend/Encodings.h"
#include "backend/KSConfig.h"
#include "backend/NetworkCtr.h"
#include "backend/Settings.h"
#include "engine/app/TestDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Http.h"
#include "tests/engine/TestHttpServer.h"

namespace {

// The value member is a string that holds JSON text, here "{}", and not a nested object.
// BadAnswersAreFailedRequests sends an object there and expects a parse failure, so a changed
// reply has to keep the quotes.
constexpr const char* kOk = R"({"success":true,"value":"{}","seq":[]})";

class NetworkCtrTest : public ::testing::Test {
protected:
    std::unique_ptr<eng::TestDriver> app = std::make_unique<eng::TestDriver>();
    TestHttpServer server;
    NetworkCtr* net = nullptr;
    std::vector<std::string> failDispatch;  // response values, in order
    // successDispatch and failDispatch are fed by the handlers installed with SetResponseHandlers,
    // onSuccess and onFail by the callbacks that Send passes with each request. They are counted
    // apart because they can differ: a parse failure reaches failDispatch and leaves onFail at 0.
    int successDispatch = 0;
    int onSuccess = 0, onFail = 0;

    void SetUp() override {
        Settings s;
        s.backendUrl = server.Base();
        s.reachabilityUrl = server.Base() + "/site";
        Settings::Set(s);
        net = NetworkCtr::Instance();
        ASSERT_NE(net, nullptr);
        NetworkCtr::SetResponseHandlers([this](NetworkRequest&) { ++successDispatch; },
                                        [this](NetworkRequest& r) { failDispatch.push_back(r.response.value); });
        server.SetHandler([](const httplib::Request& req, httplib::Response& res) {
            if (req.path == "/site") res.set_content("ok", "text/plain");
            else res.set_content(kOk, "application/json");
        });
    }
    // The app goes first, while the server and the counters that the callbacks reach through this
    // still exist. Left to member destruction it would go last, since it is declared first.
    void TearDown() override { app.reset(); }

    void Use(const Settings& s) { Settings::Set(s); }

    // Frames until done (real transfers run meanwhile); a bound on the loop, not a timing check.
    void RunUntil(const std::function<bool()>& done, double maxSeconds = 30) {
        // Counts 60 frames for each second asked: the default 30 gives 1800 frames, 0.2 gives 12.
        int frames = static_cast<int>(maxSeconds * 60);
        // The condition is tested before each frame, so one that already holds costs no frame.
        // Running out of frames ends the loop silently, so callers must check the outcome
        // themselves afterwards.
        for (int i = 0; i < frames && !done(); ++i) {
            app->Frame();
            // The sleep gives a real transfer some wall-clock time to move on. With nothing in
            // flight, as during the wait before a retry, the frames run without any pause.
            if (eng::Http::Instance().InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Frames until every transfer and retry is over.
    void Settle(double seconds = 5) {
        // The condition never holds, so the whole count of frames is used up. Tests call this to
        // show that nothing more arrives after the event they waited for.
        RunUntil([] { return false; }, seconds);
    }
    // The parameters come after the type here but before it in SendAPIRequest. Both callbacks only
    // count, so a test reads onSuccess and onFail instead of passing its own lambdas.
    void Send(const std::string& file, ServerAPI::Type type, const std::string& param = "",
              NetworkCtr::RequestType method = NetworkCtr::RequestType::GET) {
        net->SendAPIRequest(file, param, type, false, [this](NetworkRequest&) { ++onSuccess; },
                            [this](NetworkRequest&) { ++onFail; }, method);
    }
};

std::string ParamOf(const SeenRequest& r, const std::string& name) {
    auto it = r.params.find(name);
    // The marker keeps a parameter that was not sent apart from one sent with an empty value, such
    // as sess before login.
    return it == r.params.end() ? "<absent>" : it->second;
}

}  // namespace

TEST_F(NetworkCtrTest, BasicParametersAndAddress) {
    KSConfig::targetOS = KSConfig::TargetOS::Android;
    net->SetAuth("DEV1", PlayerData::IDType::DeviceID);
    EXPECT_EQ(net->BasicParams(), "auth=DEV1&type=1&sess=&gCode=0&plf=and");
    // No GenerateBasicParams call follows, so the next expectation also shows that SetSessionID
    // alone brings the new session into the text.
    net->SetSessionID("S9");
    EXPECT_EQ(net->BasicParams(), "auth=DEV1&type=1&sess=S9&gCode=0&plf=and");
    KSConfig::targetOS = KSConfig::TargetOS::iOS;
    // Assigning targetOS tells the transport nothing, so the text has to be built again by hand.
    // For iOS the plf part drops out altogether instead of taking another value.
    net->GenerateBasicParams();
    EXPECT_EQ(net->BasicParams(), "auth=DEV1&type=1&sess=S9&gCode=0");

    Send("GameAppStatus.php", ServerAPI::Type::GameAppStatus);
    RunUntil([&] { return onSuccess > 0; });
    auto seen = server.Seen();
    // ASSERT leaves the test on a mismatch, which keeps seen[0] below from indexing an empty
    // vector.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/ludoZarva/LIVE/API/" + KSConfig::apiVersion + "/GameAppStatus.php");
    EXPECT_EQ(ParamOf(seen[0], "auth"), "DEV1");
    EXPECT_EQ(ParamOf(seen[0], "sess"), "S9");
    EXPECT_EQ(successDispatch, 1);
    EXPECT_TRUE(NetworkCtr::isNetworkDetected);
    EXPECT_TRUE(net->apiQueue.empty());
}

// Sent, failed, sent again 2 s later, failed, listed, reachability asked, reported once.
TEST_F(NetworkCtrTest, FailingRequestIsRetriedOnceThenListedAndReportedOnce) {
    server.SetHandler([](const httplib::Request& req, httplib::Response& res) {
        if (req.path == "/site") res.set_content("ok", "text/plain");
        else res.status = 500;
    });
    eng::Log::StartCapture();
    Send("GameAppStatus.php", ServerAPI::Type::GameAppStatus);
    RunUntil([&] { return eng::Log::Contains("NetRequest ERROR", eng::Log::Level::Warning); });
    // Taken from the engine's clock and not the wall clock, so the delay measured below is the one
    // the retry logic itself sees.
    double firstFailure = eng::Time::unscaledTime;
    EXPECT_EQ(server.Count("GameAppStatus"), 1u);
    // After the first failure the request is not listed yet, since its second try is still to
    // come.
    EXPECT_TRUE(net->failedRequests.empty());
    RunUntil([&] { return server.Count("GameAppStatus") >= 2; });
    double resent = eng::Time::unscaledTime - firstFailure;
    // The small tolerance absorbs rounding in the summed time. The upper bound leaves 0.2 s for
    // the second request to go out and be counted by the server.
    EXPECT_GE(resent, 2.0 - 1e-6);
    EXPECT_LT(resent, 2.2);
    RunUntil([&] { return !failDispatch.empty(); });
    // Six seconds is three times the retry delay, so a third try or a second report would show up
    // in the counts below.
    Settle(6);
    EXPECT_EQ(server.Count("GameAppStatus"), 2u);
    EXPECT_EQ(server.Count("/site"), 1u);
    ASSERT_EQ(net->failedRequests.size(), 1u);
    EXPECT_EQ(net->failedRequests[0]->tryCount, 2);
    // The server did answer, with status 500, yet the flag stays false: a reply with an error
    // status does not count as a response.
    EXPECT_FALSE(net->failedRequests[0]->responseRecieved);
    EXPECT_TRUE(net->apiQueue.empty());
    EXPECT_EQ(failDispatch, std::vector<std::string>{"SELF_SERVER_ERROR"});
    EXPECT_EQ(onFail, 1);
    EXPECT_EQ(onSuccess, 0);
    EXPECT_EQ(successDispatch, 0);
    EXPECT_TRUE(NetworkCtr::isNetworkDetected);  // the public site answered

    // Listed requests go again from the popup's retry, now to a working server.
    server.SetHandler([](const httplib::Request&, httplib::Response& res) { res.set_content(kOk, "application/json"); });
    // The request moves from the failed list to the queue within this call, before any frame runs.
    // It keeps its callbacks, as the onSuccess awaited below is the one given to the first Send.
    net->RetryFailedAPIRequests();
    EXPECT_TRUE(net->failedRequests.empty());
    EXPECT_EQ(net->apiQueue.count(ServerAPI::Type::GameAppStatus), 1u);
    RunUntil([&] { return onSuccess > 0; });
    EXPECT_EQ(onSuccess, 1);
    EXPECT_TRUE(net->apiQueue.empty());
    eng::Log::StopCapture();
}

// A dead backend with the public site up is the server's fault; without it, no network.
TEST_F(NetworkCtrTest, DeadBackendTellsServerErrorFromNoNetwork) {
    std::string closed = "http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort());
    struct Case {
        std::string site;
        const char* expected;
        size_t siteHits;
        bool networkDetected;
    };
    const Case cases[] = {
        {server.Base() + "/site", "SELF_SERVER_ERROR", 1, true},
        {closed + "/site", "NETWORK_ERROR", 0, false},
        {"", "NETWORK_ERROR", 0, false},  // no site configured: no request at all
    };
    size_t hitsBefore = 0;
    for (const Case& c : cases) {
        Settings s;
        s.backendUrl = closed;
        s.reachabilityUrl = c.site;
        Use(s);
        failDispatch.clear();
        Send("AuthenticateReq.php", ServerAPI::Type::AuthenticateReq);
        RunUntil([&] { return !failDispatch.empty(); });
        EXPECT_EQ(failDispatch, std::vector<std::string>{c.expected}) << c.site;
        // The server's count runs on across the cases, so each case compares only its own share: 1
        // - 0 in the first, then 1 - 1 in the other two.
        EXPECT_EQ(server.Count("/site") - hitsBefore, c.siteHits) << c.site;
        // The first case leaves the flag true, so the second also proves that a failed check turns
        // it off again.
        EXPECT_EQ(NetworkCtr::isNetworkDetected, c.networkDetected) << c.site;
        hitsBefore = server.Count("/site");
        // Empties the list so that a request which failed in one case is not carried into the
        // next.
        net->failedRequests.clear();
    }
}

TEST_F(NetworkCtrTest, NoBackendAddressFailsWithoutTouchingTheNetwork) {
    Use(Settings{});
    Send("GameAppStatus.php", ServerAPI::Type::GameAppStatus);
    RunUntil([&] { return !failDispatch.empty(); }, 10);
    EXPECT_EQ(failDispatch, std::vector<std::string>{"NETWORK_ERROR"});
    EXPECT_EQ(onFail, 1);
    EXPECT_TRUE(server.Seen().empty());
    net->SendWebRequestQuick("EventLogger.php?e=x", true);
    // Checked with no frame in between: the quick request must not even start a transfer when
    // there is no backend address.
    EXPECT_EQ(eng::Http::Instance().InFlight(), 0u);
}

// A profile upload: one field per parameter, sess empty, d keeping its "==", k the MD5 of d.
TEST_F(NetworkCtrTest, ProfileUploadSendsEachParameterAsAField) {
    // The JSON is 28 bytes, nine groups of three and one byte over, so its Base64 text ends in
    // "==". That padding is what a split at every "=" would damage.
    std::string d = Encodings::EncodeBase64(R"({"playerID":"p1","gold":100})");
    ASSERT_EQ(d.substr(d.size() - 2), "==");
    std::string k = Encodings::EncodeMD5(d);
    // Guards against hashing the wrong text: k must come from the encoded d, not from the JSON
    // inside it.
    EXPECT_NE(k, Encodings::EncodeMD5(R"({"playerID":"p1","gold":100})"));
    net->SetAuth("DEV1", PlayerData::IDType::DeviceID);
    Send("PlayerDataSet.php", ServerAPI::Type::PlayerDataSync, "d=" + d + "&k=" + k, NetworkCtr::RequestType::POST);
    RunUntil([&] { return onSuccess > 0; });
    auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    std::map<std::string, std::string> fields(seen[0].fields.begin(), seen[0].fields.end());
    std::map<std::string, std::string> expected = {{"auth", "DEV1"}, {"type", "1"}, {"sess", ""}, {"gCode", "0"},
                                                   {"plf", "and"},   {"d", d},      {"k", k}};
    EXPECT_EQ(fields, expected);
    // The map above folds repeated names into one, so a field sent twice could pass that
    // comparison. The raw list must hold exactly seven: five basic parameters plus d and k.
    EXPECT_EQ(seen[0].fields.size(), 7u);
    EXPECT_EQ(Encodings::EncodeMD5(fields["d"]), fields["k"]);
}

TEST_F(NetworkCtrTest, SplitParamsKeepsFurtherEqualsAndSkipsPartsWithoutOne) {
    eng::Log::StartCapture();
    // Each part is cut at its first "=" only, so "d=x==" gives d and "x==". "e=" stays as a pair
    // with an empty value, while "bad" has no "=" and is logged and left out. The order of the
    // input is kept.
    auto pairs = NetworkCtr::SplitParams("a=1&d=x==&bad&e=&f=g=h");
    std::vector<std::pair<std::string, std::string>> expected = {{"a", "1"}, {"d", "x=="}, {"e", ""}, {"f", "g=h"}};
    EXPECT_EQ(pairs, expected);
    EXPECT_TRUE(eng::Log::Contains("ERR_Net_001:NetworkCtr Not Enough Parts: bad"));
    eng::Log::StopCapture();
}

// Values such as a Base64 text reach the server as they were, not changed by "+" or "/".
TEST_F(NetworkCtrTest, QueryValuesArePercentEncoded) {
    // A bare "+" in a query is decoded as a space, so without encoding m would arrive as "a
    // b/c==".
    Send("RecordFeedback.php", ServerAPI::Type::PlayerFeedback, "r=5&m=a+b/c==");
    RunUntil([&] { return onSuccess > 0; });
    auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(ParamOf(seen[0], "m"), "a+b/c==");
    EXPECT_EQ(ParamOf(seen[0], "r"), "5");

    net->SendWebRequestQuick("EventLogger.php?e=a+b&p=x/y", true);
    RunUntil([&] { return server.Count("EventLogger") > 0; });
    // The server counts the request before the client has its answer, so a few more frames let the
    // transfer finish.
    Settle(0.2);
    seen = server.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(ParamOf(seen[1], "e"), "a+b");
    EXPECT_EQ(ParamOf(seen[1], "p"), "x/y");
    EXPECT_EQ(ParamOf(seen[1], "plf"), "and");
    EXPECT_TRUE(net->apiQueue.empty());
}

// The same type twice before the answer sends the first request's data twice and answers it twice.
TEST_F(NetworkCtrTest, SameTypeTwiceBeforeAnswerSendsTheQueuedRequestTwice) {
    int first = 0, second = 0;
    net->SendAPIRequest("StageDataGet.php", "sid=1", ServerAPI::Type::StageDataGet, false,
                        [&](NetworkRequest&) { ++first; }, nullptr, NetworkCtr::RequestType::GET);
    net->SendAPIRequest("StageDataGet.php", "sid=2", ServerAPI::Type::StageDataGet, false,
                        [&](NetworkRequest&) { ++second; }, nullptr, NetworkCtr::RequestType::GET);
    // The queue holds one entry per type. The second call adds none, so its sid=2 and its callback
    // are never used.
    EXPECT_EQ(net->apiQueue.size(), 1u);
    // The callbacks hold references to local counters, so both answers must be in before the test
    // returns.
    RunUntil([&] { return first >= 2; });
    Settle(0.2);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(ParamOf(seen[0], "sid"), "1");
    EXPECT_EQ(ParamOf(seen[1], "sid"), "1");
    EXPECT_TRUE(net->apiQueue.empty());
}

// Bad answers: each a failed request with one clear line; no success callback, nothing dispatched
// as a success.
TEST_F(NetworkCtrTest, BadAnswersAreFailedRequests) {
    // The same server under another host name. A redirect that was followed would therefore be
    // counted here, which gives the zero checked at the end its meaning.
    std::string otherHost = "http://localhost:" + std::to_string(server.port) + "/elsewhere";
    server.SetHandler([otherHost](const httplib::Request& req, httplib::Response& res) {
        std::string p = req.path;
        if (p.find("NotJson") != std::string::npos) res.set_content("<html>busy</html>", "text/html");
        else if (p.find("Shape") != std::string::npos) res.set_content("[1,2,3]", "application/json");
        else if (p.find("ValueObject") != std::string::npos)
            res.set_content(R"({"success":true,"value":{"a":1}})", "application/json");
        else if (p.find("Big") != std::string::npos) res.set_content(std::string(10 * 1024 * 1024, ' '), "text/plain");
        else if (p.find("Truncated") != std::string::npos)
            res.set_content_provider(4000, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
                // The reply announces 4000 bytes, but the first call writes 13 and the next one,
                // at offset 13, gives up. The client is left with a body cut short.
                if (offset > 0) return false;
                sink.write(R"({"success":tr)", 13);
                return true;
            });
        else if (p.find("Away") != std::string::npos) res.set_redirect(otherHost);
        else res.set_content(kOk, "application/json");
    });
    Settings s;
    s.backendUrl = server.Base();  // no reachability site: the check answers at once
    Use(s);
    struct Case {
        const char* file;
        const char* expected;
        // Part of the expected warning. "artial" omits the first letter so that it matches in
        // either case.
        const char* line;
    };
    // A body that arrives whole but has the wrong shape is a parse failure; a transfer that is
    // cut, refused or too large is a network error. The latter is not SELF_SERVER_ERROR because no
    // reachability site is set to show that the network works.
    const Case cases[] = {
        {"NotJson.php", "DATA_PARSE_FAILED", "is not a response packet"},
        {"Shape.php", "DATA_PARSE_FAILED", "is not a response packet"},
        {"ValueObject.php", "DATA_PARSE_FAILED", "is not a response packet"},
        {"Big.php", "NETWORK_ERROR", "larger than"},
        {"Truncated.php", "NETWORK_ERROR", "artial"},
        {"Away.php", "NETWORK_ERROR", "redirect to another host refused"},
    };
    for (const Case& c : cases) {
        eng::Log::StartCapture();
        // Three cases expect the same line, so a warning kept from an earlier one could satisfy
        // the check for a later one.
        eng::Log::ClearCapture();
        failDispatch.clear();
        onSuccess = onFail = successDispatch = 0;
        Send(c.file, ServerAPI::Type::GlobalDataGet);
        RunUntil([&] { return !failDispatch.empty(); });
        EXPECT_EQ(failDispatch, std::vector<std::string>{c.expected}) << c.file;
        EXPECT_EQ(onSuccess, 0) << c.file;
        EXPECT_EQ(successDispatch, 0) << c.file;
        EXPECT_TRUE(eng::Log::Contains(c.line, eng::Log::Level::Warning)) << c.file;
        // a parse failure calls neither callback; a transfer failure its failure callback
        EXPECT_EQ(onFail, std::string(c.expected) == "DATA_PARSE_FAILED" ? 0 : 1) << c.file;
        net->failedRequests.clear();
        eng::Log::StopCapture();
    }
    EXPECT_EQ(server.Count("/elsewhere"), 0u);
}

TEST_F(NetworkCtrTest, SecretsAreMaskedInEveryLogLine) {
    KSConfig::releaseType = KSConfig::ReleaseType::Dev;
    // The flag is shared by the whole process, so its old value is kept and put back at the end.
    bool debug = eng::Log::debugEnabled;
    eng::Log::debugEnabled = true;
    // The session sits in JSON inside a string, so its quotes reach the raw log as \" and the
    // masking has to recognise that form too.
    server.SetHandler([](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"success":true,"value":"{\"sessionId\":\"SESSSECRET\",\"gold\":1}","seq":[]})",
                        "application/json");
    });
    eng::Log::StartCapture();
    net->SetAuth("AUTHSECRET", PlayerData::IDType::DeviceID);
    net->SetSessionID("SESSSECRET");
    Send("PlayerDataGet.php", ServerAPI::Type::PlayerDataGet);
    Send("PlayerDataSet.php", ServerAPI::Type::PlayerDataSync, "d=QUJD&k=X", NetworkCtr::RequestType::POST);
    RunUntil([&] { return onSuccess >= 2; });
    EXPECT_EQ(onSuccess, 2);
    // These four checks show that the lines were really written. Without them the search for
    // secrets below would also pass on an empty log.
    EXPECT_TRUE(eng::Log::Contains("GET REQUEST"));
    EXPECT_TRUE(eng::Log::Contains("POST REQUEST"));
    EXPECT_TRUE(eng::Log::Contains("sess=***"));
    EXPECT_TRUE(eng::Log::Contains("RAW RESPONSE"));
    for (const auto& e : eng::Log::Captured()) {
        EXPECT_EQ(e.text.find("SESSSECRET"), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find("AUTHSECRET"), std::string::npos) << e.text;
    }
    eng::Log::StopCapture();
    eng::Log::debugEnabled = debug;
    // An empty sess stays empty, since there is nothing to hide. Spaces around the colon are
    // accepted, and the escaped quote in S\"Q does not end the value, so no tail of it is left
    // behind.
    EXPECT_EQ(NetworkCtr::MaskSecrets(R"(x?auth=A&sess=&gCode=0 {"sessionId" : "S\"Q"})"),
              R"(x?auth=***&sess=&gCode=0 {"sessionId" : "***"})");
}

TEST_F(NetworkCtrTest, AssetPackageIsSavedUnderAHashOfItsAddress) {
    // The port in the name keeps test runs going on at the same time from sharing a folder.
    std::string folder = (std::filesystem::temp_directory_path() / ("ludo-bundles-" + std::to_string(server.port))).string();
    NetworkCtr::SetAssetCacheFolder(folder);
    server.SetHandler([](const httplib::Request& req, httplib::Response& res) {
        if (req.path == "/pkg/../../etc/a.bundle" || req.path.find("a.bundle") != std::string::npos)
            res.set_content(std::string("PK\0\1", 4), "application/octet-stream");
        else res.status = 404;
    });
    std::string url = server.Base() + "/pkg/a.bundle";
    std::string path, bytes;
    int calls = 0;
    net->GetAssetBundle(url, [&](const std::string& p, const std::string& b) {
        path = p;
        bytes = b;
        ++calls;
    });
    net->GetAssetBundle(server.Base() + "/pkg/missing.bundle", [&](const std::string&, const std::string&) { ++calls; });
    // A fixed wait, because the missing package gives no event to wait for: its 404 must leave the
    // callback uncalled, so calls stays at 1.
    Settle(1);
    EXPECT_EQ(calls, 1);
    // The length is given because a string built from the bare literal would stop at the zero
    // byte, after "PK".
    EXPECT_EQ(bytes, std::string("PK\0\1", 4));
    EXPECT_EQ(path, folder + "/" + Encodings::EncodeMD5(url) + ".bundle");
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove_all(folder);
}
