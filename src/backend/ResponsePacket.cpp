#include "backend/ResponsePacket.h"

#include "engine/platform/Json.h"

ENG_JSON_DEFINE(ResponsePacket, success, value, seq)

ResponsePacket ResponsePacket::Create(const std::string& mData, bool mSuccess) {
    ResponsePacket p;
    p.value = mData;
    p.success = mSuccess;
    return p;
}

bool ResponsePacket::Parse(const std::string& text, ResponsePacket& out) {
    eng::Json::Value j;
    std::string error;
    // The caller logs the refusal (one line per answer).
    if (!eng::Json::Parse(text, j, &error) || !j.is_object()) return false;
    // success and value are what every answer must carry, with their types; seq is not read.
    const auto success = j.find("success");
    const auto value = j.find("value");
    if (success == j.end() || !success->is_boolean()) return false;
    if (value == j.end() || !value->is_string()) return false;
    ResponsePacket p;
    p.success = success->get<bool>();
    p.value = value->get<std::string>();
    const auto seq = j.find("seq");
    if (seq != j.end() && seq->is_array()) {
        for (const auto& row : *seq) {
            std::vector<std::string> r;
            if (row.is_array())
                for (const auto& cell : row)
                    if (cell.is_string()) r.push_back(cell.get<std::string>());
            p.seq.push_back(std::move(r));
        }
    }
    out = std::move(p);
    return true;
}
