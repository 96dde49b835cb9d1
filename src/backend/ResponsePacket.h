#pragma once
// The envelope of every backend answer: {"success": bool, "value": text, "seq": [[text]]}.
#include <string>
#include <vector>

#include "engine/platform/JsonFwd.h"

class ResponsePacket {
public:
    bool success = false;
    std::string value;
    std::vector<std::vector<std::string>> seq;

    static ResponsePacket Create(const std::string& mData, bool mSuccess);
    // False (and out untouched) when text is not a JSON object of this shape.
    static bool Parse(const std::string& text, ResponsePacket& out);
};
ENG_JSON_DECLARE(ResponsePacket);
