#pragma once
// JSON for records, over nlohmann::ordered_json.
//
// A record declares its fields once, after its definition, in the record's own namespace (a record
// in a header that many files include declares itself with JsonFwd.h's ENG_JSON_DECLARE instead,
// and defines its fields with ENG_JSON_DEFINE in its source):
//     struct FriendData { int id = 0; std::string name; std::vector<int> xs; Kind kind = Kind::A; };
//     ENG_JSON_RECORD(FriendData, id, name, xs, kind)
//     ENG_JSON_ENUM(Kind, {Kind::A, "A"}, {Kind::B, "B"})      // optional: lets data name the values
// and then
//     eng::Json::Value j = eng::Json::Write(obj);               // keys in declaration order
//     bool ok = eng::Json::Populate(j, obj);                    // fills obj in place
//     std::string s = eng::Json::Dump(obj);
//     eng::Json::PopulateFromText(text, obj, &error);
// ENG_JSON_RECORD_FRIEND goes inside a class whose fields are private; ENG_JSON_RECORD_DERIVED(T, Base,
// ...) writes the base's fields first.
//
// Writing: fields by name in declaration order; enums as numbers; std::optional as null when empty;
// std::map with int or enum keys as objects keyed by the decimal text; floats with the shortest text
// that reads back as the same float.
// Reading populates: keys absent from the JSON (or null) keep the object's current values; nested
// records are filled in place; a vector takes the JSON array's length and a map the JSON object's
// keys, each element filled in place from its current value (new elements start from their
// defaults). A member of the wrong type keeps the value it had and logs one warning naming the
// member and the expected type; everything else still loads. A record defined with
// ENG_JSON_DEFINE_FRESH is read only into a newly made object, so what a skipped member keeps is its
// default, and the warnings say so. Enums read by number or by name. Nothing throws.
//
// Supported members: bool, integers (range-checked), float, double, std::string, enums, records,
// std::vector, std::array, std::map<std::string, T>, std::map<integer or enum, T>, std::optional,
// and Json::Value itself (kept as it is). Other types get their own pair of functions, found by ADL:
//     void ToJson(eng::Json::Value& j, const T& v);
//     bool FromJson(const eng::Json::Value& j, T& v, eng::Json::Reader& r);  // false: wrong type
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Types.h"
#include "engine/platform/JsonFwd.h"

namespace eng::Json {

// Carries where a read is (for messages) and counts what was skipped.
class Reader {
public:
    explicit Reader(std::string sourceName = "") : source(std::move(sourceName)) {}
    // Logs "Json: <source>: member 'a.b[2]' expected <expected>, got <actual>; keeping its value"
    // ("; resetting it to its default" inside a record read fresh).
    void Mismatch(const char* expected, const Value& got);
    // Logs any other problem with the current member, which keeps its value (or default).
    void Warn(const std::string& what);
    // Logs a problem whose outcome `what` states in full (nothing is appended).
    void WarnAs(const std::string& what);
    // What a skipped member holds afterwards: "keeping its value" or "resetting it to its default".
    const char* Kept() const { return readsFresh ? "resetting it to its default" : "keeping its value"; }
    bool ReadsFresh() const { return readsFresh; }
    // For the duration of a record read into a newly made object.
    class FreshScope {
    public:
        explicit FreshScope(Reader& reader) : r(reader), was(reader.readsFresh) { r.readsFresh = true; }
        ~FreshScope() { r.readsFresh = was; }
        FreshScope(const FreshScope&) = delete;
        FreshScope& operator=(const FreshScope&) = delete;
    private:
        Reader& r;
        bool was;
    };
    int Warnings() const { return warnings; }
    const std::string& FirstWarning() const { return firstWarning; }
    // A quiet reader counts its warnings and keeps the first without logging any: for text from
    // outside (a server's upload), whose every bad member would otherwise be a log line.
    bool quiet = false;
    std::string Path() const;

