/*
 * Gives each UI test a fresh app in which screen traffic can be observed. SetUp registers
 * templates, starts the driver, puts the test rows into the screen table and builds a scene around
 * a recording controller. A test then opens screens through the manager, which finds a row by id
 * and builds its template; the recording classes note the call and mostly pass it on to their
 * base. Time moves when the test steps the driver. The fixture owns the driver alone; its raw
 * pointers are not to be used after TearDown.
 */
#pragma once
// Shared set-up of the UI kit tests: a headless app with the kit's templates, the data service,
// a scene controller that records what reaches it, and test screens with their own rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/UiTemplates.h"
#include "engine/app/TestDriver.h"
#include "engine/core/Node.h"
#include "engine/core/Templates.h"
#include "engine/ui/CanvasGroup.h"
#include "profile/DataManager.h"
#include "engine/ui/Label.h"
#include "ui/CtrBase.h"
#include "ui/HUDMenuCtr.h"
#include "ui/ToastMessageCtr.h"
#include "ui/KestruneBridgeCtr.h"
#include "ui/PanelBase.h"
#include "ui/PopupBase.h"
#include "profile/UIData.h"
#include "ui/UIManager.h"

// Records the calls the manager makes into the scene.
class RecordingCtr : public CtrBase {
    ENG_CLASS(RecordingCtr, CtrBase)
public:
    int focusCount = 0, backKeyCount = 0, blurCount = 0;
    UIManager::Screen blurFront = UIManager::Screen::NONE;
    void OnFocus() override { ++focusCount; }
    // Counted and then forwarded, so the normal back key handling still happens; the focus and
    // blur hooks only record.
    void OnBackKey() override { ++backKeyCount; CtrBase::OnBackKey(); }
    // blurFront holds the screen that was in front at the moment of the call, which tells a test
    // whether the blur came before or after the new screen took its place. With no screen in front
    // it keeps its earlier value.
    void OnBlur(UIBase* opened) override {
        ++blurCount;
        if (UIManager* ui = UIManager::Instance())
            if (UIBase* top = ui->GetForegroundScreen()) blurFront = top->screenID;
        (void)opened;
    }
};

// A full screen that records how it was opened.
class RecordingPanel : public PanelBase {
    ENG_CLASS(RecordingPanel, PanelBase)
public:
    std::vector<std::string> opens;  // "int:7" or "str:abc"
    int closeActions = 0;
    // The entry is added before the base runs, so the order in the list is the order in which the
    // overloads were entered.
    void Open(Screen s, int32_t index) override { opens.push_back("int:" + std::to_string(index)); PanelBase::Open(s, index); }
    void Open(Screen s, const std::string& p) override { opens.push_back("str:" + p); PanelBase::Open(s, p); }
};

// A popup whose string form keeps the text.
class StringPopup : public PopupBase {
    ENG_CLASS(StringPopup, PopupBase)
public:
    std::vector<std::string> opens;
    void Open(Screen s, int32_t index) override { opens.push_back("int:" + std::to_string(index)); PopupBase::Open(s, index); }
    // The qualified base call bypasses the int override above, so opening with "abc" logs
    // "str:abc" and this class adds no "int:-1" beside it.
    void Open(Screen s, const std::string& p) override { opens.push_back("str:" + p); PopupBase::Open(s, -1); }
};

// A popup that records how it was opened but keeps the base string form.
class PlainPopup : public PopupBase {
    ENG_CLASS(PlainPopup, PopupBase)
public:
    std::vector<std::string> opens;
    // Overriding one overload hides the string form for calls made through PlainPopup itself;
    // calls through a base pointer still reach it.
    void Open(Screen s, int32_t index) override { opens.push_back("int:" + std::to_string(index)); PopupBase::Open(s, index); }
};

// These names must match the template strings in the rows of SetUp, or a test row points at
// nothing.
inline void RegisterTestTemplates() {
    eng::Templates::Register("Test/Screen", [](eng::Node& n) {
        n.SetStretch();
        n.AddComponent<eng::CanvasGroup>();
        n.AddComponent<RecordingPanel>();
    });
    eng::Templates::Register("Test/StringPopup", [](eng::Node& n) {
        n.SetStretch();
        n.AddComponent<eng::CanvasGroup>();
        n.AddComponent<StringPopup>();
    });
    eng::Templates::Register("Test/PlainPopup", [](eng::Node& n) {
        n.SetStretch();
        n.AddComponent<eng::CanvasGroup>();
        n.AddComponent<PlainPopup>();
    });
}

