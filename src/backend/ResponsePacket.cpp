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
    eng::Json::Value j = eng::Json::Value::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("success") || !j["success"].is_boolean()) return false;
    if (j.contains("value") && !j["value"].is_string() && !j["value"].is_null()) return false;
    ResponsePacket p;
    if (!eng::Json::Populate(j, p)) return false;
    out = std::move(p);
    return true;
}
