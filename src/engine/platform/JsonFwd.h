#pragma once
// The declaration side of the JSON records (see Json.h): what a record's header needs to say that
// its type reads and writes as JSON, without the JSON library's code. The header declares
//     ENG_JSON_DECLARE(FriendData)
// and the record's source, which includes Json.h, defines its fields in declaration order:
//     ENG_JSON_DEFINE(FriendData, id, name, xs, kind)
// so the JSON code is compiled only where records are read or written.
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {
struct Vec2;
struct Vec3;
struct Color;
struct Rect;
}  // namespace eng

namespace eng::Json {
using Value = nlohmann::ordered_json;
class Reader;
}  // namespace eng::Json

// Declares the JSON functions of a record; ENG_JSON_DEFINE in one source defines them. Use at
// namespace scope, in the record's own namespace.
#define ENG_JSON_DECLARE(Type)                                                    \
    void ToJson(::eng::Json::Value& j, const Type& v);                           \
    bool FromJson(const ::eng::Json::Value& j, Type& v, ::eng::Json::Reader& r); \
    const char* EngJsonTypeName(const Type*)

// Names an enum's values for reading by name: ENG_JSON_ENUM(Kind, {Kind::A, "A"}, {Kind::B, "B"})
#define ENG_JSON_ENUM(Type, ...)                                                                  \
    inline const std::vector<std::pair<Type, const char*>>& EngJsonEnumNames(const Type*) {      \
        static const std::vector<std::pair<Type, const char*>> names{__VA_ARGS__};                \
        return names;                                                                            \
    }

namespace eng {
// The engine's value types serialize as small records (defined in Json.cpp).
ENG_JSON_DECLARE(Vec2);
ENG_JSON_DECLARE(Vec3);
ENG_JSON_DECLARE(Color);
ENG_JSON_DECLARE(Rect);
}  // namespace eng
