// The analytics channels against a real collector and backend on 127.0.0.1: the service channel
// stays off until a request has reached a server and the launch starts it, keeps its queue in the
// data folder (the newest 10,000 events), posts batches as a JSON array only when a collector is
// configured and keeps a batch the collector refused; the self-server channel numbers its events.
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ProfileFixture.h"
#include "backend/AnalyticsCtr.h"
#include "backend/KSConfig.h"
#include "backend/NetworkCtr.h"
#include "backend/Settings.h"
#include "engine/platform/Http.h"
#include "engine/platform/Json.h"

namespace {

// A collector and backend on a free local port, answering from its own thread.
class LocalServer {
public:
    LocalServer() {
        server.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads while the test thread reads the same lists, so
            // every access to them takes this lock.
            std::lock_guard<std::mutex> lock(mutex);
            batches.push_back(req.has_file("events") ? req.get_file_value("events").content : std::string("<none>"));
            // The batch is stored before the status is chosen, so Batches() counts refused posts
            // as well as accepted ones.
            res.status = collectStatus.load();
            res.set_content("{}", "application/json");
        });
        // The leading wildcard accepts whatever path the backend URL puts in front of the script
        // name.
        server.Get(R"(.*EventLogger\.php)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            // This column order, e, p1, p2, i, s, is the one the expected rows in the tests
            // follow.
            loggerCalls.push_back({req.get_param_value("e"), req.get_param_value("p1"), req.get_param_value("p2"),
                                   req.get_param_value("i"), req.get_param_value("s")});
            res.set_content("{\"status\":true}", "application/json");
        });
        // Binding happens on the calling thread, before the listener starts, so the port is known
        // by the time Url() can be called.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~LocalServer() {
        // Stopping makes the listen call return; only then can the join finish. Destroying a
        // thread that is still joinable would end the process.
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    std::vector<std::string> Batches() {
        std::lock_guard<std::mutex> lock(mutex);
        // Returns a copy made under the lock, so the caller can go through it while new posts
        // arrive.
        return batches;
    }
    std::vector<std::vector<std::string>> LoggerCalls() {
        std::lock_guard<std::mutex> lock(mutex);
        return loggerCalls;
    }
    // Atomic because a test changes it while the server's thread may be reading it.
    std::atomic<int> collectStatus{200};

private:
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::string> batches;
    std::vector<std::vector<std::string>> loggerCalls;
};

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { Launch(); }
    void TearDown() override {
        driver.reset();
        // The network flag and the settings are process-wide and would otherwise leak into the
        // next test.
        NetworkCtr::isNetworkDetected = false;
        Settings::Set(Settings{});
    }
    // A launch on the same data folder; the collector is configured unless told otherwise.
    void Launch(bool withCollector = true) {
        // The old driver must go first: the assignment alone would build the new one while the old
        // was still alive on the same data folder.
        driver.reset();
        driver = std::make_unique<eng::TestDriver>(At(dir.path));
        Settings s;
        s.backendUrl = server.Url();
        if (withCollector) s.collectorUrl = server.Url("/collect");
        Settings::Set(s);
        // A launch begins with no server reached, so StartService does nothing until Started()
        // raises the flag.
        NetworkCtr::isNetworkDetected = false;
        analytics = AnalyticsCtr::Instance();
    }
    // Runs frames until done() or until the transfers have had a few real seconds.
    bool FramesUntil(const std::function<bool()>& done) {
        // The limit uses the real clock because the transfers run over a real socket, whatever the
        // driver's own time says.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            driver->Frame();
            // The short sleep leaves the server's thread time to answer between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void Started() {
        // The flag has to be up before StartService, which otherwise leaves didInitialize false.
        NetworkCtr::isNetworkDetected = true;  // the status answer arrived
        analytics->StartService();
        ASSERT_TRUE(analytics->didInitialize);
    }
    static std::string Environment() { return KSConfig::hasProductionEnvFlag() ? "production" : "staging"; }
    static std::vector<std::string> Names(const std::string& batch) {
        std::vector<std::string> out;
        // With exceptions turned off, unreadable text gives a discarded value, which is not an
        // array and so takes the early return below.
        const auto j = eng::Json::Value::parse(batch, nullptr, false);
        EXPECT_TRUE(j.is_array()) << batch;
        if (!j.is_array()) return out;
        for (const auto& e : j) out.push_back(e.value("event", std::string("?")));
        return out;
    }
    // Counts what is on disk rather than in memory. A file that does not exist counts as 0 lines.
    size_t QueueFileLines() const {
        std::ifstream in(dir.path + "/" + AnalyticsCtr::kQueueFile);
        size_t n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    }

    // Members are destroyed in reverse order, so the server and the data folder outlive the driver
    // that uses them.
    LocalServer server;
    DataDir dir;
    std::unique_ptr<eng::TestDriver> driver;
    AnalyticsCtr* analytics = nullptr;
};

