/*
 * Formats a stage position, group 2 and index 5 giving "(2,5)", and defines its JSON conversion.
 */
#include "world/StageID.h"

#include "engine/platform/Json.h"

std::string StageID::ToString() const {
    std::string s = "(";
    s += std::to_string(group);
    s += ',';
    s += std::to_string(index);
    s += ')';
    return s;
}

ENG_JSON_DEFINE(StageID, group, index)
