// The backend API against a real HTTP server on 127.0.0.1: what each endpoint sends, how each
// answer type is dispatched, the first login of a player the backend does not know, the profile
// upload's form fields, and answers that cannot be read.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/Encodings.h"
#include "backend/KSConfig.h"
#include "backend/Localization.h"
#include "backend/NetworkCtr.h"
#include "backend/ServerAPI.h"
#include "backend/Settings.h"
#include "engine/app/TestDriver.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"
#include "launch/ServerResponseMgr.h"
#include "profile/DataManager.h"
#include "tests/launch/BackendServer.h"
#include "ui/KestruneBridgeCtr.h"
#include "ui/NarrationData.h"
#include "ui/ToastMessageCtr.h"
#include "ui/UIBase.h"
#include "ui/UIManager.h"
#include "ui/UiTemplates.h"
#include "world/StageDataHandler.h"

namespace {

using Type = ServerAPI::Type;
using apitest::Envelope;

// Plays the launch sequence's part by writing down what it is told: finished types in order of
// arrival, and a count of reports that the status is unavailable. Tests reset it by assigning a
// fresh RecordingListener, which keeps the address registered in SetUp valid.
class RecordingListener : public LaunchListener {
public:
    std::vector<Type> completed;
    int unavailable = 0;
    void ScriptLoadCompleted(Type type) override { completed.push_back(type); }
    void GameAppStatusUnavailable() override { ++unavailable; }
};

// GoogleTest builds a new fixture for each test, so the server's record of requests and its
// prepared answers start empty every time. The game side runs only while a test steps the driver,
// whereas the server answers on its own thread in real time.
class ServerApiTest : public ::testing::Test {
public:
    void SetUp() override {
        eng::TestDriverOptions o;
        o.memoryStore = true;
        driver = std::make_unique<eng::TestDriver>(o);
        // Settings are copied, changed and written back as a whole, so the other values survive.
        // The address has to be read at run time because the server binds to whichever port is
        // free.
        Settings s = Settings::Current();
        s.backendUrl = server.Address();
        s.reachabilityUrl.clear();
        Settings::Set(s);
        // This flag and targetOS are static and outlive a test. Setting them here undoes what an
        // earlier test left behind, such as the online play that the profile store test switches
        // on.
        KSConfig::enableOfflinePlay = true;
        // The status answers hold one block per system. The tests rely on the Android block being
        // the one that counts.
        KSConfig::targetOS = KSConfig::TargetOS::Android;
        ServerResponseMgr::SetLaunchListener(&listener);
        ui::RegisterUiTemplates();
        dm = DataManager::Instance();
        // A fatal failure in SetUp keeps the test body from running, so the tests use dm and the
        // profile without checking for null again.
        ASSERT_NE(dm, nullptr);
        ASSERT_NE(dm->GetPlayerData(), nullptr);
        UIManager::Instance();
        driver->Frame();
    }
    void TearDown() override {
        // The listener is a member of the fixture and dies with it, so the static pointer to it is
        // cleared first, before the driver is taken down.
        ServerResponseMgr::SetLaunchListener(nullptr);
        driver.reset();
    }