TEST_F(AnalyticsTest, ServiceStaysOffUntilStartedAfterARequestReachedAServer) {
    analytics->LogEvent("BeforeStart", true);
    analytics->StartService();  // no request has reached a server yet
    EXPECT_FALSE(analytics->didInitialize);
    analytics->LogEventWithParams("StillOff", {{"playerCount", "2"}}, true);
    driver->Step(0.5);
    // Events logged while the service is off are not saved up for later; they never enter the
    // queue.
    EXPECT_TRUE(analytics->Queue().empty());
    EXPECT_TRUE(server.Batches().empty());
    // The event can still be looked up although it was not queued, and is marked as undelivered.
    EXPECT_FALSE(analytics->Find("StillOff").at(0).delivered);

    Started();
    EXPECT_EQ(analytics->environment, Environment());
    ASSERT_TRUE(FramesUntil([&] { return !server.Batches().empty(); }));
    // The start itself logs GameLaunched. Its being alone here shows that neither earlier event
    // was held back and sent.
    EXPECT_EQ(Names(server.Batches()[0]), (std::vector<std::string>{"GameLaunched"}));
    analytics->StartService();  // a second start changes nothing
    analytics->LogEvent("Once", true);
    ASSERT_TRUE(FramesUntil([&] { return server.Batches().size() == 2; }));
    // Had the second start logged another GameLaunched, it would stand in this batch ahead of
    // Once.
    EXPECT_EQ(Names(server.Batches()[1]), (std::vector<std::string>{"Once"}));
}

TEST_F(AnalyticsTest, BatchesArePostedAsAJsonArrayAndLeaveTheQueue) {
    Started();
    // The server records a batch before the client has handled the answer, so waiting for the
    // batch alone could be too early: the queue is only settled once nothing is in flight.
    ASSERT_TRUE(FramesUntil([&] { return !server.Batches().empty() && !analytics->BatchInFlight(); }));
    EXPECT_EQ(Names(server.Batches()[0]), (std::vector<std::string>{"GameLaunched"}));
    analytics->SetUserProperty("level", "4", false);
    analytics->LogEventWithParams("LUDO_START_BOT", {{"playerCount", "3"}}, false);
    analytics->LogEvent("OPEN_SCREEN", false);
    // Quotes, a backslash and a newline would break the JSON if they were written unescaped. The
    // final true asks for the upload that carries all three events.
    analytics->LogEventWithParams("Quote \"and\" \\ slash", {{"k", "v\nw"}}, true);
    ASSERT_TRUE(FramesUntil([&] { return server.Batches().size() == 2 && !analytics->BatchInFlight(); }));
    const auto j = eng::Json::Value::parse(server.Batches()[1], nullptr, false);
    ASSERT_TRUE(j.is_array());
    ASSERT_EQ(j.size(), 3u) << "events not asked to upload wait for the next flush";
    EXPECT_EQ(j[0]["event"], "LUDO_START_BOT");
    EXPECT_EQ(j[0]["params"]["playerCount"], "3");
    EXPECT_EQ(j[1]["event"], "OPEN_SCREEN");
    EXPECT_EQ(j[1]["params"]["level"], "4") << "plain events carry the user properties";
    EXPECT_EQ(j[2]["event"], "Quote \"and\" \\ slash");
    EXPECT_EQ(j[2]["params"]["k"], "v\nw");
    EXPECT_EQ(j[0]["env"], Environment());
    // Sequence numbers rise in the order of logging, so a collector can sort by them.
    EXPECT_LT(j[0]["seq"].get<int64_t>(), j[2]["seq"].get<int64_t>());
    EXPECT_TRUE(analytics->Queue().empty());
    EXPECT_EQ(QueueFileLines(), 0u);
}

TEST_F(AnalyticsTest, RefusedBatchStaysQueuedAndGoesWithALaterFlush) {
    // Set before the start, because starting already posts GameLaunched.
    server.collectStatus = 500;
    Started();
    ASSERT_TRUE(FramesUntil([&] { return !server.Batches().empty() && !analytics->BatchInFlight(); }));
    EXPECT_EQ(analytics->Queue().size(), 1u);
    server.collectStatus = 200;
    analytics->LogEvent("Later", true);  // within the pause after a failure: kept back
    // Gives a wrongly released batch the chance to go out; the count staying at 1 shows the pause
    // holds even for an event that asks for upload.
    driver->Step(0.2);
    EXPECT_EQ(server.Batches().size(), 1u);
    // Moves the driver's clock one second past the pause instead of waiting for it.
    driver->SetNow(driver->Now().AddSeconds(AnalyticsCtr::kRetryAfterSeconds + 1));
    analytics->UploadData();
    ASSERT_TRUE(FramesUntil([&] { return server.Batches().size() == 2 && !analytics->BatchInFlight(); }));
    // The refused event keeps its place at the front and shares one batch with the newer one.
    EXPECT_EQ(Names(server.Batches()[1]), (std::vector<std::string>{"GameLaunched", "Later"}));
    EXPECT_TRUE(analytics->Queue().empty());
}

