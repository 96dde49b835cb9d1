// ludo-server on a loopback port, driven by the game's own transport (NetworkCtr with the
// endpoint parameters ServerAPI builds) and, for what the game never sends, by an HTTP client.
// Every case runs on both stores: SQLite in a temporary folder, and PostgreSQL in a database of
// its own on the server LUDO_TEST_POSTGRES names (a connection string; scripts/test starts a
// private one), skipped when that is unset.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "backend/Encodings.h"
#include "backend/GameAppState.h"
#include "backend/KSConfig.h"
#include "backend/NetworkCtr.h"
#include "backend/ServerAPI.h"
#include "backend/Settings.h"
#include "engine/app/TestDriver.h"
#include "engine/core/Log.h"
#include "engine/platform/Http.h"
#include "engine/platform/Json.h"
#include "profile/PlayerData.h"
#include "profile/ProfileDate.h"
#include "server/ApiServer.h"
#include "tests/server/TestDatabase.h"

namespace {

namespace fs = std::filesystem;
using Type = ServerAPI::Type;
using RT = NetworkCtr::RequestType;

// The test parameter names the store. SetUp starts a server on it, points the game's settings at
// that server and installs handlers that copy each answer into last. The helpers build on this:
// Send waits for last, Login, Upload and Download go through Send, and the raw HTTP cases use the
// server's port directly.
class ApiServerTest : public ::testing::TestWithParam<std::string> {
protected:
    fs::path dataDir;
    std::unique_ptr<TestDatabase> database;  // this case's own, on PostgreSQL
    std::unique_ptr<ApiServer> server;
    std::unique_ptr<ApiServer> other;  // a second process on the same store, when a case starts one
    std::unique_ptr<eng::TestDriver> app;
    NetworkCtr* net = nullptr;
    // Null means that no answer has arrived since Send cleared it. Both the success and the
    // failure handler fill it.
    std::shared_ptr<ResponsePacket> last;