    // Frames (each followed by a short real pause: the server answers in real time, the frames
    // run far faster) until done, or 10 s of real time.
    void RunUntil(const std::function<bool()>& done) {
        // The limit is measured on the steady clock, not in game time. Reaching it raises no
        // failure here: the function just returns, and the caller's next expectation has to notice
        // that the condition was not met.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is checked before the first frame, so one that already holds costs no
        // frame at all.
        while (!done() && std::chrono::steady_clock::now() < end) {
            driver->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Until the server saw `requests` and nothing is queued any more (the answers dispatched).
    void RunUntilAnswered(size_t requests = 1) {
        // Both halves are needed. The server records a request before it sends the answer, so the
        // count rises while the game still waits; an empty queue alone would also hold before
        // anything was sent. The count covers the whole test, which is why callers in a loop pass
        // before + 1.
        RunUntil([&] {
            NetworkCtr* net = NetworkCtr::Instance();
            return server.SeenCount() >= requests && net && net->apiQueue.empty();
        });
        // A little more game time after the queue has emptied, so that work left for the following
        // frames can finish before the caller checks the results.
        driver->Step(0.1);
    }

    // Copies the texts of the toast messages in list order. It also returns an empty list when the
    // UI manager, its bridge or the toast controller is missing, so an empty result alone does not
    // prove that the toast controller exists.
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        UIManager* ui = UIManager::Instance();
        if (!ui || !ui->ABridge || !ui->ABridge->toast) return out;
        for (const auto& m : ui->ABridge->toast->messageList) out.push_back(m.message);
        return out;
    }

    // Joins two profile values into one text, such as "777/Umlu", so that one comparison covers
    // both. The profile is fetched again on each call, so the result stays right even if a login
    // replaced the object.
    std::string GoldAndName() {
        const PlayerData* p = dm->GetPlayerData();
        return std::to_string(p->gold) + "/" + p->playerName;
    }

    // Declared first, so it is running before SetUp asks for its address and is destroyed after
    // the driver, since members are destroyed in reverse order.
    apitest::BackendServer server;
    std::unique_ptr<eng::TestDriver> driver;
    RecordingListener listener;
    // Not owned by the fixture: SetUp fetches it once the driver exists, and it is not used after
    // TearDown.
    DataManager* dm = nullptr;
};

// ---------------------------------------------------------------- what each endpoint sends

struct EndpointCase {
    // Only a label: SCOPED_TRACE adds it to failure messages, so a failing row of the table can be
    // told from the others.
    const char* name;
    std::function<void()> send;
    const char* file;
    const char* method;
    std::vector<std::pair<std::string, std::string>> own;  // the endpoint's own parameters, in order
};

// Sends the cases one after another to the same server and compares the newest record with the
// row. The four basic parameters are checked by name only, the endpoint's own ones by name, value
// and order.
TEST_F(ServerApiTest, EachEndpointSendsItsFileMethodAndOwnParametersAfterTheBasicOnes) {
    // Only three of the counters are set. The others must still appear as 0 in the "stats" text of
    // the match end case, whose key order is fixed as well.
    DataManager::LastPlayData play;
    play.score = 120;
    play.turn = 14;
    play.countTokenKills = 3;
    const std::vector<EndpointCase> cases = {
        {"status", [] { ServerAPI::GetGameAppStatus(); }, "GameAppStatus.php", "GET", {}},
        {"login", [] { ServerAPI::AuthenticateReq(); }, "AuthenticateReq.php", "GET", {}},
        {"profile get", [] { ServerAPI::PlayerDataGet(); }, "PlayerDataGet.php", "GET", {}},
        {"configuration", [] { ServerAPI::GlobalDataGet(); }, "GlobalDataGet.php", "GET", {}},
        {"daily reward", [] { ServerAPI::DailyRewardClaim(true); }, "DailyRewardClaim.php", "GET", {{"d", "True"}}},
        {"stage group", [] { ServerAPI::StageGroupDataGet(3); }, "StageGroupDataGet.php", "GET", {{"sgid", "3"}}},
        {"stage", [] { ServerAPI::StageDataGet(StageID(2, 5), nullptr); }, "StageDataGet.php", "GET",
         {{"sgid", "2"}, {"sid", "5"}}},
        {"lootbox", [] { ServerAPI::LootboxOpen(Collectable::Type::LOOTBOX_MEDIUM); }, "LootboxOpen.php", "GET",
         {{"id", "2"}}},
        {"mini game", [] { ServerAPI::MiniGameDataGet(); }, "MiniGameDataGet.php", "GET", {}},
        {"mini game reward", [] { ServerAPI::MiniGameRewardClaim(); }, "MiniGameRewardClaim.php", "GET", {}},
        {"building", [] { ServerAPI::PurchaseBuilding(7, 2); }, "PurchaseBuilding.php", "GET", {{"bid", "7"}, {"lid", "2"}}},
        {"match start", [] { ServerAPI::GameStart(4); }, "GameStart.php", "GET", {{"l", "4"}}},
        {"match end", [play] { ServerAPI::GameEnd(play, 2, false); }, "GameEnd.php", "GET",
         {{"stats", R"({"score":120,"turn":14,"countPlay":0,"countTokenKills":3,"countAllClear":0,"countLuckyBonus":0,"countHighestCombo":0})"},
          {"s", "2"}, {"w", "False"}}},
        {"challenge reward", [] { ServerAPI::ChallengeRewardClaim(1, "0,1,1"); }, "ChallengeRewardClaim.php", "GET",
         {{"cid", "1"}, {"clist", "0,1,1"}}},
        {"challenge update", [] { ServerAPI::ChallengeUpdate(); }, "ChallengeUpdate.php", "GET", {}},
        {"narration", [] { ServerAPI::NarrationDataGet(); }, "NarrationDataGet.php", "GET", {}},
        // "Nice?>" is "TmljZT8+" in Base64: its "+" must arrive as a "+".
        {"feedback", [] { ServerAPI::PlayerFeedbackSend(2, "Nice?>"); }, "RecordFeedback.php", "GET",
         {{"r", "2"}, {"m", "TmljZT8+"}}},
    };
    for (const EndpointCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The record grows through the whole loop, so each case measures from its own starting
        // count.
        const size_t before = server.SeenCount();
        c.send();
        RunUntilAnswered(before + 1);
        const auto seen = server.Seen();
        // Exactly one new request: a repeated send would fail here. This is an ASSERT because
        // seen.back() and the checks after it need the new record.
        ASSERT_EQ(seen.size(), before + 1);
        const apitest::SeenRequest& r = seen.back();
        EXPECT_EQ(r.file, c.file);
        EXPECT_EQ(r.method, c.method);
        // Keeps the fixed indexes and the iterator arithmetic below in range. The stage case, for
        // example, needs at least 4 + 2 = 6 fields. More than that is allowed, so further basic
        // parameters may stand between "gCode" and the endpoint's own.
        ASSERT_GE(r.fields.size(), c.own.size() + 4);
        EXPECT_EQ(r.fields[0].first, "auth");
        EXPECT_EQ(r.fields[1].first, "type");
        EXPECT_EQ(r.fields[2].first, "sess");
        EXPECT_EQ(r.fields[3].first, "gCode");
        // Takes as many fields from the end as the case lists: for the building case the last two,
        // "bid" and "lid". With no own parameters the range is empty and equals the empty list.
        // The cast gives the iterator a signed offset.
        const std::vector<std::pair<std::string, std::string>> tail(r.fields.end() - long(c.own.size()), r.fields.end());
        EXPECT_EQ(tail, c.own);
    }
}

// The queue is checked straight after the call, before a frame runs, so an event that was queued
// even briefly would be noticed.
TEST_F(ServerApiTest, TheEventLoggerSendsItsParametersOnceWithoutQueueing) {
    ServerAPI::EventLogger("level_up", "7", "gold", 3, 2);
    EXPECT_TRUE(NetworkCtr::Instance()->apiQueue.empty());
    // The queue says nothing about this request, so its arrival at the server is the only thing to
    // wait for.
    RunUntil([&] { return server.SeenCount() >= 1; });
    driver->Step(3);  // no retry follows
    const auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].file, "EventLogger.php");
    EXPECT_EQ(seen[0].Field("e"), "level_up");
    EXPECT_EQ(seen[0].Field("p1"), "7");
    EXPECT_EQ(seen[0].Field("p2"), "gold");
    EXPECT_EQ(seen[0].Field("i"), "3");
    EXPECT_EQ(seen[0].Field("s"), "2");
    // Only the presence of "auth" is checked, because Field returns "<absent>" for a missing name;
    // an empty value would pass.
    EXPECT_TRUE(seen[0].Has("auth"));
}