TEST_F(AnalyticsTest, WithoutACollectorNothingIsPostedAndTheQueueIsKept) {
    // SetUp has already launched with a collector, so this launch replaces it on the same folder.
    Launch(/*withCollector=*/false);
    Started();
    analytics->LogEventWithParams("LUDO_WITH_BOT_ENDED", {{"playerRank", "1"}}, true);
    driver->Step(0.5);
    EXPECT_EQ(eng::Http::Instance().InFlight(), 0u);
    EXPECT_TRUE(server.Batches().empty());
    // Two events: the start's own GameLaunched and the one logged above.
    EXPECT_EQ(analytics->Queue().size(), 2u);
    EXPECT_EQ(QueueFileLines(), 2u);

    // The next launch with a collector posts what the earlier one kept.
    Launch();
    Started();
    ASSERT_TRUE(FramesUntil([&] { return !server.Batches().empty() && !analytics->BatchInFlight(); }));
    EXPECT_EQ(Names(server.Batches()[0]),
              (std::vector<std::string>{"GameLaunched", "LUDO_WITH_BOT_ENDED", "GameLaunched"}));
}

TEST_F(AnalyticsTest, QueueKeepsTheNewestTenThousandAcrossLaunches) {
    Launch(/*withCollector=*/false);
    Started();  // "GameLaunched" is event 0
    const size_t extra = 50;
    // With event 0 this makes kMaxQueued + 50 events in all. The oldest 50, event 0 and E1 to E49,
    // fall out, so E50 is at the front.
    for (size_t i = 1; i < AnalyticsCtr::kMaxQueued + extra; ++i)
        analytics->LogEventWithParams("E" + std::to_string(i), {}, false);
    ASSERT_EQ(analytics->Queue().size(), AnalyticsCtr::kMaxQueued);
    auto first = eng::Json::Value::parse(analytics->Queue().front().json);
    EXPECT_EQ(first["event"], "E" + std::to_string(extra));
    // The file may run up to a tenth over the limit, so it need not be rewritten for each event
    // dropped from memory.
    EXPECT_LE(QueueFileLines(), AnalyticsCtr::kMaxQueued + AnalyticsCtr::kMaxQueued / 10);

    Launch(/*withCollector=*/false);
    Started();  // loads the kept events and adds its own "GameLaunched", dropping the oldest
    ASSERT_EQ(analytics->Queue().size(), AnalyticsCtr::kMaxQueued);
    first = eng::Json::Value::parse(analytics->Queue().front().json);
    // The file gives back a full queue starting at E50; the new GameLaunched pushes that one out
    // and leaves E51 in front.
    EXPECT_EQ(first["event"], "E" + std::to_string(extra + 1));
    EXPECT_EQ(eng::Json::Value::parse(analytics->Queue().back().json)["event"], "GameLaunched");
}

TEST_F(AnalyticsTest, DamagedQueueLinesAreDroppedAndTheRestKept) {
    {
        // The inner block closes the stream, so the lines are on disk before the launch reads
        // them.
        std::ofstream out(dir.path + "/" + AnalyticsCtr::kQueueFile);
        // Four lines: a whole event, one cut off in the middle, valid JSON that is not an object,
        // and an event whose seq is text. Only the first survives, and GameLaunched makes two.
        out << "{\"seq\":1,\"event\":\"Kept\",\"params\":{}}\n{\"seq\":2,\"ev\n[1]\n{\"seq\":\"x\",\"event\":\"A\"}\n";
    }
    Launch(/*withCollector=*/false);
    Started();
    ASSERT_EQ(analytics->Queue().size(), 2u);
    EXPECT_EQ(eng::Json::Value::parse(analytics->Queue().front().json)["event"], "Kept");
    // The damaged lines are gone from the file too, not just skipped in memory.
    EXPECT_EQ(QueueFileLines(), 2u);
}

TEST_F(AnalyticsTest, SelfServerEventsAreNumberedFromZeroWithoutAStart) {
    // Started() is not called here: this channel depends on neither the network flag nor
    // StartService.
    analytics->LogOnSelfServer("AppLaunch", "", "");
    analytics->LogOnSelfServer("FTUE", "3f_GameOver", "pRank:1 a/b+c");
    ASSERT_TRUE(FramesUntil([&] { return server.LoggerCalls().size() == 2; }));
    const auto calls = server.LoggerCalls();
    EXPECT_EQ(calls[0], (std::vector<std::string>{"AppLaunch", "", "", "-1", "0"}));
    // The slash, plus and space must be percent-encoded on the way out; a bare plus in a query
    // would arrive as a space. The last column is the event's number.
    EXPECT_EQ(calls[1], (std::vector<std::string>{"FTUE", "3f_GameOver", "pRank:1 a/b+c", "-1", "1"}));
    EXPECT_FALSE(analytics->didInitialize);
    // A new run starts at 0 again.
    Launch();
    // Had the count carried over from the run before, this event would be number 2.
    analytics->LogOnSelfServer("AppLaunch", "", "");
    EXPECT_EQ(analytics->Find("AppLaunch").at(0).step, 0);
}

}  // namespace