    // Path bookkeeping for nested reads.
    void PushField(const char* name) { path.emplace_back(std::string(path.empty() ? "" : ".") + name); }
    void PushIndex(size_t i) {
        // Built in place: g++ 12 warns falsely (-Wrestrict) on "[" + std::to_string(i) + "]".
        std::string s = std::to_string(i);
        s.insert(s.begin(), '[');
        s.push_back(']');
        path.push_back(std::move(s));
    }
    void PushKey(const std::string& k) { path.emplace_back("[\"" + k + "\"]"); }
    void Pop() { path.pop_back(); }

private:
    void Emit(const std::string& line);
    std::string source;
    std::vector<std::string> path;
    int warnings = 0;
    std::string firstWarning;
    bool readsFresh = false;
};

// The JSON type name of a value: "number", "string", "array", ...
const char* KindOf(const Value& v);

// Text that parses as JSON; false and *error (when given) otherwise. Never throws.
bool Parse(std::string_view text, Value& out, std::string* error = nullptr);
// Text of a value: compact with indent < 0. Invalid UTF-8 in strings is replaced, never thrown.
std::string DumpValue(const Value& v, int indent = -1);

namespace detail {

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsArray : std::false_type {};
template <class T, size_t N> struct IsArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class K, class T, class C, class A> struct IsMap<std::map<K, T, C, A>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

// Found by ADL when ENG_JSON_ENUM declared the enum's names.
template <class E>
auto EnumNames(int) -> decltype(EngJsonEnumNames(static_cast<const E*>(nullptr))) {
    return EngJsonEnumNames(static_cast<const E*>(nullptr));
}
template <class E>
const std::vector<std::pair<E, const char*>>& EnumNames(long) {
    static const std::vector<std::pair<E, const char*>> none;
    return none;
}

// Shortest decimal text that reads back as the same float, so 0.35f is written as 0.35.
inline double FloatForJson(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf - 1, f);
    if (res.ec != std::errc()) return static_cast<double>(f);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

template <class K>
std::string KeyText(const K& k) {
    if constexpr (std::is_same_v<K, std::string>) return k;
    else if constexpr (std::is_enum_v<K>) return std::to_string(static_cast<int64_t>(k));
    else return std::to_string(k);
}

template <class K>
bool KeyFromText(const std::string& text, K& out) {
    if constexpr (std::is_same_v<K, std::string>) {
        out = text;
        return true;
    } else {
        using I = std::conditional_t<std::is_enum_v<K>, int64_t, K>;
        I v{};
        auto res = std::from_chars(text.data(), text.data() + text.size(), v);
        if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
        out = static_cast<K>(v);
        return true;
    }
}

// Whether ADL finds ToJson and FromJson for T (declared by ENG_JSON_RECORD or by hand).
template <class T, class = void>
struct HasJsonFunctions : std::false_type {};
template <class T>
struct HasJsonFunctions<T, std::void_t<decltype(ToJson(std::declval<Value&>(), std::declval<const T&>())),
                                       decltype(FromJson(std::declval<const Value&>(), std::declval<T&>(), std::declval<Reader&>()))>>
    : std::true_type {};

template <class T>
void WriteValue(Value& j, const T& v);
template <class T>
bool ReadValue(const Value& j, T& v, Reader& r);

template <class T>
void WriteValue(Value& j, const T& v) {
    if constexpr (std::is_same_v<T, Value>) {
        j = v;
    } else if constexpr (std::is_same_v<T, bool>) {
        j = v;
    } else if constexpr (std::is_enum_v<T>) {
        j = static_cast<int64_t>(v);
    } else if constexpr (std::is_integral_v<T>) {
        j = v;
    } else if constexpr (std::is_same_v<T, float>) {
        j = FloatForJson(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        j = static_cast<double>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        j = v;
    } else if constexpr (IsOptional<T>::value) {
        if (v) WriteValue(j, *v);
        else j = nullptr;
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        j = Value::array();
        for (const auto& e : v) {  // by value for vector<bool>'s proxies
            Value item;
            WriteValue(item, static_cast<const typename T::value_type&>(e));
            j.push_back(std::move(item));
        }
    } else if constexpr (IsMap<T>::value) {
        j = Value::object();
        for (const auto& [k, e] : v) WriteValue(j[KeyText(k)], e);
    } else {
        static_assert(HasJsonFunctions<T>::value, "declare the type with ENG_JSON_RECORD (or give it ToJson and FromJson)");
        ToJson(j, v);
    }
}

template <class T>
bool ReadNumber(const Value& j, T& v, Reader& r, const char* expected) {
    if constexpr (std::is_integral_v<T>) {
        if (j.is_number_unsigned()) {
            const auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) { r.Warn(std::string("value out of range for ") + expected); return false; }
            v = static_cast<T>(u);
            return true;
        }
        if (j.is_number_integer()) {
            const auto s = j.get<int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (s < 0) { r.Warn(std::string("value out of range for ") + expected); return false; }
                if (static_cast<uint64_t>(s) > static_cast<uint64_t>(std::numeric_limits<T>::max())) { r.Warn(std::string("value out of range for ") + expected); return false; }
            } else {
                if (s < static_cast<int64_t>(std::numeric_limits<T>::min()) || s > static_cast<int64_t>(std::numeric_limits<T>::max())) {
                    r.Warn(std::string("value out of range for ") + expected);
                    return false;
                }
            }
            v = static_cast<T>(s);
            return true;
        }
        if (j.is_number_float()) {  // 3.0 is a whole number; 2.5 is not
            const double d = j.get<double>();
            // The upper bound is exclusive: max + 1 is exact in a double where max itself may not be.
            const double lo = static_cast<double>(std::numeric_limits<T>::lowest());
            const double hi = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
            if (std::trunc(d) == d && d >= lo && d < hi) {
                v = static_cast<T>(d);
                return true;
            }
        }
        r.Mismatch(expected, j);
        return false;
    } else {
        if (!j.is_number()) { r.Mismatch(expected, j); return false; }
        const double d = j.get<double>();
        if (std::is_same_v<T, float> && std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
            r.Warn(std::string("value out of range for ") + expected);
            return false;
        }
        v = static_cast<T>(d);
        return true;
    }
}

template <class E>
bool ReadEnum(const Value& j, E& v, Reader& r) {
    using U = std::underlying_type_t<E>;
    if (j.is_number()) {
        U u{};
        if (!ReadNumber(j, u, r, "enum number or name")) return false;
        v = static_cast<E>(u);
        return true;
    }
    if (j.is_string()) {
        const auto& names = EnumNames<E>(0);
        const auto& s = j.get_ref<const std::string&>();
        for (const auto& [value, name] : names)
            if (s == name) { v = value; return true; }
        r.Warn("unknown enum name \"" + s + "\"");
        return false;
    }
    r.Mismatch("enum number or name", j);
    return false;
}

template <class T>
bool ReadValue(const Value& j, T& v, Reader& r) {
    if constexpr (std::is_same_v<T, Value>) {
        v = j;
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) { v.reset(); return true; }
        typename T::value_type tmp = v ? *v : typename T::value_type{};
        if (!ReadValue(j, tmp, r)) return false;
        v = std::move(tmp);
        return true;
    } else if (j.is_null()) {
        return true;  // null reads as absent: the value stays
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) { r.Mismatch("bool", j); return false; }
        v = j.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        return ReadEnum(j, v, r);
    } else if constexpr (std::is_integral_v<T>) {
        return ReadNumber(j, v, r, sizeof(T) > 4 ? "int64" : "int");
    } else if constexpr (std::is_floating_point_v<T>) {
        return ReadNumber(j, v, r, std::is_same_v<T, float> ? "float" : "double");
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) { r.Mismatch("string", j); return false; }
        v = j.get_ref<const std::string&>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) { r.Mismatch("array", j); return false; }
        v.resize(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            r.PushIndex(i);
            if constexpr (std::is_same_v<typename T::value_type, bool>) {
                bool b = v[i];
                ok = ReadValue(j[i], b, r) && ok;
                v[i] = b;
            } else {
                ok = ReadValue(j[i], v[i], r) && ok;
            }
            r.Pop();
        }
        return ok;
    } else if constexpr (IsArray<T>::value) {
        if (!j.is_array()) { r.Mismatch("array", j); return false; }
        bool ok = true;
        if (j.size() != v.size()) {
            const size_t read = std::min(j.size(), v.size());
            r.WarnAs("array of " + std::to_string(j.size()) + " elements where " + std::to_string(v.size()) +
                     " are expected; reading the first " + std::to_string(read) +
                     (j.size() < v.size() ? (r.ReadsFresh() ? ", the others at their defaults" : ", the others keeping their values")
                                          : " and ignoring the rest"));
            ok = false;
        }
        const size_t n = std::min(j.size(), v.size());
        for (size_t i = 0; i < n; ++i) {
            r.PushIndex(i);
            ok = ReadValue(j[i], v[i], r) && ok;
            r.Pop();
        }
        return ok;
    } else if constexpr (IsMap<T>::value) {
        if (!j.is_object()) { r.Mismatch("object (map)", j); return false; }
        using K = typename T::key_type;
        T out;
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            K key{};
            r.PushKey(it.key());
            if (!KeyFromText(it.key(), key)) {
                r.WarnAs("key is not a number; leaving the entry out");
                ok = false;
                r.Pop();
                continue;
            }
            auto old = v.find(key);
            auto& slot = out[key];
            if (old != v.end()) slot = std::move(old->second);
            ok = ReadValue(it.value(), slot, r) && ok;
            r.Pop();
        }
        v = std::move(out);
        return ok;
    } else {
        static_assert(HasJsonFunctions<T>::value, "declare the type with ENG_JSON_RECORD (or give it ToJson and FromJson)");
        return FromJson(j, v, r);
    }
}

