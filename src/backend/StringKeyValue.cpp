/*
 * Supplies the JSON conversion of StringKeyValue from its two fields.
 */
#include "backend/StringKeyValue.h"

#include "engine/platform/Json.h"

ENG_JSON_DEFINE(StringKeyValue, key, value)
