/*
 * Drives the launch from the first frame of the splash to the request for the next scene. Awake
 * registers the splash as launch listener and schedules the status request; Start runs the
 * animations and plans a first reminder. Answers come in through ScriptLoadCompleted, which sends
 * the next request of the chain and counts, while the status answer branches in ApplyGameAppStatus
 * to a popup, home or the login. Two flags keep the outcome single: statusHandled for the status
 * request and homeRequested for leaving the splash.
 */
#include "launch/CtrSplash.h"

#include <algorithm>

#include <charconv>

#include "backend/AnalyticsCtr.h"
#include "backend/GameAppState.h"
#include "backend/KSConfig.h"
#include "backend/Localization.h"
#include "backend/NetworkCtr.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Singleton.h"
#include "engine/platform/Device.h"
#include "engine/platform/Json.h"
#include "engine/platform/Prefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetTweens.h"
#include "launch/GameManager.h"
#include "services/LocalPushNotification.h"
#include "launch/PopUpdateSUM.h"
#include "match/CtrHome.h"
#include "match/LudoGameManager.h"
#include "match/LudoTutorial.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"
#include "services/ADManager.h"
#include "ui/CommonUtilities.h"
#include "ui/HUDCurrency.h"
#include "ui/NarrationData.h"
#include "ui/UIManager.h"

using namespace eng;

CtrSplash* CtrSplash::instance = nullptr;

ENG_ON_RESET(CtrSplash) { CtrSplash::instance = nullptr; }

// --- version numbers

