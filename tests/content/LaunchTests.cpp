// The launch: the splash asks the backend for the application status 1.5 s after it opens, applies
// the version gates (soft update, hard update, maintenance) and opens home, or the tutorial match
// for a new player. Runs against a real HTTP server on 127.0.0.1, or with no backend at all.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "FlowFixture.h"
#include "tests/ServerProcess.h"
#include "backend/AnalyticsCtr.h"
#include "backend/GameAppState.h"
#include "backend/GamePlatformState.h"
#include "backend/KSConfig.h"
#include "backend/Settings.h"
#include "content/Content.h"
#include "engine/app/Input.h"
#include "engine/app/TestDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Os.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "launch/CtrSplash.h"
#include "launch/GameManager.h"
#include "launch/PopUpdateSUM.h"
#include "profile/DataManager.h"
#include "services/LocalPushNotification.h"
#include "ui/UIManager.h"

namespace {

using eng::SceneManager;
using Gate = CtrSplash::Gate;

// A backend on 127.0.0.1 that answers the status request with a fixed body (or a server error),
// counting the requests it gets. Stops with the test.
class StatusServer {
public:
    // The route and the connection limit are set before the port is bound, and the port is known
    // before the thread starts, so Url() is valid as soon as the constructor returns. Tests create
    // the server before Start because the address goes into the settings.
    explicit StatusServer(std::string body, int status = 200) : answer(std::move(body)), code(status) {
        // The pattern accepts whatever path precedes the script name, so the base address can be
        // used with or without a folder. The handler runs on the server's side and reads the
        // members through this.
        server.Get(R"(.*/GameAppStatus\.php)", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.status = code;
            res.set_content(answer, "application/json");
        });
        // Each answer closes its connection: the transport's second transfer over a kept-alive
        // connection to this server does not complete yet.
        server.set_keep_alive_max_count(1);
        // The system picks a free port, so tests running at the same time do not compete for a
        // fixed one.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits until the server accepts requests, for 2000 sleeps of 1 ms (about two seconds) at
        // most, so a server that fails to come up does not hang the test.
        for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StatusServer() {
        // stop() makes the listening call return, which lets the join finish. The join has to come
        // before the members go, because the handler uses them and destroying a std::thread that
        // is still joinable ends the program.
        server.stop();
        if (thread.joinable()) thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
    // Atomic because the handler raises it away from the test's thread, which reads it.
    std::atomic<int> hits{0};

private:
    httplib::Server server;
    std::string answer;
    int code;
    int port = 0;
    std::thread thread;
};

// The status answer's envelope around an app-state record for Android.
std::string StatusAnswer(const std::string& soft, const std::string& hard, bool maintenance) {
    // The same block is sent for the three systems, so the outcome does not depend on which one
    // the running build looks up.
    const std::string block = R"({"UpdateHard":")" + hard + R"(","UpdateSoft":")" + soft +
                              R"(","Maintenance":)" + (maintenance ? "true" : "false") + "}";
    const std::string state = R"({"Android":)" + block + R"(,"FireOS":)" + block + R"(,"iOS":)" + block +
                              R"(,"logger":true,"minAI":35,"pushTime":[20,15],"pushGapHours":48,"newGameFlag":true})";
    // The envelope carries the state as a JSON string inside JSON, so its quotes need a backslash:
    // {"logger" becomes {\"logger. Escaping quotes is enough for this text, which has no
    // backslashes or line breaks of its own.
    std::string escaped;
    for (char c : state) {
        if (c == '"') escaped += '\\';
        escaped += c;
    }
    return R"({"success":true,"value":")" + escaped + R"(","seq":[]})";
}

// There is no SetUp that starts the game: a test calls Start itself, after it has brought up the
// server whose address it passes, and may call it again in a loop for a new game per case.
class Launch : public ::testing::Test {
protected:
    std::unique_ptr<eng::TestDriver> driver;