TEST_F(ServerApiTest, OnlyTheThreeLootboxKindsOpenALootbox) {
    // The second member is the id the server should receive. A null pointer marks a kind for which
    // no request may leave the game.
    const std::pair<Collectable::Type, const char*> kinds[] = {
        {Collectable::Type::LOOTBOX_SMALL, "1"}, {Collectable::Type::LOOTBOX_MEDIUM, "2"},
        {Collectable::Type::LOOTBOX_LARGE, "3"}, {Collectable::Type::GOLD, nullptr},
        {Collectable::Type::ROULETTE_TICKET, nullptr}, {Collectable::Type::SEASON_POINTS, nullptr}};
    for (const auto& [kind, id] : kinds) {
        SCOPED_TRACE(int(kind));
        const size_t before = server.SeenCount();
        ServerAPI::LootboxOpen(kind);
        if (!id) {
            EXPECT_TRUE(NetworkCtr::Instance()->apiQueue.empty()) << "nothing is queued";
            // There is no arrival to wait for, so the frames run on for a while to give an
            // unwanted request the chance to show up in the count.
            driver->Step(0.5);
            EXPECT_EQ(server.SeenCount(), before) << "nothing is sent";
            continue;
        }
        RunUntilAnswered(before + 1);
        ASSERT_EQ(server.SeenCount(), before + 1);
        EXPECT_EQ(server.Seen().back().Field("id"), id);
    }
}

// ---------------------------------------------------------------- the profile upload

