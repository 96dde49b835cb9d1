/*
 * Holds the build's changeable settings as static state and derives addresses, log switches, tags
 * and language codes from them. The computed methods read releaseType and targetOS at each call,
 * so a change takes effect at once. The volumes for effects and music live in eng::Prefs instead,
 * outside the reset below.
 */
#include "backend/KSConfig.h"

#include <map>

#include "engine/core/ResetRegistry.h"
#include "engine/platform/Device.h"
#include "engine/platform/Prefs.h"

int32_t KSConfig::kestruneGameCode = 0;
std::string KSConfig::appVersion;
const char* const KSConfig::pushAppID = "00000000-0000-4000-8000-000000000000";
KSConfig::TargetOS KSConfig::targetOS = KSConfig::TargetOS::Android;
KSConfig::ReleaseType KSConfig::releaseType = KSConfig::ReleaseType::Production;
int32_t KSConfig::minAI = 30;
bool KSConfig::enableMoreGamesHighlight = false;
bool KSConfig::enableSelfAnalytics = true;
bool KSConfig::enableOfflinePlay = true;
int32_t KSConfig::MAX_REST_API_TRIES = 1;
std::string KSConfig::apiVersion = "0.0.1";
float KSConfig::VolumeMusicMenu = 1;

// Repeats the starting values of the definitions above, so a changed default, such as minAI's 30,
// has to be edited in both places.
ENG_ON_RESET(KSConfig) {
    KSConfig::appVersion.clear();
    KSConfig::targetOS = KSConfig::TargetOS::Android;
    KSConfig::releaseType = KSConfig::ReleaseType::Production;
    KSConfig::minAI = 30;
    KSConfig::enableMoreGamesHighlight = false;
    KSConfig::enableSelfAnalytics = true;
    KSConfig::enableOfflinePlay = true;
    KSConfig::MAX_REST_API_TRIES = 1;
    KSConfig::VolumeMusicMenu = 1;
}

const char* KSConfig::TargetOSName(TargetOS os) {
    switch (os) {
        case TargetOS::iOS: return "iOS";
        case TargetOS::Android: return "Android";
        case TargetOS::FireOS: return "FireOS";
    }
    // Reached only by a number outside the enum, for instance one cast from stored data.
    return "Android";
}

// A function, not a constant, because targetOS can change at run time: with FireOS it gives
// "GAME_RATED_FireOS".
std::string KSConfig::TAG_GAME_RATING() { return std::string("GAME_RATED_") + TargetOSName(targetOS); }

// ProductionQA uses the live backend path like Production, yet showLog still returns true for it.
bool KSConfig::hasProductionEnvFlag() {
    return releaseType == ReleaseType::Production || releaseType == ReleaseType::ProductionQA;
}

bool KSConfig::showLog() { return releaseType != ReleaseType::Production; }

// The result has to begin with backendHost: NetworkCtr::BaseUrl cuts that prefix off and puts the
// configured host before the remaining path. Dev keeps the initial path.
std::string KSConfig::BASE_URL() {
    std::string path = "/ludoZarva/Dev/API";
    if (hasProductionEnvFlag()) path = "/ludoZarva/LIVE/API";
    else if (releaseType == ReleaseType::QA) path = "/ludoZarva/QA/api";
    return std::string(backendHost) + path;
}

// Goes to the LIVE path whatever the release type is.
std::string KSConfig::url_appStore(const std::string& basicParams) {
    return std::string(backendHost) + "/ludoZarva/LIVE/redir/visitStore.php?" + basicParams;
}

std::string KSConfig::url_moreGames(const std::string& basicParams) {
    return std::string(backendHost) + "/ludoZarva/LIVE/redir/moreGames.php?" + basicParams;
}

float KSConfig::VolumeEffect() { return eng::Prefs::GetFloat("VolumeEffect", 1.f); }
void KSConfig::SetVolumeEffect(float v) { eng::Prefs::SetFloat("VolumeEffect", v); }
float KSConfig::VolumeMusic() { return eng::Prefs::GetFloat("VolumeMusic", 1.f); }
void KSConfig::SetVolumeMusic(float v) { eng::Prefs::SetFloat("VolumeMusic", v); }

// The lookup is exact and case-sensitive: "French" gives "fr", while "french" is not found and
// gives "us". "Unknown" has its own row and gives "un", so it does not take that fallback.
std::string KSConfig::GetSystemLanguageLetter(const std::string& systemLanguage) {
    static const std::map<std::string, std::string> codes = {
        {"Afrikaans", "af"}, {"Arabic", "ar"}, {"Basque", "eu"}, {"Belarusian", "by"}, {"Bulgarian", "bg"},
        {"Catalan", "ca"}, {"Chinese", "zh"}, {"Czech", "cs"}, {"Danish", "da"}, {"Dutch", "nl"},
        {"English", "us"}, {"Estonian", "et"}, {"Faroese", "fo"}, {"Finnish", "fi"}, {"French", "fr"},
        {"German", "de"}, {"Greek", "el"}, {"Hebrew", "iw"}, {"Hungarian", "hu"}, {"Icelandic", "is"},
        {"Indonesian", "in"}, {"Italian", "it"}, {"Japanese", "jp"}, {"Korean", "kr"}, {"Latvian", "lv"},
        {"Lithuanian", "lt"}, {"Norwegian", "no"}, {"Polish", "pl"}, {"Portuguese", "pt"}, {"Romanian", "ro"},
        {"Russian", "ru"}, {"SerboCroatian", "sh"}, {"Serbo-Croatian", "sh"}, {"Slovak", "sk"}, {"Slovenian", "sl"}, {"Spanish", "es"},
        {"Swedish", "sv"}, {"Thai", "th"}, {"Turkish", "tr"}, {"Ukrainian", "uk"}, {"Vietnamese", "vi"},
        {"ChineseSimplified", "us"}, {"ChineseTraditional", "us"}, {"Unknown", "un"},
    };
    auto it = codes.find(systemLanguage);
    return it == codes.end() ? "us" : it->second;
}

std::string KSConfig::GetSystemLanguageLetter() { return GetSystemLanguageLetter(eng::Device::SystemLanguage()); }