    // A game started as a player starts it, on a fresh folder, against backendUrl ("" for none).
    void Start(const std::string& backendUrl, bool tutorialDone = true, int width = 540, int height = 960,
               bool offline = true) {
        // The old game is destroyed first. Assigning the new driver directly would construct it
        // while the old one was still alive.
        driver.reset();
        content::RegisterAll();
        eng::TestDriverOptions o;
        o.width = width;
        o.height = height;
        driver = std::make_unique<eng::TestDriver>(o);
        // The settings are changed after the application exists and before the splash loads, so
        // the launch already runs with this address and offline choice.
        Settings s = Settings::Current();
        s.backendUrl = backendUrl;
        s.offlinePlay = offline;
        Settings::Set(s);
        // The tutorial tag decides where the launch ends: with it the splash opens home, without
        // it the tutorial match. It has to be on the profile before the splash is loaded.
        if (tutorialDone) flow::UseFixtureProfile();
        driver->LoadScene(KSConfig::scene_splash);
    }
    // Steps until the splash has opened another scene (at most maxSeconds of game time; the
    // frames run faster than real time, so the bound leaves the local server's answers room).
    std::string RunToEnd(double maxSeconds = 120) {
        // Running out of time is not reported here. The splash's own name comes back then, and the
        // caller's comparison with the expected scene fails.
        driver->StepUntil([] { return SceneManager::ActiveSceneName() != KSConfig::scene_splash; }, maxSeconds);
        return SceneManager::ActiveSceneName();
    }
    void TearDown() override { driver.reset(); }
};

TEST(VersionNumbers, CompareFieldByFieldWithMissingFieldsLower) {
    struct Case { const char* a; const char* b; bool less; };
    // Fields compare as numbers, so 1.10 is above 1.9. When one version runs out of fields with
    // the rest equal, the shorter one is lower: "1.2" is below "1.2.0", and not the other way
    // round.
    const Case cases[] = {
        {"1.2", "1.2.0", true}, {"1.2.0", "1.2", false}, {"1.4.0", "1.5", true}, {"1.10", "1.9", false},
        {"1.9", "1.10", true}, {"2", "1.99.99.99", false}, {"1.2.3.4", "1.2.3.5", true}, {"1.2.3", "1.2.3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        auto a = CtrSplash::Version::Parse(c.a), b = CtrSplash::Version::Parse(c.b);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(*a < *b, c.less);
    }
    // Refused are empty text, an empty field in the middle or at the end, letters, a sign, and a
    // fifth field.
    for (const char* bad : {"", "1..2", "1.x", "v1.2", "1.2.3.4.5", "-1.2", "1.2."}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(CtrSplash::Version::Parse(bad));
    }
    // A leading zero is lost because fields are kept as numbers, but the count of fields is kept:
    // three go in and three come out.
    EXPECT_EQ(CtrSplash::Version::Parse("01.4.0")->ToString(), "1.4.0");
}

TEST(SystemLanguage, TheDeviceLanguageMapsToItsLetterCode) {
    struct Case { const char* lang; const char* code; };
    // The result is the game's own code and not the ISO one: Japanese gives "jp", English "us",
    // and Serbian and Croatian share "sh". The plain "C" locale and an unknown language fall back
    // to "us".
    const Case cases[] = {
        {"fr_FR.UTF-8", "fr"}, {"ja_JP.UTF-8", "jp"}, {"en_GB.UTF-8", "us"}, {"sr_RS.UTF-8", "sh"},
        {"hr_HR.UTF-8", "sh"}, {"nb_NO.UTF-8", "no"}, {"C", "us"}, {"xx_YY", "us"},
    };
    const char* oldAll = std::getenv("LC_ALL");
    // The text is copied because a later setenv may invalidate the pointer getenv returned. After
    // the loop oldAll serves as a flag only.
    const std::string saved = oldAll ? oldAll : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        setenv("LC_ALL", c.lang, 1);
        EXPECT_EQ(KSConfig::GetSystemLanguageLetter(), c.code);
    }
    // A variable that was not set is removed again, since an empty LC_ALL is not the same as none
    // for code that reads it through getenv.
    if (oldAll) setenv("LC_ALL", saved.c_str(), 1);
    else unsetenv("LC_ALL");
}

