#pragma once
// The splash scene's controller ("0_Splash"): animates the logo and the loading bar, asks the
// backend for the application status 1.5 s after it is created, applies the version gates and
// maintenance mode, sets the daily reminder up and opens home ("2_Home") or, for a player who has
// not finished the controls tutorial, the first Ludo match ("3_PlayLudo").
//
// In online play (offlinePlay false) the status answer also starts the loading chain: the device
// is authenticated, the game configuration is fetched, then the stage group and the stage; each
// answer reports here through ScriptLoadCompleted and the last one opens home.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/ServerAPI.h"
#include "engine/core/Clock.h"
#include "launch/ServerResponseMgr.h"
#include "ui/CtrBase.h"

namespace eng { class Image; class Label; }
class DataManager;
class GameAppState;
class LocalPushNotification;

class CtrSplash : public CtrBase, public LaunchListener {
    ENG_CLASS(CtrSplash, CtrBase)
public:
    eng::Ref<eng::Image> loadingBar;   // a filled picture: its fill is the progress
    eng::Ref<eng::Node> gameLogo;
    eng::Ref<eng::Node> companyLogo;
    float loadDelay = 1.5f;            // seconds before the status request
    eng::Ref<eng::Label> idNameTxt;
    eng::Ref<LocalPushNotification> locPush;  // the reminder service (set when the splash is made)
    eng::Ref<eng::Node> reporterObject;  // a debug console; removed in Production builds

    static CtrSplash* instance;
    int32_t scriptsRequired = 5;
    int32_t scriptsLoaded = 0;
    DataManager* dataManager = nullptr;
    bool isConnectedToInternet = true;

    // One answered launch request (called by the response dispatch).
    void ScriptLoadCompleted(ServerAPI::Type apiName) override;
    // The status request failed: the launch goes on offline.
    void GameAppStatusUnavailable() override;
    // Opens home or the tutorial match 0.5 s later (once per splash).
    void LoadHomeScene();
    // Schedules the one daily reminder (test mode: a minute after midnight today).
    void SetupPush(bool pushTestMode);
    // The reminder's title and body, drawn at random.
    static std::pair<std::string, std::string> GetPushText();

    // Where a finished launch goes: "2_Home", or "3_PlayLudo" (the match statics set for the
    // tutorial: two seats, Red the player's) while the controls tutorial is due.
    static std::string HomeSceneName();

    // A version number: up to four numeric fields (major, minor, build, revision).
    struct Version {
        std::vector<int32_t> fields;
        // Empty when the text is not a version ("", "1..2", "1.x", five fields).
        static std::optional<Version> Parse(const std::string& text);
        std::string ToString() const;
        // Field by field; a missing field is lower than any present one ("1.2" < "1.2.0").
        bool operator<(const Version& other) const;
    };
    enum class Gate : int32_t { None = 0, UpdateSoft = 1, UpdateHard = 2, Maintenance = 3, Unavailable = 4 };
    // What the status answer asks of this build: maintenance wins; otherwise a hard update below
    // UpdateHard, a soft one below UpdateSoft. Unavailable when a version does not parse.
    static Gate VersionGate(const std::string& buildVersion, const std::string& updateSoft,
                            const std::string& updateHard, bool maintenance);

    // The reminder's first delivery and repeat gap for "now" and the status answer (null: none).
    // The time of day is compared with the start of the day; the notification service moves a
    // first delivery already past on to its next occurrence.
    struct PushPlan {
        eng::DateTime fireTime;
        double repeatGapHours = 24;
    };
    static PushPlan PlanPush(eng::DateTime now, bool pushTestMode, const GameAppState* appState);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool homeRequested = false;
    bool statusHandled = false;  // the status answer or its failure has been dealt with
    void ApplyGameAppStatus();
    void SetProgress(float value);
};
