#pragma once
// The game manager: a persistent service that applies the device settings once a scene controller
// has started (at most 60 frames a second, one pointer, the screen kept awake, the local
// notification service started) and signs in to the platform's game service on request.
#include <functional>

#include "engine/core/Component.h"

class LocalPushNotification;

class GameManager : public eng::Behaviour {
    ENG_CLASS(GameManager, Behaviour)
public:
    static constexpr int targetFrameRate = 60;

    static GameManager* Instance();
    static bool Exists();

    bool systemSet = false;

    // Called by a scene controller's common start: applies the device settings.
    void Initialized();
    void SetSystem();
    // Signs in to the platform's game service; a failure shows "Failed to authenticate".
    void LogIN();

    // The platform's game service: whether a user is signed in, and a sign-in that answers once.
    // The desktop has none: nobody is signed in and a sign-in fails.
    struct GameService {
        std::function<bool()> isSignedIn;
        std::function<void(std::function<void(bool)>)> signIn;
    };
    static void SetGameService(GameService service);

    // The local-notification service (a persistent service of its own; SetSystem starts it).
    LocalPushNotification* PushNotifications();
};