TEST_F(ServerApiTest, TheProfileUploadSendsOneFormFieldPerParameterAndKIsTheDigestOfTheBase64Text) {
    // A name that makes the profile's JSON one byte over a multiple of three: its Base64 ends in "==".
    PlayerData* p = dm->GetPlayerData();
    // Each "x" adds one byte to the JSON, so two are enough from any start: a size of 302 has
    // remainder 2, then 303 gives 0 and 304 gives 1. A single leftover byte is what makes Base64
    // end in two padding signs.
    for (int i = 0; i < 3 && eng::Json::Dump(*p).size() % 3 != 1; ++i) p->playerName += "x";
    const std::string json = eng::Json::Dump(*p);
    ASSERT_EQ(json.size() % 3, 1u);
    // With a known empty session, the comparison with "" below shows that the field was sent: a
    // field left out would read "<absent>".
    NetworkCtr::Instance()->SetSessionID("");
    ServerAPI::PlayerDataSet();
    RunUntilAnswered();
    const auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 1u);
    const apitest::SeenRequest& r = seen[0];
    EXPECT_EQ(r.file, "PlayerDataSet.php");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.Field("sess"), "") << "the empty session is a field of its own";
    const std::string d = r.Field("d");
    EXPECT_EQ(d, Encodings::EncodeBase64(json));
    // Without two characters the subtraction in the next check would wrap around, as the size is
    // unsigned.
    ASSERT_GE(d.size(), 2u);
    EXPECT_EQ(d.substr(d.size() - 2), "==") << "the value keeps its padding";
    EXPECT_EQ(Encodings::DecodeBase64(d), json);
    const std::string k = r.Field("k");
    // Computed from the text as the server received it, so the digest must match after the
    // transfer and not just before it.
    EXPECT_EQ(k, Encodings::EncodeMD5(d));
    EXPECT_NE(k, Encodings::EncodeMD5(json)) << "the digest is of the Base64 text, not of the JSON";
    EXPECT_EQ(k.size(), 32u);
    // Pins the digest to upper-case hexadecimal. The comparison with EncodeMD5 could not notice a
    // change of case, because both sides come from the same function.
    for (char c : k) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << k;
    // The digest is kept after a successful upload; the failure dispatch empties it, as the last
    // test shows.
    EXPECT_EQ(ServerAPI::lastSyncedPlayerDataMD5, k);
}

// The flag passed to StorePlayerData decides whether the profile is uploaded. Offline play, which
// SetUp turns on, is turned off for this test.
TEST_F(ServerApiTest, StoringTheProfileInOnlinePlayUploadsIt) {
    KSConfig::enableOfflinePlay = false;
    dm->GetPlayerData()->gold = 4321;
    dm->StorePlayerData(true);
    RunUntilAnswered();
    const auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].file, "PlayerDataSet.php");
    EXPECT_EQ(Encodings::DecodeBase64(seen[0].Field("d")), eng::Json::Dump(*dm->GetPlayerData()));
    dm->StorePlayerData(false);
    // Gives an unwanted upload time to arrive; the count must still be the one from the first
    // store.
    driver->Step(0.5);
    EXPECT_EQ(server.SeenCount(), 1u) << "a store without sync sends nothing";
}

TEST_F(ServerApiTest, TheUploadLogLeavesTheSessionOut) {
    // A text that cannot turn up in the log by chance. It is set on the profile being uploaded,
    // and each captured line is then searched for it.
    dm->GetPlayerData()->sessionId = "SECRET-SESSION-42";
    ServerAPI::PlayerDataSet();
    RunUntilAnswered();
    for (const auto& line : driver->LogLines()) EXPECT_EQ(line.text.find("SECRET-SESSION-42"), std::string::npos) << line.text;
}

// ---------------------------------------------------------------- the success dispatch

struct SuccessCase {
    const char* name;
    std::function<void()> send;
    const char* file;
    std::string value;
    // Receives the fixture so that the table's lambdas can reach its members; it runs after the
    // answer has been dispatched.
    std::function<void(ServerApiTest&)> check;
    Type completed;  // NONE: the launch sequence hears nothing
};

