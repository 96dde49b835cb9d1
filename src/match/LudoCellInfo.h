#pragma once
// One record of a board description: a JSON array of
//   {"position": {"x": col, "y": row}, "color": 5, "type": 2, "id": "6x1", "next": ["6x2"]}
// with row 0 the top row. Enum fields are read as numbers or as member names.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Types.h"
#include "profile/MatchEnums.h"

struct LudoCellInfo {
    eng::Vec2 position;                       // grid column x, grid row y (0 = top)
    LudoColor color = LudoColor::White;
    LudoCellType type = LudoCellType::Normal;
    std::string id;
    std::vector<std::string> next;            // successor ids, in order

    // Reads one record; faults in single fields keep that field's default and are appended to
    // *warnings. False when the value is not an object at all.
    static bool FromJson(const nlohmann::ordered_json& j, LudoCellInfo& out, std::vector<std::string>* warnings);
    nlohmann::ordered_json ToJson() const;

    // Reads a whole description. False (and *error) when the text is not a JSON array, or when two
    // records share an id; otherwise every readable record is returned, in order.
    static bool ParseDescription(const nlohmann::ordered_json& j, std::vector<LudoCellInfo>& out,
                                 std::string* error, std::vector<std::string>* warnings);
};
