#include "content/Content.h"

#include "backend/KSConfig.h"
#include "backend/Localization.h"
#include "content/DemoScene.h"
#include "content/UiTemplates.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "match/MatchScene.h"
#include "profile/DataManager.h"

namespace content {

void RegisterAll() {
    RegisterUiTemplates();  // before the first UIManager, which builds the UI layer from them
    RegisterDemoScene();
    match::RegisterMatchScene();
    match::RegisterInterimHomeScene();
    eng::Application::startScene = "2_Home";
    // The data service starts with the game: a first launch creates and stores the profile.
    eng::Application::onInit = [] {
        eng::Log::debugEnabled = KSConfig::showLog();
        Localization::Init();
        DataManager::Instance();
    };
}

}  // namespace content
