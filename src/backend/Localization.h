#pragma once
// The language table ("Localization/EN": an array `entries` of key/value pairs).
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/JsonFwd.h"
#include "profile/Collectable.h"

class StringKeyValue {
public:
    std::string key;
    std::string value;
};

class LocalizedText {
public:
    std::vector<StringKeyValue> entries;
};

ENG_JSON_DECLARE(StringKeyValue);
ENG_JSON_DECLARE(LocalizedText);

class Localization {
public:
    static void Init();
    static bool IsLoaded();
    // The text of the first entry with that key; "" and an error line when there is none.
    static std::string GetString(const std::string& textKey);
    // The localised name / description of the item's display row; "" without a row.
    static std::string GetCurrencyName(Collectable::Type colType);
    static std::string GetCurrencyDesc(Collectable::Type colType);
    static void SetLanguage(const std::string& localization);  // one language only: no effect
    static void Reset();

private:
    static bool loaded;
    static LocalizedText table;
    static std::unordered_map<std::string, size_t> index;  // key -> first entry
};
