#include "content/Content.h"

#include "backend/KSConfig.h"
#include "backend/Localization.h"
#include "content/DemoScene.h"
#include "content/GameFramePacing.h"
#include "content/HomeScene.h"
#include "ui/UiTemplates.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "content/MatchScene.h"
#include "content/SnLScene.h"
#include "match/CtrHome.h"
#include "match/LudoGameManager.h"
#include "match/LudoTutorial.h"
#include "profile/DataManager.h"
#include "services/ADManager.h"
#include "ui/UIManager.h"

namespace content {

void RegisterAll() {
    ui::RegisterUiTemplates();  // before the first UIManager, which builds the UI layer from them
    RegisterDemoScene();
    RegisterFramePacing();
    RegisterMatchScene();
    RegisterSnLMatchScene();
    RegisterHomeScene();
    eng::Application::startScene = KSConfig::scene_home;
    // The data service starts with the game: a first launch creates and stores the profile.
    eng::Application::onInit = [] {
        eng::Log::debugEnabled = KSConfig::showLog();
        Localization::Init();
        // The screen manager comes with the data service: it creates the service, listens to what
        // the data raises for the screens, then lets the service start up (a first launch creates
        // and stores the profile; the load completion may raise badges).
        UIManager::Instance();
        DataManager::Instance();
        ADManager::Instance();  // the advert service registers itself with the data service
        // A launch that asks for the game's own start goes where the profile says (a test or a
        // --scene option chooses its scene itself).
        if (!eng::Application::startScene.empty()) eng::Application::startScene = StartScene();
    };
}

std::string StartScene() {
    if (!LudoTutorial::IsDue()) return KSConfig::scene_home;
    LudoGameManager::playerCount = 2;
    LudoGameManager::mainPlayerColor = LudoColor::Red;
    CtrHome::gameMode = GameMode::Ludo;
    return KSConfig::scene_playLudo;
}

}  // namespace content