template <class T>
void WriteField(Value& j, const char* name, const T& v) {
    WriteValue(j[name], v);
}

template <class T>
void ReadField(const Value& j, const char* name, T& v, Reader& r, bool& ok) {
    auto it = j.find(name);
    if (it == j.end()) return;
    r.PushField(name);
    ok = ReadValue(*it, v, r) && ok;
    r.Pop();
}

// Opens a record read: false (and a warning) when the JSON is not an object.
bool BeginRecord(const Value& j, Reader& r, const char* typeName);

// One macro argument at a time, up to 256 fields (C++20 __VA_OPT__ recursion).
#define ENG_JSON_PARENS ()
#define ENG_JSON_EXPAND(...) ENG_JSON_EXPAND4(ENG_JSON_EXPAND4(ENG_JSON_EXPAND4(ENG_JSON_EXPAND4(__VA_ARGS__))))
#define ENG_JSON_EXPAND4(...) ENG_JSON_EXPAND3(ENG_JSON_EXPAND3(ENG_JSON_EXPAND3(ENG_JSON_EXPAND3(__VA_ARGS__))))
#define ENG_JSON_EXPAND3(...) ENG_JSON_EXPAND2(ENG_JSON_EXPAND2(ENG_JSON_EXPAND2(ENG_JSON_EXPAND2(__VA_ARGS__))))
#define ENG_JSON_EXPAND2(...) ENG_JSON_EXPAND1(ENG_JSON_EXPAND1(ENG_JSON_EXPAND1(ENG_JSON_EXPAND1(__VA_ARGS__))))
#define ENG_JSON_EXPAND1(...) __VA_ARGS__
#define ENG_JSON_FOR_EACH(m, ...) __VA_OPT__(ENG_JSON_EXPAND(ENG_JSON_FOR_EACH_STEP(m, __VA_ARGS__)))
#define ENG_JSON_FOR_EACH_STEP(m, a, ...) m(a) __VA_OPT__(ENG_JSON_FOR_EACH_AGAIN ENG_JSON_PARENS(m, __VA_ARGS__))
#define ENG_JSON_FOR_EACH_AGAIN() ENG_JSON_FOR_EACH_STEP