// Each row prepares an answer, sends the request, then checks the place where the data should land
// and which type the launch listener heard. The rows share one fixture, so state set by one is
// still there for the next.
TEST_F(ServerApiTest, EachAnswerTypeReachesWhatConsumesIt) {
    // Captured by reference in both the send and the check of the stage row, so it is declared
    // before the table.
    int stageCallbacks = 0;
    const std::vector<SuccessCase> cases = {
        {"login", [] { ServerAPI::AuthenticateReq(); }, "AuthenticateReq.php",
         R"({"playerName":"Umlu","gold":777,"sessionId":"S-1"})",
         [](ServerApiTest& t) {
             EXPECT_EQ(t.GoldAndName(), "777/Umlu");
             EXPECT_EQ(NetworkCtr::Instance()->sessionId, "S-1");
         },
         Type::AuthenticateReq},
        {"configuration", [] { ServerAPI::GlobalDataGet(); }, "GlobalDataGet.php", R"({"lifeMax":9})",
         [](ServerApiTest& t) { EXPECT_EQ(t.dm->GetGlobalData().lifeMax, 9); }, Type::GlobalDataGet},
        {"stage groups", [] { ServerAPI::StageGroupDataGet(0); }, "StageGroupDataGet.php", R"([{"width":4},{"width":5}])",
         [](ServerApiTest&) {
             const auto& groups = StageDataHandler::Instance()->stageGroupsFromServer;
             // The assertion guards groups[1]. Inside a lambda it leaves only the lambda, so the
             // rest of the loop body still runs for this row.
             ASSERT_EQ(groups.size(), 2u);
             EXPECT_EQ(groups[1].width, 5);
         },
         Type::StageGroupDataGet},
        {"stage", [&] { ServerAPI::StageDataGet(StageID(1, 2), [&](NetworkRequest&) { ++stageCallbacks; }); },
         "StageDataGet.php", R"({"sid":{"group":1,"index":2}})",
         [&](ServerApiTest&) {
             const auto& stages = StageDataHandler::Instance()->stagesFromServer;
             ASSERT_EQ(stages.size(), 1u);
             EXPECT_EQ(stages[0]->sid, StageID(1, 2));
             EXPECT_EQ(stageCallbacks, 1) << "the request's own callback runs after the dispatch";
         },
         Type::NONE},
        {"status", [] { ServerAPI::GetGameAppStatus(); }, "GameAppStatus.php",
         R"({"Android":{"UpdateHard":"1.0.0","UpdateSoft":"1.2.0","Maintenance":false},"minAI":40,"pushTime":[20,15]})",
         [](ServerApiTest& t) {
             const GameAppState& s = t.dm->gameAppState;
             EXPECT_EQ(s.minAI, 40);
             EXPECT_EQ(s.pushTime, (std::vector<int32_t>{20, 15}));
             ASSERT_NE(s.ForSystem(KSConfig::TargetOS::Android), nullptr);
             EXPECT_EQ(s.ForSystem(KSConfig::TargetOS::Android)->UpdateSoft, "1.2.0");
             // The answer holds no iOS block, and a system without a block must give a null
             // pointer, not default values.
             EXPECT_EQ(s.ForSystem(KSConfig::TargetOS::iOS), nullptr);
         },
         Type::GameAppStatus},
        {"narration", [] { ServerAPI::NarrationDataGet(); }, "NarrationDataGet.php",
         R"({"conversations":[{"conversationID":"intro","dialogs":[]}]})",
         [](ServerApiTest&) {
             EXPECT_NE(NarrationData::Current().Find("intro"), nullptr);
             // The stored preference must equal the answer's value character for character, not a
             // text written anew from the parsed data.
             EXPECT_EQ(eng::Prefs::GetString(KSConfig::PREF_KEY_NARRATION),
                       R"({"conversations":[{"conversationID":"intro","dialogs":[]}]})");
         },
         Type::NarrationDataGet},
    };
    for (const SuccessCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves only this row's completions in the list, so the comparison below also catches a
        // type reported twice.
        listener.completed.clear();
        // Has to be set before the request goes out; otherwise the server would reply with its
        // default success envelope, whose value is "{}".
        server.Answer(c.file, Envelope(true, c.value));
        const size_t before = server.SeenCount();
        c.send();
        RunUntilAnswered(before + 1);
        c.check(*this);
        if (c.completed == Type::NONE) EXPECT_TRUE(listener.completed.empty());
        else EXPECT_EQ(listener.completed, std::vector<Type>{c.completed});
        EXPECT_TRUE(Toasts().empty());
    }
}

TEST_F(ServerApiTest, AStatusWithoutThisSystemsBlockCountsAsUnavailable) {
    // An object with a block for another system only, a plain JSON string and a list. All three
    // come in a successful envelope, so the value alone makes the status unavailable.
    const char* values[] = {R"({"iOS":{"UpdateHard":"1.0","UpdateSoft":"1.0","Maintenance":false}})", R"("down")", "[1]"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        listener = RecordingListener();
        const size_t before = server.SeenCount();
        server.Answer("GameAppStatus.php", Envelope(true, value));
        ServerAPI::GetGameAppStatus();
        RunUntilAnswered(before + 1);
        EXPECT_EQ(listener.unavailable, 1);
        EXPECT_TRUE(listener.completed.empty());
    }
}

