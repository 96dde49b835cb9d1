// Fuzzes reading a board description: any text is either refused or read into cell records whose
// ids are unique, and every record read survives writing it out and reading it back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "match/LudoCellInfo.h"

namespace {

bool Same(const LudoCellInfo& a, const LudoCellInfo& b) {
    return a.id == b.id && a.next == b.next && a.color == b.color && a.type == b.type &&
           a.position.x == b.position.x && a.position.y == b.position.y;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto doc = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    std::vector<LudoCellInfo> cells;
    std::string error;
    std::vector<std::string> warnings;
    if (!LudoCellInfo::ParseDescription(doc, cells, &error, &warnings)) {
        if (error.empty() || !cells.empty()) __builtin_trap();  // a refusal names its fault and keeps nothing
        return 0;
    }
    if (!doc.is_array() || cells.size() > doc.size()) __builtin_trap();
    std::unordered_set<std::string> ids;
    for (const LudoCellInfo& c : cells) {
        if (!ids.insert(c.id).second) __builtin_trap();  // duplicate ids are refused
        LudoCellInfo again;
        std::vector<std::string> rereadWarnings;
        if (!LudoCellInfo::FromJson(c.ToJson(), again, &rereadWarnings)) __builtin_trap();
        if (!rereadWarnings.empty() || !Same(c, again)) __builtin_trap();
    }
    return 0;
}
