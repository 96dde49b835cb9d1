#include "launch/GameManager.h"

#include "engine/app/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Singleton.h"
#include "profile/DataManager.h"
#include "services/LocalPushNotification.h"

namespace {
GameManager::GameService gameService;
}  // namespace

ENG_ON_RESET(GameManager) { gameService = {}; }

GameManager* GameManager::Instance() { return eng::Singleton<GameManager>::Instance(); }
bool GameManager::Exists() { return eng::Singleton<GameManager>::Exists(); }

void GameManager::SetGameService(GameService service) { gameService = std::move(service); }

void GameManager::Initialized() { SetSystem(); }

void GameManager::SetSystem() {
    // The frame loop presents at most targetFrameRate frames a second and its cap only delays a
    // frame that is due, so an idle game stays asleep; one pointer drives the game.
    eng::Input::multiTouch = false;
    PushNotifications();
    // The window keeps the screen saver off while it is open (the platform layer's default).
    if (!systemSet) LOG_DEBUG("GameManager: " << targetFrameRate << " fps at most, one pointer, screen kept awake");
    systemSet = true;
}

LocalPushNotification* GameManager::PushNotifications() { return LocalPushNotification::Instance(); }

void GameManager::LogIN() {
    if (gameService.isSignedIn && gameService.isSignedIn()) {
        LOG_INFO("Success to true");
        return;
    }
    auto answer = [](bool success) {
        if (success) {
            LOG_INFO("Success to authenticate");
            return;
        }
        if (DataManager* dm = DataManager::Instance())
            dm->ShowMessageToast("Failed to authenticate", DataManager::ToastKind::Normal);
    };
    if (!gameService.signIn) {
        LOG_INFO("GameManager: this platform has no game service to sign in to");
        answer(false);
        return;
    }
    gameService.signIn(answer);
}
