/*
 * Holds the non-template part of the JSON layer: the math types' field lists, text parsing and
 * dumping, asset loading and the reader's messages. Mismatch, Warn and WarnAs add the current path
 * to a problem and all end in Emit, which does the counting.
 */
#include "engine/platform/Json.h"

#include "engine/core/Log.h"
#include "engine/platform/Assets.h"

namespace eng {
// These must sit in the types' own namespace, where argument-dependent lookup finds them; the
// member names double as JSON keys.
ENG_JSON_DEFINE(Vec2, x, y)
ENG_JSON_DEFINE(Vec3, x, y, z)
ENG_JSON_DEFINE(Color, r, g, b, a)
ENG_JSON_DEFINE(Rect, x, y, w, h)
}  // namespace eng

namespace eng::Json {

const char* KindOf(const Value& v) {
    switch (v.type()) {
        case Value::value_t::null: return "null";
        case Value::value_t::boolean: return "bool";
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned: return "integer";
        case Value::value_t::number_float: return "number";
        case Value::value_t::string: return "string";
        case Value::value_t::array: return "array";
        case Value::value_t::object: return "object";
        case Value::value_t::binary: return "binary";
        case Value::value_t::discarded: return "nothing";
    }
    return "unknown";
}

std::string Reader::Path() const {
    std::string p;
    // The parts already carry their separators: "a", ".b" and "[2]" join to "a.b[2]".
    for (const auto& part : path) p += part;
    return p;
}

void Reader::Emit(const std::string& line) {
    // Counted even when quiet, because Populate succeeds only with zero warnings.
    ++warnings;
    if (firstWarning.empty()) firstWarning = line;
    if (!quiet) LOG_WARN("Json: " << (source.empty() ? std::string("value") : source) << ": " << line);
}

void Reader::Mismatch(const char* expected, const Value& got) {
    const std::string where = path.empty() ? std::string("the top level") : "member '" + Path() + "'";
    Emit(where + " expected " + expected + ", got " + KindOf(got) + "; " + Kept());
}

void Reader::Warn(const std::string& what) { WarnAs(what + "; " + Kept()); }

void Reader::WarnAs(const std::string& what) {
    const std::string where = path.empty() ? std::string("the top level") : "member '" + Path() + "'";
    Emit(where + ": " + what);
}

bool Parse(std::string_view text, Value& out, std::string* error) {
    try {
        // A parse that throws never reaches the assignment, so out keeps its old value on failure.
        out = Value::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

std::string DumpValue(const Value& v, int indent) {
    return v.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace detail {

bool BeginRecord(const Value& j, Reader& r, const char* typeName) {
    if (j.is_object()) return true;
    // A named string, so that the pointer given to Mismatch stays valid during the call.
    const std::string expected = std::string("object (") + typeName + ")";
    r.Mismatch(expected.c_str(), j);
    return false;
}

}  // namespace detail

bool LoadAsset(const std::string& name, Value& out) {
    auto j = Assets::LoadJson(name);  // logs missing and malformed files itself
    // On failure out is left as it was.
    if (!j) return false;
    out = std::move(*j);
    return true;
}

}  // namespace eng::Json
