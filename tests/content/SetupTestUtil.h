#pragma once
// Shared set-up of the match setup tests: the whole game started on the home scene, with a
// profile past the controls tutorial, and helpers that reach the setup popups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/KSConfig.h"
#include "content/Content.h"
#include "engine/app/TestDriver.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "match/CtrHome.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "match/GameStartLayoutBtn.h"
#include "match/MatchProfileBridge.h"
#include "match/MatchTapArea.h"
#include "match/LudoGameManager.h"
#include "match/PopFriends.h"
#include "match/PopGameStartCtr.h"
#include "match/PopNameEditScr.h"
#include "match/TableRowPlayerSelect.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"
#include "ui/KestruneBridgeCtr.h"
#include "ui/UIManager.h"

class SetupTest : public ::testing::Test {
protected:
    std::unique_ptr<eng::TestDriver> driver;
    std::vector<std::string> loadedScenes;

    void StartHome(int width = 540, int height = 960) {
        driver.reset();
        content::RegisterAll();
        // The Snakes and Ladders scene comes with its own work; a plain stand-in records the load.
        if (!eng::SceneManager::Has(KSConfig::scene_playSnL))
            eng::SceneManager::Register(KSConfig::scene_playSnL, [](eng::Node& root) { root.SetStretch(); });
        eng::TestDriverOptions o;
        o.memoryStore = true;
        o.width = width;
        o.height = height;
        o.scene = KSConfig::scene_home;
        driver = std::make_unique<eng::TestDriver>(o);
        if (!Profile().HasPersistentTag(KSConfig::TAG_FTUE_CONTROLS)) Profile().tagsPersistent.push_back(KSConfig::TAG_FTUE_CONTROLS);
        eng::SceneManager::SceneLoaded().Add([this](const std::string& name) { loadedScenes.push_back(name); });
        driver->Step(0.5);
    }
    void SetUp() override { StartHome(); }
    void TearDown() override { driver.reset(); }

    static PlayerData& Profile() { return *DataManager::Instance()->GetPlayerData(); }
    static UIManager& Ui() { return *UIManager::Instance(); }

    // Opens the setup popup and waits until it has applied the previous choices.
    PopGameStartCtr* OpenSetup(int32_t param) {
        auto* pop = dynamic_cast<PopGameStartCtr*>(Ui().OpenScreen(UIManager::Screen::SinglePlayerPlayConfirm, param));
        EXPECT_NE(pop, nullptr);
        driver->Step(0.5);
        return pop;
    }
    template <class T>
    T* Front() { return dynamic_cast<T*>(Ui().GetForegroundScreen()); }

    // A fresh profile comes with a few friends; the tests start from exactly `count` of their own.
    static void AddFriends(int count) {
        Profile().friends.clear();
        for (int i = 0; i < count; ++i) Profile().FriendAdd("Friend" + std::to_string(i), i);
    }
    // Every toast text shown or waiting.
    static std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        if (KestruneBridgeCtr* b = Ui().ABridge.Get())
            if (ToastMessageCtr* t = b->toast.Get())
                for (const auto& e : t->messageList) out.push_back(e.message);
        return out;
    }
    static bool Toasted(const std::string& text) {
        for (const std::string& t : Toasts())
            if (t == text) return true;
        return false;
    }
    std::string Header(PopupBase* pop) const { return pop && pop->headerText ? pop->headerText->Text() : std::string(); }
};