TEST(VersionGates, SoftHardAndMaintenance) {
    struct Case { const char* build; const char* soft; const char* hard; bool maintenance; Gate gate; };
    // The hard limit is tested ahead of the soft one: build 1.4.0 with both at 1.5 gives
    // UpdateHard, while a hard limit of 1.3 leaves UpdateSoft. A build equal to the soft limit
    // passes. Maintenance counts once no update is due, and a limit that does not parse gives
    // Unavailable.
    const Case cases[] = {
        {"1.4.0", "1.5", "1.3", false, Gate::UpdateSoft},
        {"1.4.0", "1.5", "1.5", false, Gate::UpdateHard},
        {"1.4.0", "1.4.0", "1.0", false, Gate::None},
        {"1.4.0", "1.0", "1.0", true, Gate::Maintenance},
        {"1.4.0", "1.5", "1.3", true, Gate::UpdateSoft},   // the update is asked for first
        {"1.4", "1.4.0", "1.0", false, Gate::UpdateSoft},  // "1.4" is below "1.4.0"
        {"1.4.0", "soon", "1.0", false, Gate::Unavailable},
        {"1.4.0", "1.0", "", false, Gate::Unavailable},   // no block for this system
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.build) + " soft " + c.soft + " hard " + c.hard);
        EXPECT_EQ(CtrSplash::VersionGate(c.build, c.soft, c.hard, c.maintenance), c.gate);
    }
}