    void SetUp() override {
        // The name of a parameterised test ends in a slash and the parameter, as in
        // "TwoServersShareTheirStore/SQLite". Left in, the slash would turn the folder name into a
        // nested path.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test runs at the same time apart, and removing the folder first
        // clears what an interrupted run with the same id may have left.
        dataDir = fs::temp_directory_path() / ("ludo-server-test-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        ASSERT_TRUE(ServerOptions::Parse({}, options, error));
        // Port 0 lets the system pick a free port, so servers can run side by side. The real
        // number comes from Port() once the server has started.
        options.port = 0;
        options.dataDir = dataDir.string();
        // Small bounds, so that the oversize cases can exceed them with little data: 262144 bytes
        // for a body and 65536 for a profile.
        options.maxBodyBytes = 256 * 1024;
        options.maxProfileBytes = 64 * 1024;
        if (GetParam() == "PostgreSQL") {
            // Skipping leaves SetUp at once and the test body does not run, but TearDown still
            // does. It therefore has to cope with a server and an app that were never created.
            if (TestDatabase::Server().empty()) GTEST_SKIP() << "LUDO_TEST_POSTGRES names no PostgreSQL server";
            database = std::make_unique<TestDatabase>("ludo_test");
            options.database = database->Connection();
        }
        server = StartServer();
        ASSERT_NE(server, nullptr);

        app = std::make_unique<eng::TestDriver>();
        Settings s;
        s.backendUrl = Base();
        Settings::Set(s);
        net = NetworkCtr::Instance();
        ASSERT_NE(net, nullptr);
        // Both handlers do the same, so a refusal reaches last just like a success and a case can
        // check its code. They capture the fixture, which outlives the app.
        NetworkCtr::SetResponseHandlers([this](NetworkRequest& r) { last = std::make_shared<ResponsePacket>(r.response); },
                                        [this](NetworkRequest& r) { last = std::make_shared<ResponsePacket>(r.response); });
    }
    void TearDown() override {
        app.reset();  // the transport's connections first: a server waits on the ones still open
        server.reset();
        other.reset();
        // The folder and the database go last, after the servers that have the store open are
        // gone.
        fs::remove_all(dataDir);
        database.reset();
    }

    // StartServer reads these at the time of the call, so a case can change a member and start a
    // second server with it on the same store.
    ServerOptions options;
    // A server process on the case's store, serving on a port of its own.
    std::unique_ptr<ApiServer> StartServer() {
        auto s = std::make_unique<ApiServer>(options);
        // A failed start is recorded as a test failure and returns null, so callers have to check
        // the pointer before they use the server.
        if (!s->Start(error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        s->RunInBackground();
        return s;
    }
    // Changes just the address. The player's key and session stay in the transport, which lets a
    // case carry one session from server to server.
    void UseServer(const ApiServer& s) {
        Settings settings;
        settings.backendUrl = "http://127.0.0.1:" + std::to_string(s.Port()) + "/api";
        Settings::Set(settings);
    }

    std::string error;
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(server->Port()) + "/api"; }

    // Frames until pred holds (the transfer runs meanwhile); a bound on the loop, not a timing check.
    void RunUntil(const std::function<bool()>& pred) {
        // At most 1200 frames, and none if pred already holds. The pause of a millisecond applies
        // only while a transfer is in flight, to give it time without slowing down idle frames.
        for (int i = 0; i < 60 * 20 && !pred(); ++i) {
            app->Frame();
            if (eng::Http::Instance().InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // One call through the game's transport; its answer envelope.
    ResponsePacket Send(const std::string& file, Type type, const std::string& params = "", RT method = RT::GET) {
        // Cleared first, or the answer to an earlier call would end the wait at once. When nothing
        // arrives, the case gets an empty packet and a recorded failure instead of a null pointer.
        last.reset();
        net->SendAPIRequest(file, params, type, false, nullptr, nullptr, method);
        RunUntil([this] { return last != nullptr; });
        EXPECT_NE(last, nullptr) << file << " got no answer";
        return last ? *last : ResponsePacket{};
    }
    // Logs in as auth; the session it got ("" on failure) becomes the transport's.
    std::string Login(const std::string& auth, eng::Json::Value* payload = nullptr) {
        net->SetAuth(auth, PlayerData::IDType::DeviceID);
        // The login goes out without the session of an earlier player or login.
        net->SetSessionID("");
        const ResponsePacket r = Send("AuthenticateReq.php", Type::AuthenticateReq);
        eng::Json::Value j;
        // The order matters: each check makes the next one valid, ending with the member that is
        // read below. On failure payload keeps its old content and the transport is left without a
        // session.
        if (!r.success || !eng::Json::Parse(r.value, j) || !j.is_object() || !j.contains("sessionId")) return "";
        if (payload) *payload = j;
        const std::string session = j["sessionId"].get<std::string>();
        net->SetSessionID(session);
        return session;
    }
    static std::string ProfileJson(const std::string& name, int32_t gold) {
        PlayerData p;
        p.PlayerNameSet(name);
        p.gold = gold;
        return eng::Json::Dump(p);
    }
    ResponsePacket Upload(const std::string& params) {
        return Send("PlayerDataSet.php", Type::PlayerDataSync, params, RT::POST);
    }
    // These are EXPECT checks because an ASSERT cannot be used in a function that returns a value.
    // A failed download therefore still returns a profile, which is why the cases compare with
    // values of gold that a default profile does not have.
    PlayerData Download() {
        const ResponsePacket r = Send("PlayerDataGet.php", Type::PlayerDataGet);
        EXPECT_TRUE(r.success) << r.value;
        PlayerData p;
        EXPECT_TRUE(eng::Json::PopulateFromText(r.value, p, &error)) << error;
        return p;
    }
    // A call the game never makes, straight over HTTP.
    static ResponsePacket Decode(const httplib::Result& res) {
        ResponsePacket p;
        EXPECT_TRUE(res) << "no answer";
        if (res) {
            EXPECT_TRUE(ResponsePacket::Parse(res->body, p)) << res->body;
        }
        return p;
    }
};

}  // namespace

TEST_P(ApiServerTest, NewPlayerUploadsAndIsKnownAtTheNextLogin) {
    eng::Json::Value first;
    const std::string session1 = Login("DEV-A", &first);
    ASSERT_FALSE(session1.empty());
    // Only the session and the new-player flag: the game keeps and uploads its local profile.
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(first["isNewPlayer"], true);

    ResponsePacket up = Upload(ServerAPI::PlayerDataSetParams(ProfileJson("Asha", 1234)));
    EXPECT_TRUE(up.success) << up.value;
    PlayerData got = Download();
    EXPECT_EQ(got.PlayerNameGet(), "Asha");
    EXPECT_EQ(got.gold, 1234);
    // The downloaded profile carries the session of the login that fetched it.
    EXPECT_EQ(got.sessionId.value_or(""), session1);

    eng::Json::Value second;
    const std::string session2 = Login("DEV-A", &second);
    ASSERT_FALSE(session2.empty());
    EXPECT_NE(session2, session1);
    EXPECT_FALSE(second.contains("isNewPlayer"));
    PlayerData again;
    // For a known player the login answer is the stored profile itself with the session added, so
    // it fills a PlayerData directly.
    ASSERT_TRUE(eng::Json::Populate(second, again));
    EXPECT_EQ(again.PlayerNameGet(), "Asha");
    EXPECT_EQ(again.gold, 1234);

    // A second upload replaces the first.
    EXPECT_TRUE(Upload(ServerAPI::PlayerDataSetParams(ProfileJson("Asha", 99))).success);
    EXPECT_EQ(Download().gold, 99);
}

TEST_P(ApiServerTest, EachLoginReplacesTheSession) {
    const std::string old = Login("DEV-B");
    ASSERT_TRUE(Upload(ServerAPI::PlayerDataSetParams(ProfileJson("Bo", 5))).success);
    const std::string fresh = Login("DEV-B");
    ASSERT_FALSE(fresh.empty());
    // Login left the newer session in the transport, so the older one has to be put back to try
    // it.
    net->SetSessionID(old);
    for (auto [file, type] : {std::pair{"PlayerDataGet.php", Type::PlayerDataGet},
                              std::pair{"GlobalDataGet.php", Type::GlobalDataGet},
                              std::pair{"GameStart.php", Type::GameStart}}) {
        // The same parameter goes to all three endpoints. The expected code is about the session
        // in each case, whatever else the endpoint would check.
        const ResponsePacket r = Send(file, type, "l=3");
        EXPECT_FALSE(r.success) << file;
        EXPECT_EQ(r.value, "INVALID_SESSION") << file;
    }
    net->SetSessionID(fresh);
    EXPECT_EQ(Download().gold, 5);
}

TEST_P(ApiServerTest, RefusedUploadsLeaveTheStoredProfile) {
    Login("DEV-C");
    ASSERT_TRUE(Upload(ServerAPI::PlayerDataSetParams(ProfileJson("Cy", 10))).success);
    const std::string good = ServerAPI::PlayerDataSetParams(ProfileJson("Cy", 777));
    // The parameters have the form "d=...&k=...". For "d=QUJD&k=..." the search finds position 6,
    // and 6 minus the 2 characters of "d=" gives the length 4, so d is "QUJD".
    const std::string d = good.substr(2, good.find("&k=") - 2);
    const std::string wrongTypes = Encodings::EncodeBase64(R"({"gold":"lots"})");
    const std::string otherPlayer = [] {
        PlayerData p;
        p.SetID("SOMEONE-ELSE", PlayerData::IDType::DeviceID);
        return Encodings::EncodeBase64(eng::Json::Dump(p));
    }();
    // The digest k is taken over the Base64 text in d, not over the JSON. Apart from the first two
    // rows, the digests match their d, so those refusals must come from the content.
    struct Case {
        const char* what;
        std::string params;
        const char* code;
    };
    const Case cases[] = {
        {"k of the JSON instead of d", "d=" + d + "&k=" + Encodings::EncodeMD5(ProfileJson("Cy", 777)), "AUTHENTICATION_MISMATCH"},
        {"no k", "d=" + d, "DATA_PARSE_FAILED"},
        {"d not Base64", "d=%%%%&k=" + Encodings::EncodeMD5("%%%%"), "DATA_PARSE_FAILED"},
        {"d not JSON", "d=" + Encodings::EncodeBase64("not json") + "&k=" + Encodings::EncodeMD5(Encodings::EncodeBase64("not json")), "DATA_PARSE_FAILED"},
        {"a member of the wrong type", "d=" + wrongTypes + "&k=" + Encodings::EncodeMD5(wrongTypes), "DATA_PARSE_FAILED"},
        {"another player's profile", "d=" + otherPlayer + "&k=" + Encodings::EncodeMD5(otherPlayer), "AUTHENTICATION_MISMATCH"},
    };
    for (const Case& c : cases) {
        const ResponsePacket r = Upload(c.params);
        EXPECT_FALSE(r.success) << c.what;
        EXPECT_EQ(r.value, c.code) << c.what;
    }
    // Still 10: the 777 of the rows built from the good upload was never stored.
    EXPECT_EQ(Download().gold, 10);
}

TEST_P(ApiServerTest, BasicParametersNameAKnownPlayer) {
    Login("DEV-D");
    struct Case {
        std::string auth;
        PlayerData::IDType type;
        const char* code;
    };
    // The type is part of a player's identity: DEV-D exists as a device id, so the same text as an
    // FBID names nobody. A key that is empty or 300 characters long is refused as a key, before
    // the question of whether it is known.
    const Case cases[] = {
        {"", PlayerData::IDType::DeviceID, "INVALID_AUTH"},
        {std::string(300, 'x'), PlayerData::IDType::DeviceID, "INVALID_AUTH"},
        {"DEV-D", PlayerData::IDType::None, "INVALID_PLAYER"},
        {"DEV-D", PlayerData::IDType::FBID, "PLAYER_NOT_FOUND"},
        {"NOBODY", PlayerData::IDType::DeviceID, "PLAYER_NOT_FOUND"},
    };
    const std::string session = net->sessionId;
    for (const Case& c : cases) {
        net->SetAuth(c.auth, c.type);
        // The valid session is set again in each row, so the key and its type are what differ
        // between the calls.
        net->SetSessionID(session);
        const ResponsePacket r = Send("PlayerDataGet.php", Type::PlayerDataGet);
        EXPECT_FALSE(r.success) << c.auth.substr(0, 10);
        EXPECT_EQ(r.value, c.code) << c.auth.substr(0, 10);
    }
}

TEST_P(ApiServerTest, SqlTextInParametersIsStoredAsText) {
    const std::string evil = "x'); DROP TABLE players; --";
    eng::Json::Value first;
    ASSERT_FALSE(Login(evil, &first).empty());
    EXPECT_EQ(first["isNewPlayer"], true);
    ASSERT_TRUE(Upload(ServerAPI::PlayerDataSetParams(ProfileJson("' OR '1'='1", 3))).success);
    // The 1 is the stored number for the DeviceID type that Login uses, the same as type=1 in the
    // raw requests.
    auto found = server->GetStore().FindPlayer(evil, 1);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->auth, evil);
    // Had the quote ended the SQL text early, a player named just "x" would have been stored.
    EXPECT_FALSE(server->GetStore().FindPlayer("x", 1).has_value());
    EXPECT_EQ(Download().PlayerNameGet(), "' OR '1'='1");
    eng::Json::Value second;
    Login(evil, &second);
    EXPECT_FALSE(second.contains("isNewPlayer"));
    // One row shows that the table still exists and that the second login found the player instead
    // of adding another.
    EXPECT_EQ(server->GetStore().Count("players"), 1);
}

TEST_P(ApiServerTest, ContentAndStatusAreServed) {
    // Sent before any login, so the status has to be served without a session.
    ResponsePacket status = Send("GameAppStatus.php", Type::GameAppStatus);
    ASSERT_TRUE(status.success) << status.value;
    GameAppState state;
    EXPECT_TRUE(GameAppState::FromText(status.value, state));
    EXPECT_NE(state.ForSystem(KSConfig::TargetOS::Android), nullptr);

    Login("DEV-E");
    ResponsePacket stage = Send("StageDataGet.php", Type::StageDataGet, "sgid=0&sid=0");
    ASSERT_TRUE(stage.success) << stage.value;
    eng::Json::Value fromServer, onDisk;
    ASSERT_TRUE(eng::Json::Parse(stage.value, fromServer));
    std::ifstream in(server->Options().contentDir + "/Stages/0_0.json");
    onDisk = eng::Json::Value::parse(in);
    // Parsed values are compared, not text, so a difference in spacing or member order does not
    // matter.
    EXPECT_EQ(fromServer, onDisk);
    // A well-formed number without a stage gives STAGE_NOT_FOUND, while "../0" is no number at all
    // and gives INVALID_DATA. The distinction matters because the ids match parts of file names
    // such as Stages/0_0.json.
    EXPECT_EQ(Send("StageDataGet.php", Type::StageDataGet, "sgid=0&sid=999").value, "STAGE_NOT_FOUND");
    EXPECT_EQ(Send("StageDataGet.php", Type::StageDataGet, "sgid=../0&sid=0").value, "INVALID_DATA");
    ResponsePacket groups = Send("StageGroupDataGet.php", Type::StageGroupDataGet, "sgid=0");
    ASSERT_TRUE(groups.success);
    ASSERT_TRUE(eng::Json::Parse(groups.value, fromServer));
    EXPECT_TRUE(fromServer.is_array());
    for (auto [file, type] : {std::pair{"GlobalDataGet.php", Type::GlobalDataGet},
                              std::pair{"NarrationDataGet.php", Type::NarrationDataGet}}) {
        ResponsePacket r = Send(file, type);
        EXPECT_TRUE(r.success && eng::Json::Parse(r.value, fromServer) && fromServer.is_object()) << file;
    }
}

TEST_P(ApiServerTest, RecordingEndpointsStoreTheCallAndKeepTheProfile) {
    Login("DEV-F");
    ASSERT_TRUE(Upload(ServerAPI::PlayerDataSetParams(ProfileJson("Fay", 40))).success);
    EXPECT_TRUE(Send("GameStart.php", Type::GameStart, "l=4").success);
    EXPECT_TRUE(Send("DailyRewardClaim.php", Type::DailyRewardClaim, "d=True").success);
    EXPECT_TRUE(Send("RecordFeedback.php", Type::PlayerFeedback, "r=2&m=" + Encodings::EncodeBase64("too hard")).success);
    // The two calls are GameStart and DailyRewardClaim. Feedback is counted in a table of its own,
    // and neither the login nor the upload counts as a call.
    EXPECT_EQ(server->GetStore().Count("calls"), 2);
    EXPECT_EQ(server->GetStore().Count("feedback"), 1);
    EXPECT_EQ(Download().gold, 40);

    // The event log needs no session: the fire-and-forget request of the analytics channel.
    net->SetSessionID("");
    ServerAPI::EventLogger("LUDO_START", "bot", "", 3, 0);
    // No answer is awaited here, so the wait is on the row itself appearing in the store.
    RunUntil([&] { return server->GetStore().Count("events") == 1; });
    EXPECT_EQ(server->GetStore().Count("events"), 1);
}

// The recording endpoints answer what the game's rules say, from the stored profile.
TEST_P(ApiServerTest, RecordingEndpointsAnswerFromTheStoredProfile) {
    Login("DEV-R");
    PlayerData p;
    p.PlayerNameSet("Rue");
    p.loginBonusClaimID = 4;
    p.dtLoginBonusClaimedStr = ProfileDate::ToText(ProfileDate::TodayMidnightPlusDays(-1));  // today's is waiting
    p.matchesToBonusGame = 1;
    p.rouletteRewardIndexID = 5;
    // This makes lootbox id 2 hold two boxes and leaves id 1 with none, which the LootboxOpen rows
    // below expect.
    p.CurrencyAdd(Collectable::Type::LOOTBOX_MEDIUM, 2);
    // Challenge 0 is complete and unclaimed, so it can be claimed. Challenge 1 is complete but
    // already claimed, and index 2 lies past the end of the list.
    p.challengeProgressDaily.resize(2);
    p.challengeProgressDaily[0].isComplete = true;
    p.challengeProgressDaily[1].isComplete = true;
    p.challengeProgressDaily[1].isClaimed = true;
    const std::string uploaded = eng::Json::Dump(p);
    ASSERT_TRUE(Upload(ServerAPI::PlayerDataSetParams(uploaded)).success);
    // Read back from the store instead of using the uploaded text, because the server may store it
    // in another form. The last check compares with this.
    const std::string stored = server->GetStore().FindPlayer("DEV-R", 1)->profile;

    struct Case {
        const char* file;
        Type type;
        std::string params;
        const char* field;  // a member of the answer, or the refusal's code when expect is empty
        std::string expect;
    };
    // The expected texts are JSON dumps, so numbers and booleans stand without quotes. The refused
    // rows cover a flag other than True or False, ids outside their range, a missing lid, a
    // negative level, and stats whose score is a text.
    const Case cases[] = {
        {"DailyRewardClaim.php", Type::DailyRewardClaim, "d=True", "claimId", "4"},
        {"DailyRewardClaim.php", Type::DailyRewardClaim, "d=yes", "INVALID_DATA", ""},
        {"LootboxOpen.php", Type::LootboxOpen, "id=2", "count", "2"},
        {"LootboxOpen.php", Type::LootboxOpen, "id=1", "count", "0"},
        {"LootboxOpen.php", Type::LootboxOpen, "id=4", "INVALID_DATA", ""},
        {"MiniGameDataGet.php", Type::MiniGameDataGet, "", "matchesToBonusGame", "1"},
        {"MiniGameRewardClaim.php", Type::MiniGameRewardClaim, "", "rouletteRewardIndexID", "5"},
        {"PurchaseBuilding.php", Type::PurchaseBuilding, "bid=3&lid=1", "bid", "3"},
        {"PurchaseBuilding.php", Type::PurchaseBuilding, "bid=3", "INVALID_DATA", ""},
        {"GameStart.php", Type::GameStart, "l=-1", "INVALID_DATA", ""},
        {"GameEnd.php", Type::GameEnd, R"(stats={"score":12,"turn":30}&s=2&w=True)", "won", "true"},
        {"GameEnd.php", Type::GameEnd, R"(stats={"score":"high"}&s=2&w=True)", "INVALID_DATA", ""},
        {"GameEnd.php", Type::GameEnd, R"(stats={}&s=9&w=True)", "INVALID_DATA", ""},
        {"ChallengeRewardClaim.php", Type::ChallengeRewardClaim, "cid=0&clist=d", "claimable", "true"},
        {"ChallengeRewardClaim.php", Type::ChallengeRewardClaim, "cid=1&clist=d", "claimable", "false"},
        {"ChallengeRewardClaim.php", Type::ChallengeRewardClaim, "cid=2&clist=d", "INVALID_DATA", ""},
    };
    int accepted = 0;
    for (const Case& c : cases) {
        const ResponsePacket r = Send(c.file, c.type, c.params);
        const std::string what = std::string(c.file) + "?" + c.params;
        if (c.expect.empty()) {
            EXPECT_FALSE(r.success) << what;
            EXPECT_EQ(r.value, c.field) << what;
            continue;
        }
        ++accepted;
        eng::Json::Value j;
        ASSERT_TRUE(r.success && eng::Json::Parse(r.value, j)) << what << ": " << r.value;
        // A member that is absent dumps as "null", so the row fails with the whole answer shown
        // instead of throwing.
        EXPECT_EQ(j.value(c.field, eng::Json::Value()).dump(), c.expect) << what << ": " << r.value;
    }
    const ResponsePacket update = Send("ChallengeUpdate.php", Type::ChallengeUpdate);
    eng::Json::Value j;
    ASSERT_TRUE(update.success && eng::Json::Parse(update.value, j)) << update.value;
    EXPECT_EQ(j["challenges"].size(), 2u);
    // Refused calls are not recorded, and no answer changed what the upload stored.
    EXPECT_EQ(server->GetStore().Count("calls"), accepted + 1);
    EXPECT_EQ(server->GetStore().FindPlayer("DEV-R", 1)->profile, stored);
}

TEST_P(ApiServerTest, OversizedAndMalformedRequestsAreRefused) {
    const std::string session = Login("DEV-G");
    httplib::Client client("127.0.0.1", server->Port());
    const std::string path = "/api/0.0.1/PlayerDataSet.php";
    // Posts an upload as multipart fields without the game's transport. The extra fields serve
    // just to raise the field count.
    auto post = [&](const std::string& d, const std::string& k, int extraFields = 0) {
        httplib::MultipartFormDataItems items{{"auth", "DEV-G", "", ""}, {"type", "1", "", ""},
                                              {"sess", session, "", ""},  {"d", d, "", ""},
                                              {"k", k, "", ""}};
        for (int i = 0; i < extraFields; ++i) items.push_back({"x" + std::to_string(i), "1", "", ""});
        return client.Post(path.c_str(), items);
    };
    // 61440 bytes become 81920 characters of Base64, over the profile bound of 65536 but under the
    // body bound of 262144, so this case reaches the profile check.
    const std::string big = Encodings::EncodeBase64(std::string(60 * 1024, 'a'));  // 80 KB of Base64
    // 307200 bytes are over the body bound on their own, before the other fields are added.
    const std::string huge(300 * 1024, 'a');
    struct Case {
        const char* what;
        httplib::Result res;
        int status;
    };
    // The requests are sent while this array is being filled. The third one is tiny, and its 45
    // fields are the only thing to refuse.
    Case cases[] = {
        {"profile over its bound", post(big, Encodings::EncodeMD5(big)), 413},
        {"body over its bound", post(huge, Encodings::EncodeMD5(huge)), 413},
        {"too many fields", post("e30=", Encodings::EncodeMD5("e30="), 40), 413},
    };
    for (Case& c : cases) {
        // The server has to answer an oversized request with a readable envelope, not simply drop
        // the connection.
        ASSERT_TRUE(c.res) << c.what;
        EXPECT_EQ(c.res->status, c.status) << c.what;
        ResponsePacket p = Decode(c.res);
        EXPECT_FALSE(p.success) << c.what;
        EXPECT_EQ(p.value, "REQUEST_TOO_LARGE") << c.what;
    }
    // An unknown file, a path with a dot-dot segment, and a known file under another base path all
    // get the same answer.
    for (const char* unknown : {"/api/0.0.1/Nothing.php", "/api/0.0.1/../GameAppStatus.php", "/other/0.0.1/GameAppStatus.php"}) {
        auto res = client.Get(unknown);
        ASSERT_TRUE(res) << unknown;
        EXPECT_EQ(res->status, 404) << unknown;
        EXPECT_EQ(Decode(res).value, "UNKNOWN_ENDPOINT") << unknown;
    }
}

TEST_P(ApiServerTest, AnalyticsBatchesAreStored) {
    httplib::Client client("127.0.0.1", server->Port());
    // A batch is sent with neither a player nor a session.
    auto post = [&](const std::string& events) {
        return client.Post("/api/collect", httplib::MultipartFormDataItems{{"events", events, "", ""}});
    };
    auto ok = post(R"([{"seq":1,"event":"a","params":{}},{"seq":2,"event":"b","params":{"k":"v"}}])");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_TRUE(Decode(ok).success);
    EXPECT_EQ(server->GetStore().Count("analytics"), 2);
    // The last batch starts with a valid event and then has a 3. The count staying at 2 afterwards
    // shows that a batch is stored whole or not at all.
    for (const char* bad : {"not json", R"({"event":"a"})", R"([{"event":"a"}, 3])"}) {
        auto res = post(bad);
        ASSERT_TRUE(res) << bad;
        EXPECT_EQ(res->status, 400) << bad;
    }
    EXPECT_EQ(server->GetStore().Count("analytics"), 2);
}

// The operator edits the status file while the server runs; an unreadable one is a server error.
TEST_P(ApiServerTest, StatusFollowsTheOperatorsFile) {
    const fs::path statusFile = dataDir / "status.json";
    // Only a server started after this change uses the file, so the case talks to the second
    // server and not to the one from SetUp.
    options.statusFile = statusFile.string();
    other = StartServer();
    ASSERT_NE(other, nullptr);
    UseServer(*other);
    auto write = [&](const std::string& text) { std::ofstream(statusFile, std::ios::trunc) << text; };
    // The server is already running when the file first appears, and each rewrite below has to
    // show in the very next answer without a restart.
    write(R"({"Android":{"UpdateHard":"1.0.0","UpdateSoft":"1.2.0","Maintenance":false},"minAI":40})");
    GameAppState state;
    ResponsePacket r = Send("GameAppStatus.php", Type::GameAppStatus);
    ASSERT_TRUE(r.success) << r.value;
    ASSERT_TRUE(GameAppState::FromText(r.value, state));
    ASSERT_NE(state.ForSystem(KSConfig::TargetOS::Android), nullptr);
    EXPECT_EQ(state.ForSystem(KSConfig::TargetOS::Android)->UpdateSoft, "1.2.0");
    EXPECT_EQ(state.minAI, 40);
    write(R"({"Android":{"UpdateHard":"2.0.0","UpdateSoft":"2.0.0","Maintenance":true}})");
    r = Send("GameAppStatus.php", Type::GameAppStatus);
    ASSERT_TRUE(GameAppState::FromText(r.value, state));
    EXPECT_TRUE(state.ForSystem(KSConfig::TargetOS::Android)->Maintenance);
    EXPECT_EQ(state.ForSystem(KSConfig::TargetOS::Android)->UpdateHard, "2.0.0");
    // One text is cut off and the other is valid JSON of the wrong kind. Neither may be covered up
    // by the last good status.
    for (const char* broken : {"{\"Android\":", "[1,2]"}) {
        write(broken);
        r = Send("GameAppStatus.php", Type::GameAppStatus);
        EXPECT_FALSE(r.success) << broken;
        EXPECT_EQ(r.value, "SELF_SERVER_ERROR") << broken;
    }
}

// The log says what was called and how it ended, never the session or the player's key.
TEST_P(ApiServerTest, TheLogNeverHoldsSessionsOrAuthKeys) {
    httplib::Client client("127.0.0.1", server->Port());
    // Starts before the login, so the lines written when the session is issued are searched too.
    // The server runs inside this process, which is why its log can be captured here.
    eng::Log::StartCapture();
    const auto login = Decode(client.Get("/api/0.0.1/AuthenticateReq.php?auth=SECRET-KEY-42&type=1&sess=&gCode=0"));
    ASSERT_TRUE(login.success);
    eng::Json::Value j;
    ASSERT_TRUE(eng::Json::Parse(login.value, j));
    const std::string session = j["sessionId"].get<std::string>();
    Decode(client.Get(("/api/0.0.1/PlayerDataGet.php?auth=SECRET-KEY-42&type=1&sess=" + session).c_str()));
    // A session that is wrong must stay out of the log as well, and this refusal produces the line
    // that sawCalls looks for.
    Decode(client.Get("/api/0.0.1/PlayerDataGet.php?auth=SECRET-KEY-42&type=1&sess=WRONG-SESSION-77"));
    eng::Log::StopCapture();
    bool sawCalls = false;
    for (const auto& e : eng::Log::Captured()) {
        EXPECT_EQ(e.text.find(session), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find("SECRET-KEY-42"), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find("WRONG-SESSION-77"), std::string::npos) << e.text;
        sawCalls = sawCalls || e.text.find("PlayerDataGet.php refused: INVALID_SESSION") != std::string::npos;
    }
    // Without this the case would also pass on an empty log.
    EXPECT_TRUE(sawCalls);
}

// An upload cut off mid-body (a client killed while sending) and multipart bodies that do not
// parse leave the stored profile as it was.
TEST_P(ApiServerTest, CutAndMalformedUploadsLeaveTheProfile) {
    const std::string session = Login("DEV-K");
    ASSERT_TRUE(Upload(ServerAPI::PlayerDataSetParams(ProfileJson("Kai", 61))).success);
    // Gold 62 instead of the stored 61, so a damaged upload that was taken by mistake would show
    // in the download.
    const std::string params = ServerAPI::PlayerDataSetParams(ProfileJson("Kai", 62));
    // Splits "d=...&k=..." by position: d lies between its 2-character prefix and "&k=", and k is
    // all that follows those 3 characters.
    const std::string d = params.substr(2, params.find("&k=") - 2);
    const std::string k = params.substr(params.find("&k=") + 3);
    auto part = [](const std::string& name, const std::string& value) {
        return "--b0undary\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    const std::string whole = part("auth", "DEV-K") + part("type", "1") + part("sess", session) + part("d", d) +
                              part("k", k) + "--b0undary--\r\n";
    // Raw requests: the head says the whole body, then only what is given goes out.
    auto sendRaw = [&](const std::string& body, size_t declared) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(server->Port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        const std::string head = "POST /api/0.0.1/PlayerDataSet.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "Content-Type: multipart/form-data; boundary=b0undary\r\nContent-Length: " +
                                 std::to_string(declared) + "\r\nConnection: close\r\n\r\n";
        const std::string out = head + body;
        // With MSG_NOSIGNAL a connection that the server has already closed gives an error here
        // instead of a signal that would end the test process.
        ASSERT_EQ(::send(fd, out.data(), out.size(), MSG_NOSIGNAL), static_cast<ssize_t>(out.size()));
        ::shutdown(fd, SHUT_WR);
        char buf[4096];
        // Reads until the connection ends, so the server has finished with the request before the
        // caller downloads the profile.
        while (::recv(fd, buf, sizeof buf, 0) > 0) {
        }
        ::close(fd);
    };
    // The k part has neither a Content-Disposition line nor the blank line that ends a part's
    // head, so its value belongs to no named field.
    const std::string noPartHead = part("auth", "DEV-K") + part("type", "1") + part("sess", session) + part("d", d) +
                                   "--b0undary\r\nk=" + k + "\r\n--b0undary--\r\n";
    // Cut inside the digest and passed on as if whole: the body still parses, the digest refuses it.
    const std::string cutInK = whole.substr(0, whole.find(k) + k.size() / 2);
    const std::pair<const char*, std::pair<std::string, size_t>> cases[] = {
        {"fewer bytes than the head said", {whole.substr(0, whole.size() / 2), whole.size()}},
        {"a part without its head", {noPartHead, noPartHead.size()}},
        {"cut inside the digest", {cutInK, cutInK.size()}},
    };
    for (const auto& [what, body] : cases) {
        // The profile is checked after each case, so the case that changed it is named.
        sendRaw(body.first, body.second);
        EXPECT_EQ(Download().gold, 61) << what;
    }
    // The same body whole is taken: the raw sender itself is sound.
    sendRaw(whole, whole.size());
    EXPECT_EQ(Download().gold, 62);
}

// Players keep their connection open between calls (keep-alive), and the server gives each open
// one a worker while it idles. With more players between two calls than the machine has cores,
// the next player's call is still answered at once: no held connection had to time out for it,
// so each of them still carries a second call.
TEST_P(ApiServerTest, IdleKeepAliveConnectionsDoNotHoldBackTheNextCall) {
    constexpr int kHeld = 100;
    // There is no Connection header, and HTTP/1.1 keeps a connection open by default.
    const std::string request = "GET /api/0.0.1/GameAppStatus.php?auth=DEV-L&type=1&sess=&gCode=0 HTTP/1.1\r\n"
                                "Host: 127.0.0.1\r\n\r\n";
    // One call on the connection; false when the server closed it instead of answering.
    auto call = [&](int fd) {
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return false;
        std::string got;
        char buf[4096];
        for (;;) {
            // The answer is complete when the head, its 4-byte end and the announced body are all
            // there. With the head ending at 120 and a length of 50, that takes 174 bytes. Reading
            // all of it matters, because leftover bytes would be taken for the start of the second
            // call's answer. The 16 skipped below is the length of "Content-Length: ".
            const size_t head = got.find("\r\n\r\n");
            const size_t length = got.find("Content-Length: ");
            if (head != std::string::npos && length < head &&
                got.size() >= head + 4 + std::stoul(got.substr(length + 16)))
                return got.rfind("HTTP/1.1 200", 0) == 0;
            // Zero means that the server closed the connection and a negative value an error or
            // the 30-second bound. Either way the call has failed.
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            got.append(buf, static_cast<size_t>(n));
        }
    };
    std::vector<int> held;
    // Each connection makes its call while all the earlier ones stay open and idle, so the last is
    // answered with 99 others held.
    for (int i = 0; i < kHeld; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        held.push_back(fd);
        const timeval bound{30, 0};  // a stuck server fails the case instead of hanging it
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(server->Port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_TRUE(call(fd)) << "connection " << i;
    }
    // Starts once all 100 are open. A connection that the server dropped to free a worker would
    // fail here.
    for (int i = 0; i < kHeld; ++i) EXPECT_TRUE(call(held[static_cast<size_t>(i)])) << "second call on connection " << i;
    for (int fd : held) ::close(fd);
}

// Two server processes on one store: what one stored and the session one issued hold on the other.
TEST_P(ApiServerTest, TwoServersShareTheirStore) {
    // Built from the same options, so it opens the same folder or database, while port 0 gives it
    // a port of its own.
    other = StartServer();
    ASSERT_NE(other, nullptr);
    const std::string session = Login("DEV-H");
    ASSERT_FALSE(session.empty());
    ASSERT_TRUE(Upload(ServerAPI::PlayerDataSetParams(ProfileJson("Hal", 31))).success);
    // No new login: the session issued by the first server has to be accepted by the second.
    UseServer(*other);
    EXPECT_EQ(Download().gold, 31);
    ASSERT_TRUE(Upload(ServerAPI::PlayerDataSetParams(ProfileJson("Hal", 32))).success);
    UseServer(*server);
    EXPECT_EQ(Download().gold, 32);
    // A login through the other ends the session everywhere.
    UseServer(*other);
    const std::string fresh = Login("DEV-H");
    ASSERT_FALSE(fresh.empty());
    UseServer(*server);
    // The login has put the fresh session into the transport, so the ended one is set again and
    // tried on the server that first issued it.
    net->SetSessionID(session);
    EXPECT_EQ(Send("PlayerDataGet.php", Type::PlayerDataGet).value, "INVALID_SESSION");
}

// The parameter doubles as the name of the instance, so the two texts have to stay valid in test
// names. SetUp compares with "PostgreSQL" exactly, and any other value runs on the default store.
INSTANTIATE_TEST_SUITE_P(Stores, ApiServerTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(ApiServerRoute, PathsSelectAnEndpointFile) {
    // Routing depends on the options alone, so the server is not started.
    ApiServer server(ServerOptions{});
    // An empty file name means that the path selects no endpoint. Further segments may stand
    // between the base path and the version, as in the second row, but a version is required,
    // except for collect, and the file name may have no extra dot.
    const std::pair<const char*, const char*> cases[] = {
        {"/api/0.0.1/GameAppStatus.php", "GameAppStatus.php"},
        {"/api/ludoZarva/LIVE/API/0.0.1/PlayerDataSet.php", "PlayerDataSet.php"},
        {"/api/collect", "collect"},
        {"/api/0.0.1/Game.App.php", ""},
        {"/api/../0.0.1/GameAppStatus.php", ""},
        {"/api/x/GameAppStatus.php", ""},
        {"/api/0.0.1/GameAppStatus", ""},
        {"/apiX/0.0.1/GameAppStatus.php", ""},
        {"/0.0.1/GameAppStatus.php", ""},
    };
    for (const auto& [path, file] : cases) EXPECT_EQ(server.Route(path), file) << path;
}

TEST(ServerOptionsParse, OptionsOverTheDefaults) {
    ServerOptions o;
    std::string error;
    // Port 0 is a valid choice, and the slash at the end of the base path is dropped, so "/game/"
    // is kept as "/game".
    ASSERT_TRUE(ServerOptions::Parse({"--port", "0", "--data", "/tmp/x", "--base-path", "/game/"}, o, error)) << error;
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.basePath, "/game");
    EXPECT_FALSE(o.contentDir.empty());
    // The refused values are a port above 65535, a number with a letter after it, an option
    // without its value, an unknown option, a base path without its leading slash, a certificate
    // or key without the other, and an address open to the network without TLS or --plain-http.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--port", "70000"}, {"--port", "8x"}, {"--data"},
                                          {"--colour", "red"}, {"--base-path", "api"}, {"--cert", "c.pem"},
                                          {"--key", "k.pem"}, {"--host", "0.0.0.0"}}) {
        // Fresh options for each row, so that nothing set by an earlier row can decide the result.
        ServerOptions b;
        EXPECT_FALSE(ServerOptions::Parse(bad, b, error)) << bad[0];
    }
    // Another address than loopback: with a certificate, or plainly when a TLS proxy stands in front.
    for (std::vector<std::string> good : {std::vector<std::string>{"--host", "0.0.0.0", "--plain-http"},
                                           {"--host", "0.0.0.0", "--cert", "c.pem", "--key", "k.pem"},
                                           {"--host", "localhost"}}) {
        ServerOptions g;
        EXPECT_TRUE(ServerOptions::Parse(good, g, error)) << error;
    }
}
