// ludo-server as the operator runs it: the built program in processes of its own, killed and
// restarted under load, with a client killed halfway through an upload, and (on PostgreSQL) two
// processes serving one database at once. Each case runs on SQLite in a temporary folder and on
// a database of its own on the PostgreSQL server LUDO_TEST_POSTGRES names (skipped when unset).
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backend/Encodings.h"
#include "backend/ResponsePacket.h"
#include "engine/platform/Json.h"
#include "profile/PlayerData.h"
#include "tests/ServerProcess.h"
#include "tests/server/TestDatabase.h"

namespace {

namespace fs = std::filesystem;
using testserver::ServerProcess;

class ServerProcessTest : public ::testing::TestWithParam<std::string> {
protected:
    fs::path dir;
    std::unique_ptr<TestDatabase> database;  // this case's own, on PostgreSQL
    std::vector<std::string> storeArgs;

    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("ludo-server-process-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        storeArgs = {"--data", (dir / "data").string()};
        if (GetParam() == "PostgreSQL") {
            if (TestDatabase::Server().empty()) GTEST_SKIP() << "LUDO_TEST_POSTGRES names no PostgreSQL server";
            database = std::make_unique<TestDatabase>("ludo_process");
            storeArgs = {"--database", database->Connection()};
        }
    }
    void TearDown() override {
        fs::remove_all(dir);
        database.reset();
    }

    bool Start(ServerProcess& p, int port, const std::string& logName) {
        std::vector<std::string> args = storeArgs;
        args.insert(args.end(), {"--port", std::to_string(port)});
        return p.Start(args, dir / logName);
    }

