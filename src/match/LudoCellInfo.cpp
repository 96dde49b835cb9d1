/*
 * Turns the JSON board description into cell records and a record back into JSON. ParseDescription
 * walks the list and hands each entry to FromJson, which falls back to defaults and adds warnings
 * for bad fields. Only a description that is not a list, or a repeated id, makes the whole parse
 * fail.
 */
#include "match/LudoCellInfo.h"

#include <cmath>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace {

// Accepts a number from 0 to maxValue or a name understood by parse. The range is checked on the
// wide integer before narrowing, so a huge value cannot wrap into a valid one.
template <class E>
bool ReadEnum(const nlohmann::ordered_json& v, E& out, bool (*parse)(const std::string&, E&), int32_t maxValue) {
    if (v.is_number_integer()) {
        const auto n = v.get<long long>();
        if (n < 0 || n > maxValue) return false;
        out = static_cast<E>(static_cast<int32_t>(n));
        return true;
    }
    if (v.is_string()) return parse(v.get<std::string>(), out);
    return false;
}

bool ReadFloat(const nlohmann::ordered_json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Values beyond a million either way are refused like non-numbers, and out keeps its previous
    // value.
    if (!std::isfinite(d) || std::fabs(d) > 1e6) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace

// Returns false only when the record is not an object. Other faults leave a usable record, and
// warnings may be null.
bool LudoCellInfo::FromJson(const nlohmann::ordered_json& j, LudoCellInfo& out, std::vector<std::string>* warnings) {
    if (!j.is_object()) return false;
    out = LudoCellInfo{};
    auto warn = [&](const std::string& w) { if (warnings) warnings->push_back(w); };
    if (auto it = j.find("id"); it != j.end()) {
        if (it->is_string()) out.id = it->get<std::string>();
        else warn("'id' is not a text");
    }
    const std::string who = out.id.empty() ? std::string("a cell without id") : "cell '" + out.id + "'";
    if (auto it = j.find("position"); it != j.end()) {
        if (!it->is_object()) warn(who + ": 'position' is not an object");
        else {
            if (auto x = it->find("x"); x != it->end() && !ReadFloat(*x, out.position.x)) warn(who + ": 'position.x' is not a number");
            if (auto y = it->find("y"); y != it->end() && !ReadFloat(*y, out.position.y)) warn(who + ": 'position.y' is not a number");
        }
    }
    if (auto it = j.find("color"); it != j.end() && !ReadEnum<LudoColor>(*it, out.color, &ParseLudoColor, 5)) {
        warn(who + ": unknown colour " + it->dump());
        // Sets the fallback explicitly, so the result does not depend on what a failed parse left
        // in the field.
        out.color = LudoColor::White;
    }
    if (auto it = j.find("type"); it != j.end() && !ReadEnum<LudoCellType>(*it, out.type, &ParseLudoCellType, 6)) {
        warn(who + ": unknown cell type " + it->dump());
        out.type = LudoCellType::Normal;
    }
    if (auto it = j.find("next"); it != j.end()) {
        if (!it->is_array()) warn(who + ": 'next' is not a list");
        else
            for (const auto& n : *it) {
                // Bad entries are dropped and the rest keep their order: ["a", 5, "b"] yields a, b
                // and one warning.
                if (n.is_string()) out.next.push_back(n.get<std::string>());
                else warn(who + ": an entry of 'next' is not a text");
            }
    }
    return true;
}

nlohmann::ordered_json LudoCellInfo::ToJson() const {
    nlohmann::ordered_json j;
    j["position"] = {{"x", position.x}, {"y", position.y}};
    // Colour and type are written as numbers, a form ReadEnum accepts when the record is read
    // again.
    j["color"] = static_cast<int32_t>(color);
    j["type"] = static_cast<int32_t>(type);
    j["id"] = id;
    j["next"] = next;
    return j;
}

bool LudoCellInfo::ParseDescription(const nlohmann::ordered_json& j, std::vector<LudoCellInfo>& out,
                                    std::string* error, std::vector<std::string>* warnings) {
    out.clear();
    if (!j.is_array()) {
        if (error) *error = "the description is not a list of cell records";
        return false;
    }
    std::unordered_set<std::string> seen;
    size_t index = 0;
    for (const auto& rec : j) {
        LudoCellInfo info;
        if (!LudoCellInfo::FromJson(rec, info, warnings)) {
            if (warnings) warnings->push_back(std::string("record ").append(std::to_string(index)).append(" is not an object; skipped"));
            // Skipped records count too, so the number in a warning is the zero-based place in the
            // list.
            ++index;
            continue;
        }
        // Records without an id share the same default, so a second one also counts as a
        // duplicate.
        if (!seen.insert(info.id).second) {
            if (error) *error = "two cells have the id '" + info.id + "'";
            // Empties the result so that a failed parse never hands over part of a board.
            out.clear();
            return false;
        }
        out.push_back(std::move(info));
        ++index;
    }
    return true;
}
