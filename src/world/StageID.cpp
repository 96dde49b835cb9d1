#include "world/StageID.h"

std::string StageID::ToString() const {
    std::string s = "(";
    s += std::to_string(group);
    s += ',';
    s += std::to_string(index);
    s += ')';
    return s;
}