    // The basic parameters of a player's calls, as a query.
    static std::string Query(const std::string& auth, const std::string& session) {
        return "auth=" + httplib::detail::encode_query_param(auth) + "&type=1&sess=" + session + "&gCode=1&plf=and";
    }
    // Logs auth in on the server at port; the session, "" on failure.
    static std::string Login(httplib::Client& c, const std::string& auth) {
        auto res = c.Get(("/api/1/AuthenticateReq.php?" + Query(auth, "")).c_str());
        ResponsePacket p;
        eng::Json::Value j;
        if (!res || !ResponsePacket::Parse(res->body, p) || !p.success || !eng::Json::Parse(p.value, j)) return "";
        return j.value("sessionId", std::string());
    }
    static std::string ProfileBase64(int32_t gold) {
        PlayerData p;
        p.PlayerNameSet("Loaded");
        p.gold = gold;
        return Encodings::EncodeBase64(eng::Json::Dump(p));
    }
    // One upload of a profile holding gold; true when the server acknowledged it.
    static bool Upload(httplib::Client& c, const std::string& auth, const std::string& session, int32_t gold) {
        const std::string d = ProfileBase64(gold);
        httplib::MultipartFormDataItems form{{"d", d, "", ""}, {"k", Encodings::EncodeMD5(d), "", ""}};
        auto res = c.Post(("/api/1/PlayerDataSet.php?" + Query(auth, session)).c_str(), form);
        ResponsePacket p;
        return res && res->status == 200 && ResponsePacket::Parse(res->body, p) && p.success;
    }
    // The gold of the stored profile; -1 when it cannot be read.
    static int32_t StoredGold(httplib::Client& c, const std::string& auth, const std::string& session) {
        auto res = c.Get(("/api/1/PlayerDataGet.php?" + Query(auth, session)).c_str());
        ResponsePacket p;
        PlayerData got;
        if (!res || !ResponsePacket::Parse(res->body, p) || !p.success || !eng::Json::PopulateFromText(p.value, got)) return -1;
        return got.gold;
    }
};

TEST_P(ServerProcessTest, ARestartUnderLoadLosesNoAcknowledgedUpload) {
    ServerProcess first;
    ASSERT_TRUE(Start(first, 0, "first.log"));
    const int port = first.Port();
    constexpr int kClients = 4;
    std::vector<std::string> sessions(kClients);
    for (int i = 0; i < kClients; ++i) {
        httplib::Client c("127.0.0.1", port);
        sessions[i] = Login(c, "LOAD-" + std::to_string(i));
        ASSERT_FALSE(sessions[i].empty());
    }
    // Each client uploads ever larger gold; it notes the last upload acknowledged and the last sent.
    std::atomic<bool> stop{false};
    std::vector<int32_t> acked(kClients, 0), sent(kClients, 0);
    std::atomic<int> acknowledgements{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", port);
            c.set_connection_timeout(1);
            c.set_read_timeout(5);
            for (int32_t gold = 1; !stop; ++gold) {
                sent[i] = gold;
                if (Upload(c, "LOAD-" + std::to_string(i), sessions[i], gold)) {
                    acked[i] = gold;
                    ++acknowledgements;
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
        });
    auto waitFor = [&](int count) {
        for (int i = 0; i < 3000 && acknowledgements < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    waitFor(40);
    // Killed outright, no chance to finish what it was doing, then started again on the same port.
    first.Signal(SIGKILL);
    const int beforeRestart = acknowledgements;
    ServerProcess second;
    ASSERT_TRUE(Start(second, port, "second.log"));
    waitFor(beforeRestart + 40);
    stop = true;
    for (auto& t : clients) t.join();
    EXPECT_GT(acknowledgements.load(), beforeRestart) << "no upload was acknowledged after the restart";

    httplib::Client c("127.0.0.1", port);
    for (int i = 0; i < kClients; ++i) {
        const int32_t stored = StoredGold(c, "LOAD-" + std::to_string(i), sessions[i]);
        // The last acknowledged upload, or the one after it that was stored but never answered.
        EXPECT_GE(stored, acked[i]) << "client " << i;
        EXPECT_LE(stored, sent[i]) << "client " << i;
    }
}

TEST_P(ServerProcessTest, AClientKilledMidUploadLeavesThePreviousProfile) {
    ServerProcess server;
    ASSERT_TRUE(Start(server, 0, "server.log"));
    httplib::Client c("127.0.0.1", server.Port());
    const std::string session = Login(c, "HALFWAY");
    ASSERT_FALSE(session.empty());
    ASSERT_TRUE(Upload(c, "HALFWAY", session, 500));

    // The whole request is built before the fork: the child only writes and waits.
    const std::string d = ProfileBase64(9999);
    const std::string boundary = "----ludo-halfway";
    const std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"d\"\r\n\r\n" + d + "\r\n--" +
                             boundary + "\r\nContent-Disposition: form-data; name=\"k\"\r\n\r\n" + Encodings::EncodeMD5(d) +
                             "\r\n--" + boundary + "--\r\n";
    const std::string head = "POST /api/1/PlayerDataSet.php?" + Query("HALFWAY", session) +
                             " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" + boundary +
                             "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    const std::string half = head + body.substr(0, body.size() / 2);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(server.Port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(1);
        if (::write(fd, half.data(), half.size()) != static_cast<ssize_t>(half.size())) ::_exit(1);
        const char sentByte = 1;
        if (::write(ready[1], &sentByte, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char got = 0;
    const bool childSent = ::read(ready[0], &got, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(childSent) << "the client never sent its half";

    EXPECT_EQ(StoredGold(c, "HALFWAY", session), 500);
    // The server goes on serving, and the next whole upload is taken.
    EXPECT_TRUE(Upload(c, "HALFWAY", session, 600));
    EXPECT_EQ(StoredGold(c, "HALFWAY", session), 600);
}

// An SQLite store belongs to one process: scale-out is PostgreSQL's.
class SharedStoreTest : public ServerProcessTest {};

TEST_P(SharedStoreTest, TwoProcessesServeOneDatabase) {
    ServerProcess one, two;
    ASSERT_TRUE(Start(one, 0, "one.log"));
    ASSERT_TRUE(Start(two, 0, "two.log"));
    ASSERT_NE(one.Port(), two.Port());
    httplib::Client a("127.0.0.1", one.Port()), b("127.0.0.1", two.Port());
    // A session issued by one is accepted by the other, and each reads what the other stored.
    const std::string session = Login(a, "SHARED");
    ASSERT_FALSE(session.empty());
    ASSERT_TRUE(Upload(b, "SHARED", session, 41));
    EXPECT_EQ(StoredGold(a, "SHARED", session), 41);
    ASSERT_TRUE(Upload(a, "SHARED", session, 42));
    EXPECT_EQ(StoredGold(b, "SHARED", session), 42);
    // A login through the second replaces the session for both.
    const std::string fresh = Login(b, "SHARED");
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(StoredGold(a, "SHARED", session), -1);
    EXPECT_EQ(StoredGold(a, "SHARED", fresh), 42);
    // Asked to stop, each ends cleanly.
    const int status = one.Signal(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

INSTANTIATE_TEST_SUITE_P(Stores, SharedStoreTest, ::testing::Values("PostgreSQL"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(Stores, ServerProcessTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
