// The connectivity-error popup: its texts, "RETRY" sending the failed requests again, "QUIT".
#include "UiTestSupport.h"

#include <filesystem>

#include "backend/NetworkCtr.h"
#include "backend/Settings.h"
#include "engine/app/Application.h"
#include "engine/ui/Label.h"
#include "ui/PopConnectivityErr.h"

using Screen = UIManager::Screen;

namespace {

// Returns null both when nothing opened and when the entry has another controller type, so callers
// assert the result before using it.
PopConnectivityErr* OpenNoInternet(UIManager* ui) {
    return dynamic_cast<PopConnectivityErr*>(ui->OpenScreen(Screen::NO_INTERNET, -1));
}

// A label that is not set yields a text that matches no expectation, so the check fails with a
// readable message and no null is dereferenced.
std::string LabelText(const eng::Ref<eng::Label>& l) { return l ? l->Text() : "<none>"; }

}  // namespace

class PopConnectivityErrTest : public UiTest {};

TEST_F(PopConnectivityErrTest, ShowsTheOfflineTextsAndRetriesTheFailedRequests) {
    Settings::Set(Settings{});  // no backend: the request fails at once
    NetworkCtr* net = NetworkCtr::Instance();
    int fails = 0;
    net->SendAPIRequest("GlobalDataGet.php", ServerAPI::Type::GlobalDataGet, true, nullptr,
                        [&](NetworkRequest&) { ++fails; }, NetworkCtr::RequestType::GET);
    driver->StepUntil([&] { return fails == 1; }, 10);
    // RETRY works from this list, so the request has to be in it before the popup opens.
    ASSERT_EQ(net->failedRequests.size(), 1u);

    PopConnectivityErr* pop = OpenNoInternet(ui);
    ASSERT_NE(pop, nullptr);
    // Gives the popup time to settle before its contrast is measured and its button is tapped.
    driver->Step(0.5);
    EXPECT_EQ(LabelText(pop->bodyText),
              "YOU SEEM TO BE OFFLINE!\n\nPLEASE CHECK YOUR INTERNET CONNECTIVITY AND TRY AGAIN!");
    EXPECT_EQ(LabelText(pop->confirmBtnText), "RETRY");
    EXPECT_EQ(LabelText(pop->closeBtnText), "QUIT");
    for (const auto& low : driver->LowContrastLabels()) ADD_FAILURE() << "low contrast: " << low.text;

    ASSERT_TRUE(driver->Tap(pop->confirmBtn.Get()));
    // Checked before StepUntil lets the request fail again: the tap has moved it from the failed
    // list back to the queue.
    EXPECT_TRUE(net->failedRequests.empty());
    EXPECT_EQ(net->apiQueue.count(ServerAPI::Type::GlobalDataGet), 1u);
    EXPECT_TRUE(pop->IsClosing());
    EXPECT_FALSE(eng::Application::QuitRequested());
    // There is still no backend, so the retry ends in a second failure callback and the request
    // returns to the list.
    driver->StepUntil([&] { return fails == 2; }, 10);
    EXPECT_EQ(fails, 2);  // sent again from the start: two more tries, then listed again
    EXPECT_EQ(net->failedRequests.size(), 1u);
}

TEST_F(PopConnectivityErrTest, QuitLeavesTheGame) {
    PopConnectivityErr* pop = OpenNoInternet(ui);
    ASSERT_NE(pop, nullptr);
    driver->Step(0.5);
    ASSERT_TRUE(driver->Tap(pop->closeBtn.Get()));
    EXPECT_TRUE(eng::Application::QuitRequested());
}

TEST_F(PopConnectivityErrTest, Screenshots) {
    const std::string dir = "/tmp/net-shots";
    // Creates parent folders as needed and accepts a folder that already exists.
    std::filesystem::create_directories(dir);
    ASSERT_NE(OpenNoInternet(ui), nullptr);
    driver->Step(0.5);
    EXPECT_TRUE(driver->Screenshot(dir + "/no_internet_540x960.png"));
}

// The same popup on a landscape window.
TEST(PopConnectivityErrLandscape, Screenshot) {
    // A plain TEST has no fixture, so it does the set-up itself, in order: templates, a driver
    // with the wide window, the data service, then a scene with a controller. One frame runs
    // before the popup opens.
    ui::RegisterUiTemplates();
    eng::TestDriverOptions o;
    o.width = 960;
    o.height = 540;
    eng::TestDriver driver(o);
    DataManager::Instance();
    eng::Templates::Build("Scene", nullptr, [](eng::Node& n) { n.AddComponent<RecordingCtr>(); });
    UIManager* ui = UIManager::Instance();
    driver.Frame();
    ASSERT_NE(OpenNoInternet(ui), nullptr);
    driver.Step(0.5);
    for (const auto& low : driver.LowContrastLabels()) ADD_FAILURE() << "low contrast: " << low.text;
    std::filesystem::create_directories("/tmp/net-shots");
    EXPECT_TRUE(driver.Screenshot("/tmp/net-shots/no_internet_960x540.png"));
}
