/*
 * Answers questions about the machine from three sources: the key-value store for a random
 * identifier, the environment's locale variables for the language, and fixed strings for version
 * and platform. A stored identifier is checked before use and, if unusable, replaced and stored
 * again. Both language getters go through one lookup, so name and code come from the same table
 * row, with English as the fallback.
 */
#include "engine/platform/Device.h"

#include <cctype>
#include <cstdlib>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"

namespace eng {

namespace {

const char* const kUidKey = "DeviceUID";

std::string NewIdentifier() {
    std::random_device rd;  // the system's entropy, not the game's seeded generator
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        // Each 32-bit draw gives eight digits, lowest four bits first, so 0x1234abcd becomes
        // "dcba4321"; four draws make the 32 characters LooksLikeIdentifier asks for.
        const uint32_t r = rd();
        for (int b = 0; b < 8; ++b) id += hex[(r >> (4 * b)) & 0xf];
    }
    return id;
}

// Upper-case digits pass too, though NewIdentifier writes only lower case.
bool LooksLikeIdentifier(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

struct Language { const char* code; const char* name; };
// Codes are unique but names are not: nb, nn and no all read as Norwegian, so a name can't be
// turned back into one code.
const Language kLanguages[] = {
    {"af", "Afrikaans"}, {"ar", "Arabic"}, {"eu", "Basque"}, {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"}, {"zh", "Chinese"}, {"cs", "Czech"}, {"da", "Danish"}, {"nl", "Dutch"},
    {"en", "English"}, {"et", "Estonian"}, {"fo", "Faroese"}, {"fi", "Finnish"}, {"fr", "French"},
    {"de", "German"}, {"el", "Greek"}, {"he", "Hebrew"}, {"hu", "Hungarian"}, {"is", "Icelandic"},
    {"id", "Indonesian"}, {"it", "Italian"}, {"ja", "Japanese"}, {"ko", "Korean"}, {"lv", "Latvian"},
    {"lt", "Lithuanian"}, {"nb", "Norwegian"}, {"nn", "Norwegian"}, {"no", "Norwegian"}, {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"}, {"ru", "Russian"}, {"sr", "Serbo-Croatian"}, {"hr", "Serbo-Croatian"},
    {"sk", "Slovak"}, {"sl", "Slovenian"}, {"es", "Spanish"}, {"sv", "Swedish"}, {"th", "Thai"},
    {"tr", "Turkish"}, {"uk", "Ukrainian"}, {"vi", "Vietnamese"}, {"hi", "Hindi"},
};

// The language part of a locale name: "pt_BR.UTF-8@euro" -> "pt".
std::string CodeOf(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

const Language* Lookup() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // An empty variable counts as unset, so the next one is tried.
        if (!v || !*v) continue;
        const std::string code = CodeOf(v);
        // Whole codes are compared: "fil_PH" gives "fil", which does not match "fi", and "C" gives
        // "c", which matches nothing.
        for (const auto& l : kLanguages)
            if (code == l.code) return &l;
        return nullptr;  // the first one set decides, as for every other program
    }
    return nullptr;
}

}  // namespace

std::string Device::UniqueIdentifier() {
    if (!Prefs::IsOpen()) {
        // Made once, on the first call without an open store, so later such calls return the same
        // text.
        static const std::string runId = NewIdentifier();
        static bool warned = false;
        if (!warned) {
            warned = true;
            LOG_WARN("Device: the key-value store is not open; the device identifier lasts for this run only");
        }
        return runId;
    }
    std::string id = Prefs::GetString(kUidKey);
    if (LooksLikeIdentifier(id)) return id;
    if (!id.empty()) LOG_WARN("Device: the stored " << kUidKey << " is malformed; making a new one");
    id = NewIdentifier();
    Prefs::SetString(kUidKey, id);
    return id;
}

std::string Device::SystemLanguage() {
    const Language* l = Lookup();
    return l ? l->name : "English";
}

std::string Device::LanguageCode() {
    const Language* l = Lookup();
    return l ? l->code : "en";
}

std::string Device::AppVersion() { return "1.0.0"; }
std::string Device::Platform() { return "Linux"; }

}  // namespace eng
