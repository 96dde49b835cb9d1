#include "backend/ResponsePacket.h"

#include "engine/core/Log.h"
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
    if (!eng::Json::Parse(text, j, &error)) {
        LOG_WARN("ResponsePacket: the answer is not JSON (" << error << ")");
        return false;
    }
    if (!j.is_object()) {
        LOG_WARN("ResponsePacket: the answer is not an object (it is " << eng::Json::KindOf(j) << ")");
        return false;
    }
    // success and value are what every answer must carry, with their types; seq is not read.
    const auto success = j.find("success");
    const auto value = j.find("value");
    if (success == j.end() || !success->is_boolean()) {
        LOG_WARN("ResponsePacket: the answer has no boolean 'success'");
        return false;
    }
    if (value == j.end() || !value->is_string()) {
        LOG_WARN("ResponsePacket: the answer has no text 'value'"
                 << (value == j.end() ? std::string() : std::string(" (it is ") + eng::Json::KindOf(*value) + ")"));
        return false;
    }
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
