#pragma once
// Position in the stage world: a stage group (island) and a stage within it. A plain value: every
// holder has its own copy, so updating "the profile's identifier" means updating the profile's field.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/platform/JsonFwd.h"

class StageID {
public:
    int32_t group = 0;  // stage group number, also its position in the group list
    int32_t index = 0;  // stage position within the group

    StageID() = default;
    StageID(int32_t stageGroup, int32_t stageIndex) : group(stageGroup), index(stageIndex) {}

    static StageID Create(int32_t initVal) { return {initVal, initVal}; }
    static StageID Create(int32_t stageGroup, int32_t stageIndex) { return {stageGroup, stageIndex}; }
    static StageID Copy(const StageID& initVal) { return initVal; }
    void CopyValues(const StageID& initVal) { group = initVal.group; index = initVal.index; }
    void SetBoth(int32_t val) { group = val; index = val; }

    // True when both parts equal val (-1 means "no stage loaded yet").
    bool Equals(int32_t val) const { return group == val && index == val; }
    bool Equals(const StageID& o) const { return *this == o; }

    bool operator==(const StageID& o) const { return group == o.group && index == o.index; }
    bool operator!=(const StageID& o) const { return !(*this == o); }
    bool operator<(const StageID& o) const { return group != o.group ? group < o.group : index < o.index; }
    bool operator>(const StageID& o) const { return o < *this; }
    bool operator<=(const StageID& o) const { return !(o < *this); }
    bool operator>=(const StageID& o) const { return !(*this < o); }

    int32_t Hash() const { return index ^ group; }
    // Text form for log lines and event names: "(group,index)".
    std::string ToString() const;
};

template <>
struct std::hash<StageID> {
    size_t operator()(const StageID& s) const noexcept { return static_cast<size_t>(static_cast<uint32_t>(s.Hash())); }
};

ENG_JSON_DECLARE(StageID);
