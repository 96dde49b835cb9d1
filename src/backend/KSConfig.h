#pragma once
// The build's settings: release type, target system, feature switches, backend version, tag and
// key names, scene names and backend addresses.
#include <cstdint>
#include <string>

class KSConfig {
public:
    enum class ReleaseType : int32_t { Dev = 0, QA = 1, ProductionQA = 2, Production = 3 };
    enum class TargetOS : int32_t { iOS = 0, Android = 1, FireOS = 2 };

    static int32_t kestruneGameCode;
    static std::string appVersion;  // normalised build version, set when the status answer arrives
    static const char* const pushAppID;
    static TargetOS targetOS;
    static constexpr bool hudShowGold = true;
    static constexpr bool hudShowGems = false;
    static constexpr bool hudShowLife = false;
    static ReleaseType releaseType;
    static int32_t minAI;  // lowest bot skill; replaced by the status answer
    static bool enableMoreGamesHighlight;
    static bool enableSelfAnalytics;
    static bool enableOfflinePlay;  // the profile lives in the local store
    static int32_t MAX_REST_API_TRIES;
    static std::string apiVersion;

    static constexpr const char* TAG_FIRST_LAUNCH = "FirstLaunch";
    static constexpr const char* TAG_FTUE_CONTROLS = "FTUE_CONTROLS";
    static constexpr const char* TAG_FTUE_STAGE_COMBAT = "FTUE_STAGE_COMBAT";
    static std::string TAG_GAME_RATING();  // "GAME_RATED_" + the target system's name
    static constexpr const char* PREF_KEY_NARRATION = "NarrationData";
    static constexpr const char* path_sound = "Sounds/";

    static constexpr const char* scene_splash = "0_Splash";
    static constexpr const char* scene_title = "1_Title";
    static constexpr const char* scene_home = "2_Home";
    static constexpr const char* scene_playLudo = "3_PlayLudo";
    static constexpr const char* scene_playSnL = "4_PlaySnL";
    static constexpr const char* scene_result = "5_Result";
    static constexpr const char* scene_cutscene = "6_CutScene";

    static constexpr const char* backendHost = "https://ludo-backend.invalid";  // no real backend yet
    static constexpr const char* GAME_SITE = "https://ludo-game.invalid";
    static constexpr const char* url_facebook = "https://social.ludo-game.invalid";

    static float VolumeMusicMenu;  // menu music volume for this run

    // --- computed
    static bool hasProductionEnvFlag();
    // Debug lines and the texts of requests and profiles are logged only outside Production.
    static bool showLog();
    static bool showNetworkOutputRaw() { return showLog(); }
    static bool showNetworkAPIOutput() { return showLog(); }
    static std::string BASE_URL();
    // Store and more-games pages; basicParams is the query of basic parameters of the transport.
    static std::string url_appStore(const std::string& basicParams = "");
    static std::string url_moreGames(const std::string& basicParams = "");
    // Kept in the local store under "VolumeEffect" / "VolumeMusic"; 1 when absent.
    static float VolumeEffect();
    static void SetVolumeEffect(float v);
    static float VolumeMusic();
    static void SetVolumeMusic(float v);
    // Maps the system language's English name ("French") to its code ("fr"); others give "us".
    static std::string GetSystemLanguageLetter(const std::string& systemLanguage);
    // The code of the device's system language (eng::Device::SystemLanguage).
    static std::string GetSystemLanguageLetter();
    static const char* TargetOSName(TargetOS os);
};