TEST_F(ServerApiTest, TheStatusAndTheUploadAreReadWhateverTheirFlagSays) {
    // The success flag is false, yet the listener must still hear of a completed status and the
    // Android block must be stored.
    server.Answer("GameAppStatus.php", Envelope(false, R"({"Android":{"UpdateHard":"","UpdateSoft":"","Maintenance":true}})"));
    ServerAPI::GetGameAppStatus();
    RunUntilAnswered();
    EXPECT_EQ(listener.completed, std::vector<Type>{Type::GameAppStatus});
    ASSERT_NE(dm->gameAppState.ForSystem(KSConfig::TargetOS::Android), nullptr);
    EXPECT_TRUE(dm->gameAppState.ForSystem(KSConfig::TargetOS::Android)->Maintenance);
    // INVALID_SESSION is one of the codes the failure dispatch answers with a toast. The absence
    // of a toast therefore shows that the upload's answer does not take that path.
    server.Answer("PlayerDataSet.php", Envelope(false, "INVALID_SESSION"));
    ServerAPI::PlayerDataSet();
    // The count includes the status request above, so the upload is the second.
    RunUntilAnswered(2);
    EXPECT_TRUE(Toasts().empty()) << "the upload's answer shows no refusal";
    EXPECT_FALSE(ServerAPI::lastSyncedPlayerDataMD5.empty());
}

TEST_F(ServerApiTest, ARefusedAnswerShowsTheBackendsTextAndChangesNothing) {
    const std::pair<std::function<void()>, const char*> sends[] = {
        {[] { ServerAPI::AuthenticateReq(); }, "AuthenticateReq.php"},
        {[] { ServerAPI::GlobalDataGet(); }, "GlobalDataGet.php"},
        {[] { ServerAPI::StageGroupDataGet(1); }, "StageGroupDataGet.php"},
        {[] { ServerAPI::StageDataGet(StageID(0, 1), nullptr); }, "StageDataGet.php"},
        {[] { ServerAPI::NarrationDataGet(); }, "NarrationDataGet.php"},
    };
    dm->GetPlayerData()->gold = 55;
    const std::string profile = GoldAndName();
    for (const auto& [send, file] : sends) {
        SCOPED_TRACE(file);
        // Emptied for each case, because the check below compares the whole list and expects
        // exactly one message.
        UIManager::Instance()->ABridge->toast->messageList.clear();
        // The text is shown as it stands, without the ": type" ending that the toasts of the
        // failure dispatch carry.
        server.Answer(file, Envelope(false, "Try later"));
        const size_t before = server.SeenCount();
        send();
        RunUntilAnswered(before + 1);
        EXPECT_EQ(Toasts(), std::vector<std::string>{"Try later"});
        EXPECT_TRUE(listener.completed.empty());
        EXPECT_EQ(GoldAndName(), profile);
    }
    // Compared with a newly built GlobalData, so the refused configuration must have left the
    // default in place.
    EXPECT_EQ(dm->GetGlobalData().lifeMax, GlobalData().lifeMax);
    EXPECT_TRUE(StageDataHandler::Instance()->stagesFromServer.empty());
}

// ---------------------------------------------------------------- the first login

TEST_F(ServerApiTest, AFirstLoginKeepsTheLocalProfileTakesTheSessionAndUploadsIt) {
    // The pointer is kept to compare identity later: a login of a known player may fill in a
    // profile, but here the very same object has to remain.
    PlayerData* local = dm->GetPlayerData();
    local->gold = 1234;
    local->tagsPersistent.push_back("PLAYED_OFFLINE");
    // The answer carries a session and the new player mark but no profile data, so gold of 1234
    // and the tag can only come from the local profile.
    server.Answer("AuthenticateReq.php", Envelope(true, R"({"sessionId":"NEW-77","isNewPlayer":true})"));
    ServerAPI::AuthenticateReq();
    RunUntilAnswered(2);  // the login and the upload that follows it
    EXPECT_EQ(dm->GetPlayerData(), local) << "the profile played offline stays";
    EXPECT_EQ(local->gold, 1234);
    EXPECT_TRUE(local->HasPersistentTag("PLAYED_OFFLINE"));
    EXPECT_EQ(local->sessionId.value_or(""), "NEW-77");
    EXPECT_EQ(NetworkCtr::Instance()->sessionId, "NEW-77");
    EXPECT_EQ(listener.completed, std::vector<Type>{Type::AuthenticateReq});
    const auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].file, "PlayerDataSet.php");
    // The upload already carries the new session, so the session has to be taken over before the
    // upload is built.
    EXPECT_EQ(seen[1].Field("sess"), "NEW-77");
    EXPECT_EQ(Encodings::DecodeBase64(seen[1].Field("d")), eng::Json::Dump(*local));
}