TEST(DailyReminder, FirstDeliveryAndRepeatGap) {
    const eng::DateTime now = eng::DateTime::FromParts(2026, 1, 5, 21, 0, 0);
    GameAppState fromServer;
    fromServer.pushTime = {20, 15};
    fromServer.pushGapHours = 48;
    GameAppState midnight;
    midnight.pushTime = {0, 0};
    midnight.pushGapHours = 24;
    struct Case { const char* name; bool test; const GameAppState* state; eng::DateTime fire; double gap; };
    // The time of day is placed on the date of now, so 20:15 stays on 5 January, while 0:00 moves
    // one 24 h gap on to 6 January. With no status the plan is 19:30 every 24 h. Test mode ignores
    // the status it is given and uses 0:01 and 24 h.
    const Case cases[] = {
        {"no status", false, nullptr, eng::DateTime::FromParts(2026, 1, 5, 19, 30), 24},
        {"status 20:15 every 48 h", false, &fromServer, eng::DateTime::FromParts(2026, 1, 5, 20, 15), 48},
        {"midnight moves a gap on", false, &midnight, eng::DateTime::FromParts(2026, 1, 6, 0, 0), 24},
        {"test mode", true, &fromServer, eng::DateTime::FromParts(2026, 1, 5, 0, 1), 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CtrSplash::PushPlan plan = CtrSplash::PlanPush(now, c.test, c.state);
        EXPECT_EQ(plan.fireTime.ToIso(), c.fire.ToIso());
        EXPECT_DOUBLE_EQ(plan.repeatGapHours, c.gap);
    }
}

TEST(DailyReminder, TextsAreTheThreePairs) {
    // A fixed seed gives the same 500 draws on each run, so the share checked at the end cannot
    // fail by chance now and then.
    eng::Random::Seed(7);
    const std::set<std::pair<std::string, std::string>> pairs = {
        {"Ludooo Time!!", "Ek round Ludo ho jaye?"},
        {"Ludo Time!", "How about a round of Ludo?!"},
        {"Ludo ka Badla!", "Aaj dekhte hain Ludo mein kaun jeetega! :D"},
    };
    std::set<std::pair<std::string, std::string>> seen;
    int plain = 0;
    for (int i = 0; i < 500; ++i) {
        auto p = CtrSplash::GetPushText();
        ASSERT_TRUE(pairs.count(p)) << p.first;
        seen.insert(p);
        if (p.first == "Ludo Time!") ++plain;
    }
    // Equality asks for more than the check in the loop, which only rejects unknown pairs: here
    // each of the three must have turned up at least once.
    EXPECT_EQ(seen, pairs);
    // The expected count is 500 * 3 / 5 = 300, and the margin of 60 sets the floor at 240. One
    // standard deviation is about 11 draws, so the margin is wide, yet an even split among three
    // pairs (about 167) would fail.
    EXPECT_GT(plain, 500 * 3 / 5 - 60);  // three draws in five
}

TEST_F(Launch, WithNoBackendReachesHomeOfflineAfterTheStatusWasTriedTwice) {
    Start("");
    // Loading the splash does not by itself move the launch on; game time has to be stepped first.
    EXPECT_EQ(SceneManager::ActiveSceneName(), KSConfig::scene_splash);
    ASSERT_NE(CtrSplash::instance, nullptr);
    EXPECT_EQ(RunToEnd(), KSConfig::scene_home);
    EXPECT_FALSE(driver->LogContains("ScriptLoadCompleted"));  // the status never answered
    ASSERT_NE(AnalyticsCtr::Instance(), nullptr);
    EXPECT_FALSE(AnalyticsCtr::Instance()->didInitialize) << "no answer: the analytics service stays off";
}

TEST_F(Launch, AServerThatFailsIsAskedTwiceAndTheLaunchGoesOnOffline) {
    // The answer fails twice over: its status is 500 and its body is not JSON.
    StatusServer server("oops", 500);
    Start(server.Url());
    // Stops when the flag falls, while the splash still exists to be asked. RunToEnd alone would
    // step past this moment into the next scene. The instance is tested first because the pointer
    // may be null.
    driver->StepUntil([] { return CtrSplash::instance && !CtrSplash::instance->isConnectedToInternet; }, 120);
    ASSERT_NE(CtrSplash::instance, nullptr);
    EXPECT_FALSE(CtrSplash::instance->isConnectedToInternet);
    EXPECT_EQ(RunToEnd(), KSConfig::scene_home);
    // One first try and one repeat. The count is read after home has opened, so a further try
    // during the splash would show up here.
    EXPECT_EQ(server.hits.load(), 2);
}

TEST_F(Launch, AgainstALocalServerTheStatusAnswerLeadsHome) {
    // Neither limit stops build 1.0.0: it is above 0.5, and it is not below 1.0, because the
    // version with fewer fields ranks lower.
    StatusServer server(StatusAnswer("1.0", "0.5", false));
    Start(server.Url());
    EXPECT_EQ(RunToEnd(), KSConfig::scene_home);
    EXPECT_EQ(server.hits.load(), 1);
    // 35 is the minAI that StatusAnswer writes, so this shows the inner JSON was unpacked and
    // applied, not merely received.
    EXPECT_EQ(KSConfig::minAI, 35);
    EXPECT_TRUE(KSConfig::enableMoreGamesHighlight);
    EXPECT_EQ(KSConfig::appVersion, "1.0.0");
    EXPECT_TRUE(driver->LogContains("ScriptLoadCompleted : GameAppStatus - Progress : 1 / 5"));
    ASSERT_NE(AnalyticsCtr::Instance(), nullptr);
    EXPECT_TRUE(AnalyticsCtr::Instance()->didInitialize) << "the status answer starts the analytics service";
}

TEST_F(Launch, ANewProfileStartsInTheTutorialMatch) {
    Start("", false);
    EXPECT_EQ(RunToEnd(), KSConfig::scene_playLudo);
}

TEST_F(Launch, VersionGatePopups) {
    struct Case {
        const char* name;
        std::string soft, hard;
        bool maintenance;
        UIManager::Screen screen;
        const char* header;
        const char* body;
        const char* confirm;
        bool closable;
    };
    // Limits of 9.0 lie above the build and 0.1 below it. The soft case raises one limit and the
    // hard case both. The maintenance case keeps both low, since a due update would be shown in
    // its place.
    const Case cases[] = {
        {"soft", "9.0", "0.1", false, UIManager::Screen::APP_UPDATE, "UPDATE AVAILABLE",
         "An Exciting New Update is Now Available! Check Now?", "UPDATE", true},
        {"hard", "9.0", "9.0", false, UIManager::Screen::APP_UPDATE, "UPDATE AVAILABLE",
         "Please Update the App to Continue!", "UPDATE", false},
        {"maintenance", "0.1", "0.1", true, UIManager::Screen::MAINTENANCE_ACTIVE, "MAINTENANCE NOTICE",
         "Our Servers Are Under Maintenance. Inconvenience is Regretted.\n\nPlease Try After Sometime!", "QUIT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case, so a popup left open by the case before cannot satisfy the
        // checks.
        Start("");
        driver->Frame();
        // The status answer as the dispatch stores it (the request itself fails later: no backend).
        GameAppState& state = DataManager::Instance()->gameAppState;
        // Filling the Android block alone is enough to bring up the popups, so that is the block
        // the splash reads in this build.
        GamePlatformState android;
        android.UpdateSoft = c.soft;
        android.UpdateHard = c.hard;
        android.Maintenance = c.maintenance;
        state.Android = android;
        ASSERT_NE(CtrSplash::instance, nullptr);
        // The call tells the splash that the status has arrived. The state must be stored before
        // it, because the gate is worked out from the stored limits.
        CtrSplash::instance->ScriptLoadCompleted(ServerAPI::Type::GameAppStatus);
        driver->StepUntil([&] { return UIManager::Instance()->IsScreenOpen(c.screen); }, 5);
        ASSERT_TRUE(UIManager::Instance()->IsScreenOpen(c.screen));
        driver->Step(0.5);
        // The update and maintenance screens are both PopUpdateSUM, so one cast serves the three
        // cases. A different screen in front gives null and ends the test.
        auto* pop = dynamic_cast<PopUpdateSUM*>(UIManager::Instance()->GetForegroundScreen());
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(driver->LabelText(pop->headerText->GetNode()), c.header);
        EXPECT_EQ(driver->LabelText(pop->bodyText->GetNode()), c.body);
        EXPECT_EQ(driver->LabelText(pop->confirmBtnText->GetNode()), c.confirm);
        EXPECT_EQ(pop->closeBtn->ActiveInHierarchy(), c.closable);
        EXPECT_TRUE(driver->LowContrastLabels().empty());
        // Pictures are written only when the variable is set; the case's name keeps the files
        // apart.
        if (const char* dir = std::getenv("LUDO_SHOT_DIR")) {
            EXPECT_TRUE(driver->Screenshot(std::string(dir) + "/splash-" + c.name + "-540x960.png"));
        }
        if (c.closable) {
            // Closing the soft update goes on to home.
            EXPECT_TRUE(driver->Tap(pop->closeBtn.Get()));
            // The short limit matters: home has to follow from closing the popup, within 3 s of
            // game time.
            EXPECT_EQ(RunToEnd(3), KSConfig::scene_home);
        } else {
            // The launch goes no further; an update button opens the store page and stays.
            if (c.screen == UIManager::Screen::APP_UPDATE) {
                EXPECT_TRUE(driver->Tap(pop->confirmBtn.Get()));
                // Os keeps the last address it was asked to open, which lets the test check the
                // store page.
                EXPECT_EQ(eng::Os::LastUrl(), PopUpdateSUM::StoreUrl());
            }
            // Neither the Back key nor waiting may get past these popups. The 3 s match the time
            // in which the closable popup has to reach home.
            driver->PressBack();
            driver->Step(3);
            EXPECT_EQ(SceneManager::ActiveSceneName(), KSConfig::scene_splash);
            EXPECT_TRUE(UIManager::Instance()->IsScreenOpen(c.screen));
        }
    }
}

TEST_F(Launch, SplashLooksAndReadsAtEverySize) {
    // The first two sizes have the same 9:16 shape at different resolutions; the third is
    // landscape.
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        Start("", true, w, h);
        // 1.2 s falls before the status request at 1.5 s, so the splash is seen before an answer
        // or a failure can change it.
        driver->Step(1.2);
        CtrSplash* splash = CtrSplash::instance;
        ASSERT_NE(splash, nullptr);
        // The logo has grown in and settled 60 below its holder's centre; the bar fills.
        EXPECT_FLOAT_EQ(splash->gameLogo->LocalScale().x, 1.f);
        EXPECT_FLOAT_EQ(splash->gameLogo->AnchoredPosition().y, -60.f);
        // The bar is still moving at this moment, so a range is checked and not an exact value: it
        // has started and is far from full.
        EXPECT_GT(splash->loadingBar->FillAmount(), 0.2f);
        EXPECT_LT(splash->loadingBar->FillAmount(), 0.6f);
        const std::string id = driver->LabelText(splash->idNameTxt->GetNode());
        // The line break is part of the search, so the ID has to stand at the start of a line
        // after the first.
        EXPECT_NE(id.find("\nID: "), std::string::npos) << id;
        EXPECT_TRUE(driver->LowContrastLabels().empty());
        if (const char* dir = std::getenv("LUDO_SHOT_DIR")) {
            EXPECT_TRUE(driver->Screenshot(std::string(dir) + "/splash-" + size + ".png"));
        }
    }
}

TEST_F(Launch, GameManagerAppliesTheDeviceSettingsAndSignInFailsWithAToast) {
    Start("");
    driver->Frame();
    ASSERT_TRUE(GameManager::Exists());
    GameManager* gm = GameManager::Instance();
    EXPECT_TRUE(gm->systemSet);
    EXPECT_FALSE(eng::Input::multiTouch);
    // The daily reminder is scheduled on its channel: the production build's 19:30, every 24 h.
    LocalPushNotification* push = LocalPushNotification::Instance();
    ASSERT_NE(push, nullptr);
    ASSERT_NE(push->Scheduled(), nullptr);
    EXPECT_EQ(push->Scheduled()->channelId, push->dailyRem.id);
    // With no backend there is no status to take a push time from, so the schedule is the plan
    // without a status from the DailyReminder test.
    EXPECT_EQ(push->Scheduled()->fireTime.Hour(), 19);
    EXPECT_EQ(push->Scheduled()->fireTime.Minute(), 30);
    EXPECT_DOUBLE_EQ(push->Scheduled()->repeatGap.TotalHours(), 24);
    std::string toast;
    DataManager::Instance()->messageToast.Add({}, [&](const std::string& m, DataManager::ToastKind) { toast = m; });
    // No game service has been set at this point, so the sign-in fails and the listener above
    // receives the toast.
    gm->LogIN();
    EXPECT_EQ(toast, "Failed to authenticate");
    bool asked = false;
    // The second function calls done(true) at once, so the sign-in is finished when LogIN returns
    // and no frame has to run before the checks.
    GameManager::SetGameService({[] { return false; }, [&](std::function<void(bool)> done) { asked = true; done(true); }});
    // Emptied so that the failure text of the first attempt cannot be taken for a toast of the
    // second.
    toast.clear();
    gm->LogIN();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(toast.empty());
    EXPECT_TRUE(driver->LogContains("Success to authenticate"));
}

}  // namespace

