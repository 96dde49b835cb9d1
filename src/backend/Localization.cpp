/*
 * Looks up display texts by key in one language table, loaded on the first lookup or by Init. The
 * table keeps the entries, and the index maps each key to a position in it, so the two have to be
 * rebuilt together. Currency names and descriptions take their key from the item's row in
 * DataManager's uiData, then go through GetString.
 */
#include "backend/Localization.h"

#include "engine/platform/Json.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "profile/DataManager.h"
#include "profile/UIData.h"

bool Localization::loaded = false;
LocalizedText Localization::table;
std::unordered_map<std::string, size_t> Localization::index;

ENG_ON_RESET(Localization) { Localization::Reset(); }

void Localization::Reset() {
    loaded = false;
    table = {};
    index.clear();
}

void Localization::Init() {
    Reset();
    loaded = true;  // a missing table is reported once, not on every lookup
    if (!eng::Json::PopulateFromAsset("Localization/EN", table))
        LOG_WARN("Localization: 'Localization/EN' did not load fully; missing texts will read as empty");
    // emplace leaves an existing key alone, so with a key at positions 2 and 7 the index keeps 2.
    for (size_t i = 0; i < table.entries.size(); ++i) index.emplace(table.entries[i].key, i);
}

bool Localization::IsLoaded() { return loaded; }

std::string Localization::GetString(const std::string& textKey) {
    if (!loaded) Init();
    auto it = index.find(textKey);
    if (it == index.end()) {
        LOG_ERROR("LocalizedText Key Not Found : " << textKey);
        return "";
    }
    return table.entries[it->second].value;
}

std::string Localization::GetCurrencyName(Collectable::Type colType) {
    DataManager* dm = DataManager::Instance();
    // Without a DataManager the row is null too, and the answer is "" with no error line.
    const CollectableData* row = dm ? dm->uiData.GetCollectableData(colType) : nullptr;
    return row ? GetString(row->LocKeyName) : "";
}

std::string Localization::GetCurrencyDesc(Collectable::Type colType) {
    DataManager* dm = DataManager::Instance();
    const CollectableData* row = dm ? dm->uiData.GetCollectableData(colType) : nullptr;
    return row ? GetString(row->LocKeyDesc) : "";
}

void Localization::SetLanguage(const std::string& /*localization*/) {}

ENG_JSON_DEFINE(StringKeyValue, key, value)
ENG_JSON_DEFINE(LocalizedText, entries)
