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
#include "content/SplashScene.h"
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
    RegisterSplashScene();
    // The game starts in the splash, which opens home or, for a new player, the tutorial match.
    eng::Application::startScene = KSConfig::scene_splash;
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
    };
}

}  // namespace content