TEST_F(ServerApiTest, OnlyAnAnswerThatSaysSoIsANewPlayer) {
    struct Case { const char* value; bool isNew; };
    // Both parts must be there with the right type: a text as sessionId and a real boolean true as
    // isNewPlayer. The number 5, the text "true", a list and plain text all count as no.
    const Case cases[] = {
        {R"({"sessionId":"a","isNewPlayer":true})", true},
        {R"({"sessionId":"a","isNewPlayer":false})", false},
        {R"({"sessionId":"a"})", false},
        {R"({"isNewPlayer":true})", false},
        {R"({"sessionId":5,"isNewPlayer":true})", false},
        {R"({"sessionId":"a","isNewPlayer":"true"})", false},
        {R"([true])", false},
        {"not json", false},
    };
    for (const Case& c : cases) {
        std::string sid;
        EXPECT_EQ(ServerResponseMgr::IsNewPlayerAnswer(c.value, sid), c.isNew) << c.value;
    }
}

// ---------------------------------------------------------------- answers that cannot be read

TEST_F(ServerApiTest, AnUnreadableAnswerIsAFailedRequestThatChangesNothing) {
    struct Case { const char* name; std::string body; };
    // The first six bodies break the envelope itself. The last three are sound envelopes whose
    // value is not a profile object, so they are turned down one step later.
    const std::vector<Case> cases = {
        {"not JSON", "<html>oops</html>"},
        {"truncated", R"({"success":true,"value":"{\"gold\":)"},
        {"a list", R"([true,"{}"])"},
        {"no success", R"({"value":"{}"})"},
        {"success as text", R"({"success":"true","value":"{}"})"},
        {"value as an object", R"({"success":true,"value":{"gold":5}})"},
        {"a string where a profile is expected", Envelope(true, R"("just text")")},
        {"a list where a profile is expected", Envelope(true, "[1,2]")},
        {"a payload that is not JSON", Envelope(true, "gold=5")},
    };
    dm->GetPlayerData()->gold = 42;
    // Saves the profile without an upload, so there is a stored text to compare with after each
    // case and no extra request in the server's count.
    dm->StorePlayerData(false);
    const std::string stored = eng::Prefs::GetString(DataManager::kPrefKeyPlayerData);
    const PlayerData* profile = dm->GetPlayerData();
    // The same form as the failure dispatch uses: the localized code, then the name of the request
    // type.
    const std::string expectedToast = Localization::GetString("DATA_PARSE_FAILED") + ": AuthenticateReq";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIManager::Instance()->ABridge->toast->messageList.clear();
        // Drops the warnings of earlier cases, which would otherwise satisfy the log check at the
        // end of the loop.
        eng::Log::ClearCapture();
        server.Answer("AuthenticateReq.php", c.body);
        const size_t before = server.SeenCount();
        ServerAPI::AuthenticateReq();
        RunUntilAnswered(before + 1);
        // The pointer, the gold and the stored text are compared separately, so a replaced object,
        // a changed value and an overwritten save would each be noticed.
        EXPECT_EQ(dm->GetPlayerData(), profile);
        EXPECT_EQ(profile->gold, 42);
        EXPECT_EQ(eng::Prefs::GetString(DataManager::kPrefKeyPlayerData), stored);
        EXPECT_TRUE(listener.completed.empty());
        EXPECT_EQ(Toasts(), std::vector<std::string>{expectedToast});
        // Either warning will do, because the cases fail at two levels: the envelope or the value
        // inside it.
        EXPECT_TRUE(driver->LogContains("is not a response packet", eng::Log::Level::Warning) ||
                    driver->LogContains("ServerResponseMgr:", eng::Log::Level::Warning));
    }
}

