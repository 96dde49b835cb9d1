// Fuzzes the configuration readers: the first byte picks the record (configuration, UI table, theme
// assets, narration, colour theme, language table), the rest is its text. Any text is either
// refused or read; what was read is written out, and that text reads back into the same record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backend/Localization.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "profile/GlobalData.h"
#include "profile/ThemeAssetRef.h"
#include "profile/UIData.h"
#include "ui/NarrationData.h"
#include "ui/UIThemeData.h"

namespace {

template <class T>
void RoundTrip(std::string_view text) {
    T record;
    std::string error;
    if (!eng::Json::PopulateFromText(text, record, &error) && error.empty()) __builtin_trap();  // a refusal says why
    const std::string written = eng::Json::Dump(record);
    T again;
    if (!eng::Json::PopulateFromText(written, again, &error)) __builtin_trap();  // our own text always reads
    if (eng::Json::Dump(again) != written) __builtin_trap();
}

// The language table as the lookup builds it: the first entry of a key wins.
void LanguageTable(std::string_view text) {
    RoundTrip<LocalizedText>(text);
    LocalizedText table;
    eng::Json::PopulateFromText(text, table);
    std::unordered_map<std::string, size_t> index;
    for (size_t i = 0; i < table.entries.size(); ++i) index.emplace(table.entries[i].key, i);
    for (const auto& [key, i] : index)
        if (i >= table.entries.size() || table.entries[i].key != key) __builtin_trap();
}

void Narration(std::string_view text) {
    RoundTrip<NarrationData>(text);
    NarrationData data;
    eng::Json::PopulateFromText(text, data);
    for (const Conversation& c : data.conversations) {
        if (data.Find(c.conversationID) == nullptr) __builtin_trap();
        for (const NarrationEntry& e : c.dialogs) (void)NarrationData::SpeakerName(e.speaker);
    }
}

void Interface(std::string_view text) {
    RoundTrip<UIData>(text);
    UIData data;
    eng::Json::PopulateFromText(text, data);
    for (const ScreenData& s : data.screenData)
        if (data.GetScreenData(s.ScreenID) == nullptr) __builtin_trap();
    for (const CollectableData& c : data.collectableData)
        if (data.GetCollectableData(c.type) == nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] { eng::Log::debugEnabled = false; return true; }();
    (void)quiet;
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 6) {
        case 0: RoundTrip<GlobalData>(text); break;
        case 1: Interface(text); break;
        case 2: RoundTrip<ThemeAssetRef>(text); break;
        case 3: Narration(text); break;
        case 4: RoundTrip<UIThemeData>(text); break;
        default: LanguageTable(text); break;
    }
    return 0;
}