#ifdef LUDO_SERVER_BINARY
// The whole online chain against the reference backend, as a player meets it: the status, the
// login of a new player, the upload of its local profile, the configuration, the narration, the
// first stage group and stage, and then the tutorial match.
TEST_F(Launch, OnlineAgainstLudoServerANewPlayerUploadsAndReachesTheTutorial) {
    // The process id keeps test runs going on at the same time in separate folders. The folder is
    // emptied before use as well, because ids are reused and a player stored earlier would no
    // longer make this a first login.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ludo-launch-online-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    testserver::ServerProcess server;
    // Port 0 lets the system choose a free port; Port() gives the real one for the address below.
    ASSERT_TRUE(server.Start({"--port", "0", "--data", (dir / "data").string()}, dir / "server.log"));
    // The profile has no tutorial tag and offline play is off, so this launch has to get its
    // answers from the server.
    Start("http://127.0.0.1:" + std::to_string(server.Port()) + "/api", false, 540, 960, false);
    // The answers come in real time from another process: a little game time, then a pause.
    for (int i = 0; i < 4000 && SceneManager::ActiveSceneName() == KSConfig::scene_splash; ++i) {
        // A round is at most 0.05 s of game time and then 5 ms of real time. Without the pause,
        // game time would run far ahead of the server process and waits could expire before it
        // answers. The 4000 rounds allow 200 s of game time and at least 20 s of real time.
        RunToEnd(0.05);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(SceneManager::ActiveSceneName(), KSConfig::scene_playLudo);
    server.Signal(SIGTERM);

    std::ifstream in(dir / "server.log");
    std::string line, calls;
    while (std::getline(in, line))
        if (line.find(".php") != std::string::npos) calls += line.substr(line.find("ludo-server: ")) + "\n";
    // The order matters as much as the calls: the login follows the status, and the stage group
    // comes before the stage.
    const char* const chain[] = {"GET GameAppStatus.php ok",    "GET AuthenticateReq.php ok",   "GET GlobalDataGet.php ok",
                                 "GET NarrationDataGet.php ok", "GET StageGroupDataGet.php ok", "GET StageDataGet.php ok"};
    // The search for a call starts where the one before was found, so a call logged too early
    // counts as missing. If one is not found the position stays, and the calls after it are still
    // checked.
    size_t at = 0;
    for (const char* call : chain) {
        const size_t found = calls.find(call, at);
        EXPECT_NE(found, std::string::npos) << call << " missing or out of order in:\n" << calls;
        if (found != std::string::npos) at = found;
    }
    // The upload of the local profile goes out beside the configuration requests, after the login.
    EXPECT_GT(calls.find("POST PlayerDataSet.php ok"), calls.find("GET AuthenticateReq.php ok")) << calls;
    // Needed beside the order check above: find gives npos for a missing upload, which is larger
    // than any position and would pass as "after the login".
    EXPECT_NE(calls.find("POST PlayerDataSet.php ok"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("refused"), std::string::npos) << calls;
    EXPECT_FALSE(driver->LogContains("INVALID_SESSION"));
    std::filesystem::remove_all(dir);
}
#endif