#define ENG_JSON_WRITE_FIELD(f) ::eng::Json::detail::WriteField(j, #f, v.f);
#define ENG_JSON_READ_FIELD(f) ::eng::Json::detail::ReadField(j, #f, v.f, r, ok);

#define ENG_JSON_RECORD_BODY(prefix, Type, ...) ENG_JSON_RECORD_BODY_READING(prefix, (void)r, Type, __VA_ARGS__)
// `setup` runs first in the read (ENG_JSON_DEFINE_FRESH opens a Reader::FreshScope there).
#define ENG_JSON_RECORD_BODY_READING(prefix, setup, Type, ...)                                    \
    prefix void ToJson(::eng::Json::Value& j, const Type& v) {                                   \
        if (!j.is_object()) j = ::eng::Json::Value::object();                                    \
        ENG_JSON_FOR_EACH(ENG_JSON_WRITE_FIELD, __VA_ARGS__)                                     \
    }                                                                                            \
    prefix bool FromJson(const ::eng::Json::Value& j, Type& v, ::eng::Json::Reader& r) {         \
        setup;                                                                                   \
        if (!::eng::Json::detail::BeginRecord(j, r, #Type)) return false;                         \
        bool ok = true;                                                                          \
        (void)v;                                                                                 \
        ENG_JSON_FOR_EACH(ENG_JSON_READ_FIELD, __VA_ARGS__)                                      \
        return ok;                                                                               \
    }                                                                                            \
    prefix const char* EngJsonTypeName(const Type*) { return #Type; }

// A derived record: the base's fields first, then its own.
#define ENG_JSON_RECORD_DERIVED_BODY(prefix, Type, Base, ...)                                     \
    prefix void ToJson(::eng::Json::Value& j, const Type& v) {                                   \
        ToJson(j, static_cast<const Base&>(v));                                                  \
        ENG_JSON_FOR_EACH(ENG_JSON_WRITE_FIELD, __VA_ARGS__)                                     \
    }                                                                                            \
    prefix bool FromJson(const ::eng::Json::Value& j, Type& v, ::eng::Json::Reader& r) {         \
        if (!::eng::Json::detail::BeginRecord(j, r, #Type)) return false;                         \
        bool ok = FromJson(j, static_cast<Base&>(v), r);                                         \
        ENG_JSON_FOR_EACH(ENG_JSON_READ_FIELD, __VA_ARGS__)                                      \
        return ok;                                                                               \
    }                                                                                            \
    prefix const char* EngJsonTypeName(const Type*) { return #Type; }

}  // namespace detail

// The record's name for messages ("FriendData"); "value" for types that are not records.
template <class T>
auto TypeName(int) -> decltype(EngJsonTypeName(static_cast<const T*>(nullptr))) {
    return EngJsonTypeName(static_cast<const T*>(nullptr));
}
template <class T>
const char* TypeName(long) { return "value"; }

template <class T>
Value Write(const T& obj) {
    Value j;
    detail::WriteValue(j, obj);
    return j;
}

// Fills obj from j (see the top of this file). True when everything present fit; false when
// anything was skipped (each skip logged). obj holds all that fit either way.
template <class T>
bool Populate(const Value& j, T& obj, const std::string& source = "") {
    Reader r(source.empty() ? std::string(TypeName<T>(0)) : source);
    return detail::ReadValue(j, obj, r) && r.Warnings() == 0;
}

// The same through the caller's reader (a quiet one, say).
template <class T>
bool Populate(const Value& j, T& obj, Reader& r) {
    return detail::ReadValue(j, obj, r) && r.Warnings() == 0;
}

template <class T>
std::string Dump(const T& obj, int indent = -1) {
    return DumpValue(Write(obj), indent);
}

// Parses text and populates obj. Text that is not JSON: false, obj untouched, *error says why.
// Skipped members: false, *error holds the first warning, the rest of obj loaded.
template <class T>
bool PopulateFromText(std::string_view text, T& obj, std::string* error = nullptr, const std::string& source = "") {
    Value j;
    if (!Parse(text, j, error)) return false;
    Reader r(source.empty() ? std::string(TypeName<T>(0)) : source);
    const bool ok = detail::ReadValue(j, obj, r) && r.Warnings() == 0;
    if (!ok && error) *error = r.FirstWarning();
    return ok;
}

// The parsed configuration asset "name" (Assets::LoadJson). Missing or malformed: one error line, false.
bool LoadAsset(const std::string& name, Value& out);
// Populates obj from the configuration asset "name"; missing or malformed: false, obj untouched.
template <class T>
bool PopulateFromAsset(const std::string& name, T& obj) {
    Value j;
    if (!LoadAsset(name, j)) return false;
    return Populate(j, obj, name);
}

}  // namespace eng::Json

// Declares a record's serialized fields in declaration order. Use at namespace scope, in the
// record's own namespace.
#define ENG_JSON_RECORD(Type, ...) ENG_JSON_RECORD_BODY(inline, Type, __VA_ARGS__)
// The same inside the class body, for records whose fields are private.
#define ENG_JSON_RECORD_FRIEND(Type, ...) ENG_JSON_RECORD_BODY(friend, Type, __VA_ARGS__)
// A record derived from another record: ENG_JSON_RECORD_DERIVED(Extended, Base, extraA, extraB)
#define ENG_JSON_RECORD_DERIVED(Type, Base, ...) ENG_JSON_RECORD_DERIVED_BODY(inline, Type, Base, __VA_ARGS__)

// Defines the JSON functions a header declared with ENG_JSON_DECLARE (in one source file).
#define ENG_JSON_DEFINE(Type, ...) ENG_JSON_RECORD_BODY(, Type, __VA_ARGS__)
// The same for a record that is read only into a newly made object (its members at their
// defaults): a skipped member is reported as reset to its default, which is what it then holds.
#define ENG_JSON_DEFINE_FRESH(Type, ...) \
    ENG_JSON_RECORD_BODY_READING(, ::eng::Json::Reader::FreshScope engJsonFresh(r), Type, __VA_ARGS__)
// The same for a derived record: the base's fields first.
#define ENG_JSON_DEFINE_DERIVED(Type, Base, ...) ENG_JSON_RECORD_DERIVED_BODY(, Type, Base, __VA_ARGS__)
