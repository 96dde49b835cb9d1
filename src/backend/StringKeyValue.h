#pragma once
// An entry of the localisation table: a key and its text.
#include <string>

#include "engine/platform/JsonFwd.h"

class StringKeyValue {
public:
    std::string key;
    std::string value;
};
ENG_JSON_DECLARE(StringKeyValue);