std::optional<CtrSplash::Version> CtrSplash::Version::Parse(const std::string& text) {
    // Cuts the text at each dot and reads one field per pass: "1.12.3" gives {1, 12, 3}. The loop
    // ends after the part that has no dot behind it.
    Version v;
    size_t pos = 0;
    while (true) {
        const size_t dot = text.find('.', pos);
        const std::string part = text.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        int32_t n = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
        // from_chars stops at the first character that is no digit, so comparing end with the end
        // of the part rejects "3b". A number too large for int32_t is reported in ec, and a minus
        // sign is accepted by from_chars, hence the test of n. A trailing dot, as in "1.2.",
        // leaves an empty last part and fails too.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || n < 0) return std::nullopt;
        v.fields.push_back(n);
        if (v.fields.size() > 4) return std::nullopt;
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    return v;
}

std::string CtrSplash::Version::ToString() const {
    std::string s;
    for (size_t i = 0; i < fields.size(); ++i) s += (i ? "." : "") + std::to_string(fields[i]);
    return s;
}

bool CtrSplash::Version::operator<(const Version& other) const {
    for (size_t i = 0; i < 4; ++i) {
        const bool mine = i < fields.size(), theirs = i < other.fields.size();
        if (!mine && !theirs) return false;
        if (mine != theirs) return !mine;  // a missing field is the lower one
        // Fields compare as numbers, not as text: "1.10" is above "1.9" because 10 is above 9.
        if (fields[i] != other.fields[i]) return fields[i] < other.fields[i];
    }
    return false;
}

CtrSplash::Gate CtrSplash::VersionGate(const std::string& buildVersion, const std::string& updateSoft,
                                       const std::string& updateHard, bool maintenance) {
    const auto build = Version::Parse(buildVersion);
    const auto soft = Version::Parse(updateSoft);
    const auto hard = Version::Parse(updateHard);
    if (!build || !soft || !hard) return Gate::Unavailable;
    // The hard limit is looked at only for a build already below the soft one. Build 1.4 with soft
    // 1.5 gets UpdateHard when hard is 1.5 and UpdateSoft when hard is 1.3; a build equal to soft
    // passes on to the maintenance test.
    if (*build < *soft) return *build < *hard ? Gate::UpdateHard : Gate::UpdateSoft;
    if (maintenance) return Gate::Maintenance;
    return Gate::None;
}

// --- the reminder

std::pair<std::string, std::string> CtrSplash::GetPushText() {
    // Both ends are included, so there are five draws: 0 and 3 have a text of their own, while 1,
    // 2 and 4 share the default.
    switch (Random::IntInclusive(0, 4)) {
        case 3: return {"Ludo ka Badla!", "Aaj dekhte hain Ludo mein kaun jeetega! :D"};
        case 0: return {"Ludooo Time!!", "Ek round Ludo ho jaye?"};
        default: return {"Ludo Time!", "How about a round of Ludo?!"};
    }
}

CtrSplash::PushPlan CtrSplash::PlanPush(DateTime now, bool pushTestMode, const GameAppState* appState) {
    PushPlan plan;
    const DateTime base = now.Date();
    if (pushTestMode) {
        plan.fireTime = base.AddMinutes(1);
        return plan;
    }
    // 19:30 and the plan's 24 hour gap hold unless pushTime has at least an hour and a minute;
    // then the time and the gap are both taken from the status answer.
    int hour = 19, minute = 30;
    if (appState && appState->pushTime.size() >= 2) {
        hour = appState->pushTime[0];
        minute = appState->pushTime[1];
        plan.repeatGapHours = appState->pushGapHours;
    }
    plan.fireTime = base.AddHours(hour).AddMinutes(minute);
    // Only a time at or before midnight is moved: pushTime {0, 0} with a gap of 24 gives the next
    // midnight. A time later in the day stays, even when now is already past it.
    if (plan.fireTime <= base) plan.fireTime = plan.fireTime.AddHours(plan.repeatGapHours);
    return plan;
}

void CtrSplash::SetupPush(bool pushTestMode) {
    LocalPushNotification* push = locPush.Get();
    if (!push) return;
    // Runs from Start and again when the status answer is applied, so the earlier plan is
    // cancelled before the new one is set.
    push->CancelAllNotification();
    const GameAppState* state = dataManager ? &dataManager->gameAppState : nullptr;
    const PushPlan plan = PlanPush(Clock::Now(), pushTestMode, state);
    const auto [title, body] = GetPushText();
    // The gap is kept in hours but passed as seconds: 24 becomes 86400.
    push->Set(title, body, plan.fireTime, push->dailyRem, eng::TimeSpan::FromSeconds(plan.repeatGapHours * 3600.0));
}

// --- the launch

std::string CtrSplash::HomeSceneName() {
    // More than a query: when the tutorial is due, the call also overwrites the match statics that
    // the Ludo scene is to start with. Call it just before loading the scene it returns.
    if (!LudoTutorial::IsDue()) return KSConfig::scene_home;
    LudoGameManager::playerCount = 2;
    LudoGameManager::mainPlayerColor = LudoColor::Red;
    CtrHome::gameMode = GameMode::Ludo;
    return KSConfig::scene_playLudo;
}

void CtrSplash::Awake() {
    type = Type::SPLASH;
    CtrBase::Awake();
    if (KSConfig::releaseType == KSConfig::ReleaseType::Production)
        if (Node* reporter = reporterObject.Get()) {
            reporter->SetActive(false);
            reporter->Destroy();
        }
    instance = this;
    // Set before the delayed status request below goes out, so that its answer finds this splash;
    // OnDestroy takes the listener away again.
    ServerResponseMgr::SetLaunchListener(this);
    // The splash shows only the logo: the currency bar comes back with the next scene.
    if (UIManager* ui = eng::Singleton<UIManager>::Peek())
        if (HUDCurrency* hud = ui->hudCurrency.Get()) hud->Hide();
    Localization::Init();
    dataManager = DataManager::Instance();
    NetworkCtr::Instance();
    if (!locPush) locPush = LocalPushNotification::Instance();
    if (ADManager* ads = ADManager::Instance()) (void)ads->adStatusRewarded();
    // Puts the logo in the pose the tweens in Start leave from: transparent, at 0.8 of its size
    // and at height 0. Start brings it to alpha 1, full scale and height -60, so change the two
    // places together.
    if (Node* logo = gameLogo.Get()) {
        if (auto* cg = logo->GetComponent<CanvasGroup>()) cg->SetAlpha(0);
        logo->SetLocalScale(0.8f);
        Vec2 p = logo->AnchoredPosition();
        logo->SetAnchoredPosition({p.x, 0});
    }
    if (AnalyticsCtr* a = AnalyticsCtr::Instance()) a->LogOnSelfServer("AppLaunch", "", "");
    // The splash may be destroyed before the delay is over; the Ref then tests false and no
    // request is sent.
    Ref<CtrSplash> self(this);
    CommonUtilities::DelayedCallback(loadDelay, [self] {
        if (self) ServerAPI::GetGameAppStatus();
    });
}

void CtrSplash::Start() {
    // Must come before the fill tween below, since SetProgress kills the tweens bound to the bar.
    SetProgress(0);
    if (Node* logo = gameLogo.Get()) {
        if (auto* cg = logo->GetComponent<CanvasGroup>()) Tw::Fade(cg, 1, 0.25f);
        Tw::Scale(logo, 1.f, 1.f).SetEase(Ease::OutBack);
        Vec2 p = logo->AnchoredPosition();
        Tw::AnchorPos(logo, {p.x, -60}, 1.f).SetEase(Ease::OutCubic);
    }
    if (KSConfig::enableOfflinePlay) {
        // Offline play sends no loading chain whose answers could move the bar, so a timed tween
        // fills it instead.
        if (Image* bar = loadingBar.Get()) Tw::Fill(bar, 1, 3.f).SetEase(Ease::InOutSine);
        if (Label* l = idNameTxt.Get()) {
            const PlayerData* pd = dataManager ? dataManager->GetPlayerData() : nullptr;
            l->SetText((pd ? pd->PlayerNameGet() : std::string()) + "\nID: " + Device::UniqueIdentifier());
        }
    }
    // Plans a reminder from the state at hand, so one is set even when no status answer arrives;
    // ApplyGameAppStatus plans it anew.
    SetupPush(!KSConfig::hasProductionEnvFlag());
    if (GameManager* gm = GameManager::Instance()) gm->Initialized();
    CtrBase::Start();
}

void CtrSplash::OnDestroy() {
    // Both pointers are cleared only while they still point here: a splash created later may have
    // put itself in their place in its own Awake.
    if (instance == this) instance = nullptr;
    if (ServerResponseMgr::GetLaunchListener() == this) ServerResponseMgr::SetLaunchListener(nullptr);
    // Peek: at quit the screen manager answers null.
    if (UIManager* ui = eng::Singleton<UIManager>::Peek())
        if (HUDCurrency* hud = ui->hudCurrency.Get()) hud->Show();
    CtrBase::OnDestroy();
}

void CtrSplash::SetProgress(float value) {
    if (Image* bar = loadingBar.Get()) {
        // A fill tween still running would write over the new value on its next step.
        Tw::Kill(bar);
        bar->SetFillAmount(value);
    }
}

void CtrSplash::ScriptLoadCompleted(ServerAPI::Type apiName) {
    // Each case asks for the next piece of data, then the shared tail counts the answer. The five
    // expected by default are the status, the login, the global data, the stage group and the
    // stage.
    PlayerData* pd = dataManager ? dataManager->GetPlayerData() : nullptr;
    switch (apiName) {
        case ServerAPI::Type::AuthenticateReq:
            if (Label* l = idNameTxt.Get())
                // The player's id, never the session (a secret of the login).
                l->SetText((pd ? pd->PlayerNameGet() : std::string()) + "\nID: " + Device::UniqueIdentifier());
            ServerAPI::GlobalDataGet();
            break;
        case ServerAPI::Type::GlobalDataGet: {
            LOG_INFO("Requesting Global Data");
            const std::string text = Prefs::GetString(KSConfig::PREF_KEY_NARRATION, "");
            if (!text.empty()) {
                NarrationData narration;
                if (Json::PopulateFromText(text, narration)) NarrationData::Set(narration);
            }
            if (dataManager && CommonUtilities::EncodeMD5(text) != dataManager->GetGlobalData().narrationDataChecksum) {
                // The narration is fetched only when the stored text's checksum differs from the
                // one in the global data. That is one answer more to wait for; without the
                // increment the count could reach its goal with a request still open.
                ++scriptsRequired;
                ServerAPI::NarrationDataGet();
            }
            // A new profile has unlocked no stage yet (-1): it starts on the first.
            ServerAPI::StageGroupDataGet(pd ? std::max(0, pd->lastUnlockedStageID.group) : 0);
            break;
        }
        case ServerAPI::Type::StageGroupDataGet: {
            if (!pd || !dataManager) break;
            // The viewed stage keeps the profile's raw id; only the copy used for the request is
            // raised, so group -1 and index -1 ask for stage 0 of group 0.
            dataManager->viewingStageID = pd->lastUnlockedStageID;
            StageID first = pd->lastUnlockedStageID;
            first.group = std::max(0, first.group);
            first.index = std::max(0, first.index);
            Ref<CtrSplash> self(this);
            // The stage's answer is fed back into this method by the callback. It falls to the
            // default case, which requests nothing further and only counts.
            ServerAPI::StageDataGet(first, [self](NetworkRequest&) {
                if (CtrSplash* s = self.Get()) s->ScriptLoadCompleted(ServerAPI::Type::StageDataGet);
            });
            break;
        }
        case ServerAPI::Type::GameAppStatus:
            ApplyGameAppStatus();
            break;
        default: break;
    }
    ++scriptsLoaded;
    // With five required, the status answer gives 0.2 and the login 0.4. If the global data then
    // adds the narration, its own answer gives 3 of 6, or 0.5.
    SetProgress(scriptsRequired > 0 ? std::min(1.f, static_cast<float>(scriptsLoaded) / scriptsRequired) : 1.f);
    LOG_INFO("ScriptLoadCompleted : " << ServerAPI::TypeName(apiName) << " - Progress : " << scriptsLoaded << " / "
                                      << scriptsRequired);
    if (scriptsLoaded >= scriptsRequired) LoadHomeScene();
}

void CtrSplash::ApplyGameAppStatus() {
    if (!dataManager) return;
    const GameAppState& state = dataManager->gameAppState;
    const std::string build = Device::AppVersion();
    // The same call as in Start, now with the reminder time and gap of the fresh answer.
    SetupPush(!KSConfig::hasProductionEnvFlag());
    KSConfig::enableMoreGamesHighlight = state.newGameFlag;
    KSConfig::enableSelfAnalytics = state.logger;
    KSConfig::minAI = state.minAI;
    const GamePlatformState* block = state.ForSystem(KSConfig::targetOS);
    if (!block) {
        LOG_WARN("CtrSplash: the status answer has no " << KSConfig::TargetOSName(KSConfig::targetOS)
                 << " block; going on offline");
        GameAppStatusUnavailable();
        return;
    }
    const Gate gate = VersionGate(build, block->UpdateSoft, block->UpdateHard, block->Maintenance);
    if (gate == Gate::Unavailable) {
        LOG_WARN("CtrSplash: the status answer's " << KSConfig::TargetOSName(KSConfig::targetOS)
                 << " versions do not parse (build '" << build << "', soft '" << block->UpdateSoft << "', hard '"
                 << block->UpdateHard << "'); going on offline");
        GameAppStatusUnavailable();
        return;
    }
    // Set only after the two fallbacks above: GameAppStatusUnavailable returns at once when the
    // flag is already true, and the launch would then never go on offline.
    statusHandled = true;
    // Stores the version as rebuilt from its fields, so leading zeros go: "1.02" becomes "1.2".
    if (auto v = Version::Parse(build)) KSConfig::appVersion = v->ToString();
    UIManager* ui = UIManager::Instance();
    switch (gate) {
        case Gate::UpdateHard:
            // The last argument picks the popup's kind: 1 is the hard update, 0 the soft one. No
            // closeAction is set here, so the launch is held on this screen.
            if (ui) ui->OpenScreen(UIManager::Screen::APP_UPDATE, 1);
            break;
        case Gate::UpdateSoft:
            if (ui)
                if (auto* pop = dynamic_cast<PopUpdateSUM*>(ui->OpenScreen(UIManager::Screen::APP_UPDATE, 0))) {
                    // The launch pauses until the soft notice is dismissed, and closeAction then
                    // opens home. The Ref covers a splash destroyed while the popup is still up.
                    Ref<CtrSplash> self(this);
                    pop->closeAction = [self] { if (CtrSplash* s = self.Get()) s->LoadHomeScene(); };
                }
            break;
        case Gate::Maintenance:
            if (ui) ui->OpenScreen(UIManager::Screen::MAINTENANCE_ACTIVE, 0);
            break;
        default:
            if (KSConfig::enableOfflinePlay) {
                LoadHomeScene();
            } else {
                // Online play goes on with the loading chain (the device, then the game
                // configuration, the stage group and the stage); its last answer opens home. The
                // configuration is asked for once the login has answered: it needs the session.
                ServerAPI::AuthenticateReq();
            }
            break;
    }
}

void CtrSplash::GameAppStatusUnavailable() {
    // One outcome per launch: a failure reported after the answer was applied changes nothing.
    if (statusHandled) return;
    statusHandled = true;
    // Cleared before LoadHomeScene, which reads it to decide whether analytics starts.
    isConnectedToInternet = false;
    LoadHomeScene();
}

void CtrSplash::LoadHomeScene() {
    // Several paths lead here: the last answer, a dismissed update notice, offline play and a
    // failed status request. The first one wins and later calls do nothing.
    if (homeRequested) return;
    homeRequested = true;
    // The analytics service starts once the backend has answered (it stays off for a launch that never reached it).
    if (isConnectedToInternet)
        if (AnalyticsCtr* a = AnalyticsCtr::Instance()) a->StartService();
    if (!dataManager) return;
    dataManager->OnGameLaunchDataLoadComplete();
    if (UIManager* ui = UIManager::Instance()) ui->OverlayCurtain(true, false);
    if (dataManager->isFirstLaunch) {
        const char* platform = KSConfig::targetOS == KSConfig::TargetOS::iOS      ? "IOS"
                               : KSConfig::targetOS == KSConfig::TargetOS::FireOS ? "FIR"
                                                                                  : "AND";
        if (AnalyticsCtr* a = AnalyticsCtr::Instance()) a->LogOnSelfServer("FirstLaunch", platform, KSConfig::appVersion);
    }
    // Captures nothing of the splash, so the scene change goes ahead even if the splash is gone by
    // then. HomeSceneName is evaluated when the delay ends, and its match statics are set only at
    // that point.
    CommonUtilities::DelayedCallback(0.5f, [] {
        if (DataManager* dm = DataManager::Instance()) dm->LoadScene(HomeSceneName());
    });
}