TEST_F(ServerApiTest, ANonJsonBodyRunsNeitherCallback) {
    int calls = 0;
    server.Answer("StageDataGet.php", "not json");
    // In the success test this callback runs after the dispatch. Here the counter must stay 0,
    // although the request has left the queue.
    ServerAPI::StageDataGet(StageID(0, 0), [&](NetworkRequest&) { ++calls; });
    RunUntilAnswered();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(StageDataHandler::Instance()->stagesFromServer.empty());
}

// ---------------------------------------------------------------- the failure dispatch

TEST_F(ServerApiTest, TheFailureDispatchActsOnlyOnTheKnownCodes) {
    // The one reaction expected for a row. The checks below also require the other reactions to be
    // absent.
    enum class Shown { Nothing, Popup, Unavailable, Toast };
    struct Case {
        Type api;
        bool critical;
        bool offline;
        const char* value;
        Shown shown;
    };
    // For the same StageDataGet failure, offline play turns the popup into a toast, and a request
    // that is not critical gets a toast even online. GameAppStatus reports to the listener in both
    // modes, EventLogger stays silent, and texts that are not known codes, such as "Try later",
    // cause nothing.
    const Case cases[] = {
        {Type::StageDataGet, true, false, "NETWORK_ERROR", Shown::Popup},
        {Type::StageDataGet, true, true, "NETWORK_ERROR", Shown::Toast},
        {Type::AuthenticateReq, true, false, "SELF_SERVER_ERROR", Shown::Popup},
        {Type::GlobalDataGet, true, true, "INVALID_SESSION", Shown::Toast},
        {Type::StageGroupDataGet, false, false, "PLAYER_NOT_FOUND", Shown::Toast},
        {Type::GameAppStatus, false, false, "NETWORK_ERROR", Shown::Unavailable},
        {Type::GameAppStatus, false, true, "DATA_PARSE_FAILED", Shown::Unavailable},
        {Type::EventLogger, false, true, "NETWORK_ERROR", Shown::Nothing},
        {Type::StageDataGet, true, false, "Try later", Shown::Nothing},
        {Type::NarrationDataGet, false, true, "SOMETHING_ELSE", Shown::Nothing},
        {Type::MiniGameDataGet, false, true, "AUTHENTICATION_MISMATCH", Shown::Toast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ServerAPI::TypeName(c.api)) + " " + c.value + (c.offline ? " offline" : " online"));
        UIManager* ui = UIManager::Instance();
        ui->ABridge->toast->messageList.clear();
        // A popup left by an earlier row would still be in front and be taken for this row's. The
        // steps let each screen finish closing before the next one is looked up.
        while (ui->GetForegroundScreen()) {
            ui->CloseScreen(ui->GetForegroundScreen(), true);
            driver->Step(0.5);
        }
        listener = RecordingListener();
        KSConfig::enableOfflinePlay = c.offline;
        NetworkRequest request;
        request.api = c.api;
        request.isCritical = c.critical;
        // Builds a failed answer by hand and passes it straight to the dispatch, so no server is
        // involved and the code is exactly the row's value.
        request.response = ResponsePacket::Create(c.value, false);
        ServerResponseMgr::OnAPIFail(request);
        // Lets frames run so that a popup that was asked for is in front before it is looked up.
        driver->Step(0.1);
        UIBase* front = ui->GetForegroundScreen();
        // Works in both directions: the popup must be there when the row expects it and missing
        // otherwise. No front screen at all counts as no popup.
        EXPECT_EQ(front != nullptr && front->screenID == UIManager::Screen::NO_INTERNET, c.shown == Shown::Popup);
        EXPECT_EQ(listener.unavailable, c.shown == Shown::Unavailable ? 1 : 0);
        if (c.shown == Shown::Toast)
            EXPECT_EQ(Toasts(), std::vector<std::string>{Localization::GetString(c.value) + ": " + ServerAPI::TypeName(c.api)});
        else
            EXPECT_TRUE(Toasts().empty());
    }
}

TEST_F(ServerApiTest, AFailedUploadSaysSoAndForgetsItsDigest) {
    // Any text that is not empty will do: it makes the clearing visible.
    ServerAPI::lastSyncedPlayerDataMD5 = "ABC";
    NetworkRequest request;
    request.api = Type::PlayerDataSync;
    request.isCritical = true;
    request.response = ResponsePacket::Create("NETWORK_ERROR", false);
    ServerResponseMgr::OnAPIFail(request);
    EXPECT_TRUE(ServerAPI::lastSyncedPlayerDataMD5.empty());
    const auto toasts = Toasts();
    // Protects toasts[0]. Only the first message is compared, so the test allows others to follow
    // it.
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts[0], "Data Sync Failed");
}

}  // namespace
