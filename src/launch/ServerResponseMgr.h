#pragma once
// Dispatches the transport's answers by API type: successful transfers to the part of the game
// that consumes them, failures to the connectivity popup or a toast. Holds no state; registered
// with the transport (NetworkCtr::SetResponseHandlers) when first made.
#include <string>

#include "backend/ServerAPI.h"

struct NetworkRequest;

// What the launch sequence hears from the dispatch. The splash controller implements it and
// registers itself while it exists (SetLaunchListener(this) / SetLaunchListener(nullptr)).
class LaunchListener {
public:
    virtual ~LaunchListener() = default;
    virtual void ScriptLoadCompleted(ServerAPI::Type type) = 0;
    virtual void GameAppStatusUnavailable() = 0;
};

class ServerResponseMgr {
public:
    // Registers both dispatches with the transport (once; later calls do nothing).
    static void Install();
    static void OnAPISuccess(NetworkRequest& mRequest);
    static void OnAPIFail(NetworkRequest& mRequest);

    static void SetLaunchListener(LaunchListener* listener);
    static LaunchListener* GetLaunchListener();

    // A first login of a player the backend does not know: value holds only sessionId and
    // "isNewPlayer": true. The local profile is kept, takes the session and is uploaded.
    static bool IsNewPlayerAnswer(const std::string& value, std::string& sessionId);
};