class UiTest : public ::testing::Test {
protected:
    std::unique_ptr<eng::TestDriver> driver;
    DataManager* dm = nullptr;
    UIManager* ui = nullptr;
    RecordingCtr* ctr = nullptr;

    // The ids belong to real screens, so within these tests opening one of them gives the
    // recording template and not the shipped dialog.
    static constexpr auto S1 = UIManager::Screen::SETTINGS;           // test screens
    static constexpr auto S2 = UIManager::Screen::PLAYER_PROFILE;
    static constexpr auto P1 = UIManager::Screen::RATE_THE_APP;       // test popups
    static constexpr auto P2 = UIManager::Screen::DAILY_CHALLENGES;

    void SetUp() override {
        ui::RegisterUiTemplates();
        RegisterTestTemplates();
        driver = std::make_unique<eng::TestDriver>();
        dm = DataManager::Instance();
        // Only full screens name a controller; popup rows leave it blank.
        auto row = [](UIManager::Screen id, UIManager::ScreenType type, const char* tmpl, const char* title,
                      UIManager::HUDMenuType hud, UIManager::MenuScreenBG bg) {
            ScreenData r;
            r.ScreenID = id;
            r.ScreenType = type;
            r.ScreenPrefab = tmpl;
            r.ScreenTitle = title;
            r.HudType = hud;
            r.BgType = bg;
            r.ScreenController = type == UIManager::ScreenType::SCREEN ? "RecordingPanel" : "";
            return r;
        };
        // Test rows go first so they win over the shipped rows of the same ids.
        std::vector<ScreenData> rows = {
            row(S1, UIManager::ScreenType::SCREEN, "Test/Screen", "FIRST", UIManager::HUDMenuType::BackTitleCurrency,
                UIManager::MenuScreenBG::Default),
            row(S2, UIManager::ScreenType::SCREEN, "Test/Screen", "SECOND", UIManager::HUDMenuType::TitleCurrency_NoBack,
                UIManager::MenuScreenBG::TransparentTouchBlock),
            row(P1, UIManager::ScreenType::POPUP, "Test/StringPopup", "POP ONE", UIManager::HUDMenuType::None,
                UIManager::MenuScreenBG::None),
            row(P2, UIManager::ScreenType::POPUP, "Test/PlainPopup", "POP TWO", UIManager::HUDMenuType::None,
                UIManager::MenuScreenBG::None),
        };
        // This has to happen after the data service exists and before a test opens anything.
        dm->uiData.screenData.insert(dm->uiData.screenData.begin(), rows.begin(), rows.end());
        eng::Templates::Build("Scene", nullptr, [this](eng::Node& n) { ctr = n.AddComponent<RecordingCtr>(); });
        ui = UIManager::Instance();
        // The first frame lets the scene start, which may already give it focus. Clearing the
        // count afterwards means a test sees only the focus calls it caused.
        driver->Frame();
        ctr->focusCount = 0;
    }
    void TearDown() override { driver.reset(); }

    KestruneBridgeCtr* Bridge() const { return ui->ABridge.Get(); }
    HUDMenuCtr* VisibleBar() const;
    bool BarVisible(const eng::Ref<HUDMenuCtr>& bar) const;
    std::string ToastText() const;
};

// An unset reference counts as hidden. Only the node's own flag is read, so an inactive parent
// goes unnoticed.
inline bool UiTest::BarVisible(const eng::Ref<HUDMenuCtr>& bar) const {
    HUDMenuCtr* b = bar.Get();
    return b && b->GetNode()->ActiveSelf();
}

// The bar with the back button is asked first and wins if both are active; null means neither is.
inline HUDMenuCtr* UiTest::VisibleBar() const {
    if (BarVisible(Bridge()->HUD_BackTitle)) return Bridge()->HUD_BackTitle.Get();
    if (BarVisible(Bridge()->HUD_Title)) return Bridge()->HUD_Title.Get();
    return nullptr;
}

// Reads the label and not the queue, so it can return the text of a toast that has already gone.
// Without a widget or label it returns an empty string.
inline std::string UiTest::ToastText() const {
    ToastMessageCtr* t = Bridge()->toast.Get();
    eng::Label* l = t ? t->messageText.Get() : nullptr;
    return l ? l->Text() : std::string();
}
