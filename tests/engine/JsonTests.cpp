// Record serialization: declaration order, populating in place, wrong types, enums, round trips.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Json.h"

namespace jt {

// The numbers leave gaps, so a mix-up of value and position would show: C is 7, not 2.
enum class Kind : int32_t { A = 0, B = 5, C = 7 };
// The names serve reading only. Writing uses the number, so C goes out as 7, while both 7 and "C"
// are accepted on the way in.
ENG_JSON_ENUM(Kind, {Kind::A, "A"}, {Kind::B, "B"}, {Kind::C, "C"})

struct Inner {
    // The defaults are neither zero nor empty, so a test can tell a field that kept its default
    // from one that was wiped.
    int n = 1;
    std::string label = "inner";
};
ENG_JSON_RECORD(Inner, n, label)

struct Record {
    // Deliberately out of alphabetical order: zeta before alpha exposes any output that sorts its
    // keys.
    int zeta = 1;
    std::string alpha = "a";
    float mid = 0.35f;
    double d = 2.5;
    bool flag = true;
    int64_t big = 1;
    // The narrow unsigned type makes range checks visible: -1 is a valid JSON integer but does not
    // fit here.
    uint8_t small = 3;
    Kind kind = Kind::A;
    std::vector<int> xs;
    std::vector<Inner> inners;
    std::map<std::string, int> named;
    std::map<int, Inner> byId;
    std::optional<std::string> maybe;
    // The length is fixed, so a JSON array that is shorter or longer counts as a mismatch, unlike
    // with the vectors, which take the array's length.
    std::array<bool, 3> bits{false, true, false};
    // A case of its own among vectors: std::vector<bool> hands out proxy objects instead of real
    // bool references.
    std::vector<bool> flags;
    eng::Color color;
    Inner inner;
    int notSerialized = 9;  // left out of the list on purpose
};
// The order of this list is the order of the written keys, so a field added here must also go into
// the expected keys of WritesFieldsInDeclarationOrder.
ENG_JSON_RECORD(Record, zeta, alpha, mid, d, flag, big, small, kind, xs, inners, named, byId, maybe, bits, flags,
                color, inner)

struct Extended : Inner {
    int extra = 0;
};
ENG_JSON_RECORD_DERIVED(Extended, Inner, extra)

class Secret {
public:
    int Value() const { return value; }
    // Gives the serializer access to the private field. Value() only reads it, so a test can
    // change it through JSON alone.
    ENG_JSON_RECORD_FRIEND(Secret, value)
private:
    int value = 4;
};

// Read only into newly made objects (as the stored profile is).
struct Fresh {
    int n = 4;
    Inner inner;
};
// Changes the wording of the warnings: skipped members are said to be reset to their defaults.
// That covers the nested Inner too, although Inner is an ordinary record by itself.
ENG_JSON_DEFINE_FRESH(Fresh, n, inner)

}  // namespace jt

using namespace eng;

namespace {

class JsonTest : public ::testing::Test {
protected:
    // The warnings are part of what is tested, so the log is captured for the whole test.
    void SetUp() override { Log::StartCapture(); }
    // The captured lines are shared state. Clearing them keeps one test's warnings out of the next
    // one's count.
    void TearDown() override { Log::StopCapture(); Log::ClearCapture(); }
    static int Warnings() {
        int n = 0;
        // Counts warnings and anything more severe, so a check for zero also rules out errors.
        for (const auto& e : Log::Captured()) n += e.level >= Log::Level::Warning;
        return n;
    }
};

// The values differ from the defaults that Record declares, so a field lost on the way shows up as
// a changed value.
jt::Record Filled() {
    jt::Record r;
    r.zeta = -7;
    // Holds a non-ASCII letter and quotes, so both UTF-8 and escaping are exercised.
    r.alpha = "Zoë \"quoted\"";
    r.mid = 0.1f;
    r.d = 1e-9;
    r.flag = false;
    // This is 2 to the power of 53 plus 1, the first whole number a double cannot hold. Passing it
    // through a double would turn the final 3 into a 2.
    r.big = 9007199254740993LL;
    // Above 127, so treating the byte as signed would spoil it.
    r.small = 250;
    r.kind = jt::Kind::C;
    r.xs = {3, 1, 2};
    r.inners = {{2, "two"}, {3, "three"}};
    r.named = {{"b", 2}, {"a", 1}};
    // A negative key checks that the sign survives the trip through a JSON key, which is text.
    r.byId = {{10, {10, "ten"}}, {-2, {-2, "minus"}}};
    r.maybe = "here";
    r.bits = {true, true, false};
    r.flags = {true, false, true};
    r.color = Color(0.25f, 0.5f, 0.75f, 1);
    r.inner = {42, "deep"};
    return r;
}

TEST_F(JsonTest, WritesFieldsInDeclarationOrder) {
    const Json::Value j = Json::Write(jt::Record{});
    std::vector<std::string> keys;
    // Relies on the JSON value keeping its keys in insertion order instead of sorting them.
    for (const auto& item : j.items()) keys.push_back(item.key());
    const std::vector<std::string> expected{"zeta", "alpha", "mid", "d", "flag", "big", "small", "kind", "xs",
                                            "inners", "named", "byId", "maybe", "bits", "flags", "color", "inner"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(Json::Dump(jt::Inner{}), R"({"n":1,"label":"inner"})");
    EXPECT_EQ(Json::Dump(Color(1, 0.5f, 0.25f, 1)), R"({"r":1.0,"g":0.5,"b":0.25,"a":1.0})");
    // Floats take their shortest text, enums their numbers, empty optionals null, int keys decimal text.
    jt::Record r = Filled();
    const Json::Value f = Json::Write(r);
    // Widened to a double, 0.1f would print as 0.10000000149011612. The short form still reads
    // back as the same float.
    EXPECT_EQ(Json::DumpValue(f["mid"]), "0.1");
    EXPECT_EQ(f["kind"], 7);
    EXPECT_EQ(Json::DumpValue(f["byId"]), R"({"-2":{"n":-2,"label":"minus"},"10":{"n":10,"label":"ten"}})");
    EXPECT_TRUE(Json::Write(jt::Record{})["maybe"].is_null());
    EXPECT_EQ(Json::Dump(jt::Secret{}), R"({"value":4})");
}

TEST_F(JsonTest, RoundTripKeepsEveryValue) {
    const jt::Record in = Filled();
    // Indented output, so the reader also has to cope with line breaks and spaces.
    const std::string text = Json::Dump(in, 2);
    jt::Record out;
    std::string error;
    ASSERT_TRUE(Json::PopulateFromText(text, out, &error)) << error;
    // One comparison covers each serialized field at once. The checks after it look at the values
    // themselves, in case writing hides a difference.
    EXPECT_EQ(Json::Dump(out), Json::Dump(in));
    EXPECT_EQ(out.alpha, in.alpha);
    EXPECT_EQ(out.mid, in.mid);  // exactly the same float
    EXPECT_EQ(out.d, in.d);
    EXPECT_EQ(out.big, in.big);
    EXPECT_EQ(out.byId.at(-2).label, "minus");
    EXPECT_EQ(out.flags, in.flags);
    EXPECT_EQ(out.bits, in.bits);
    EXPECT_EQ(out.color, in.color);
    EXPECT_EQ(out.notSerialized, 9);
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(JsonTest, PopulateKeepsAbsentMembersAndFillsNestedOnesInPlace) {
    // Starts from a filled record, because only then can a member that was kept be told from one
    // that was reset.
    jt::Record r = Filled();
    const auto j = Json::Value::parse(R"({
        "zeta": 5,
        "inner": {"n": 6},
        "inners": [{"label": "first"}, {"n": 30}, {"n": 4}],
        "byId": {"10": {"n": 11}, "7": {"label": "new"}},
        "named": {"c": 3},
        "color": {"a": 0.5},
        "alpha": null,
        "maybe": null
    })");
    // Neither a missing member nor a null one is an error, so the result is true and no warning is
    // logged.
    EXPECT_TRUE(Json::Populate(j, r));
    EXPECT_EQ(r.zeta, 5);
    EXPECT_EQ(r.alpha, "Zoë \"quoted\"");  // null reads as absent
    EXPECT_EQ(r.kind, jt::Kind::C);         // absent
    EXPECT_EQ(r.inner.n, 6);
    EXPECT_EQ(r.inner.label, "deep");       // nested record filled in place
    ASSERT_EQ(r.inners.size(), 3u);         // the array decides the length
    // The first element came in as {2, "two"} and the JSON gives only a label, so n stays 2.
    EXPECT_EQ(r.inners[0].n, 2);
    EXPECT_EQ(r.inners[0].label, "first");
    EXPECT_EQ(r.inners[1].n, 30);
    EXPECT_EQ(r.inners[1].label, "three");  // existing element kept its other fields
    EXPECT_EQ(r.inners[2].label, "inner");  // new element starts from its defaults
    ASSERT_EQ(r.byId.size(), 2u);           // the object decides the keys
    EXPECT_EQ(r.byId.at(10).n, 11);
    EXPECT_EQ(r.byId.at(10).label, "ten");
    EXPECT_EQ(r.byId.at(7).label, "new");
    // Key 7 is new, so its entry starts as a default Inner with n = 1. The old key -2 is absent
    // from the JSON and is gone.
    EXPECT_EQ(r.byId.at(7).n, 1);
    // The earlier entries a and b are dropped for the same reason.
    EXPECT_EQ(r.named, (std::map<std::string, int>{{"c", 3}}));
    // Colours are filled member by member like other records: only the alpha changes.
    EXPECT_EQ(r.color, Color(0.25f, 0.5f, 0.75f, 0.5f));
    EXPECT_FALSE(r.maybe.has_value());      // an optional takes null as empty
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(JsonTest, WrongTypeKeepsTheValueAndNamesTheMember) {
    const struct Case {
        const char* json;
        const char* member;    // as the warning names it
        const char* expected;  // type named in the warning
    } cases[] = {
        {R"({"zeta": "five"})", "'zeta'", "int"},
        {R"({"zeta": 2.5})", "'zeta'", "int"},
        {R"({"zeta": 1e12})", "'zeta'", "int"},
        {R"({"zeta": 3000000000})", "'zeta'", "out of range for int"},
        {R"({"small": -1})", "'small'", "out of range for int"},
        {R"({"mid": 1e300})", "'mid'", "out of range for float"},
        {R"({"mid": "x"})", "'mid'", "float"},
        {R"({"alpha": 3})", "'alpha'", "string"},
        {R"({"flag": 1})", "'flag'", "bool"},
        {R"({"xs": {"a": 1}})", "'xs'", "array"},
        {R"({"xs": [1, "two", 3]})", "'xs[1]'", "int"},
        {R"({"inners": [{}, {"n": true}]})", "'inners[1].n'", "int"},
        {R"({"inner": [1]})", "'inner'", "object (Inner)"},
        {R"({"byId": {"x": {}}})", "'byId[\"x\"]'", "key is not a number"},
        {R"({"named": {"a": "b"}})", "'named[\"a\"]'", "int"},
        {R"({"bits": [true]})", "'bits'", "3 are expected"},
        {R"({"kind": "Z"})", "'kind'", "unknown enum name"},
        {R"({"kind": [0]})", "'kind'", "enum number or name"},
        {R"({"maybe": 5})", "'maybe'", "string"},
    };
    for (const auto& c : cases) {
        Log::ClearCapture();
        jt::Record r;
        r.xs = {9};
        // Puts a valid member right after the opening brace, so {"zeta": "five"} becomes {"d":
        // 8.5, "zeta": "five"}. It shows that one bad member does not stop the others from
        // loading.
        const auto j = Json::Value::parse(std::string(c.json).insert(1, R"("d": 8.5, )"));
        // False means that something was skipped, not that nothing was read.
        EXPECT_FALSE(Json::Populate(j, r)) << c.json;
        EXPECT_EQ(r.d, 8.5) << c.json;  // the rest still loads
        // The same checks run for all rows: whichever member a row spoils, it must still have its
        // default, and the others are not in the JSON.
        EXPECT_EQ(r.zeta, 1) << c.json;
        EXPECT_EQ(r.alpha, "a") << c.json;
        EXPECT_FLOAT_EQ(r.mid, 0.35f) << c.json;
        EXPECT_EQ(r.kind, jt::Kind::A) << c.json;
        EXPECT_TRUE(r.flag) << c.json;
        EXPECT_EQ(r.small, 3) << c.json;
        EXPECT_FALSE(r.maybe.has_value()) << c.json;
        // One bad member gives exactly one warning. The assertion is fatal because back() below
        // needs a captured line.
        ASSERT_EQ(Warnings(), 1) << c.json;
        const std::string& line = Log::Captured().back().text;
        // The warning gives the full path down to the spot, such as 'inners[1].n' for field n of
        // the second element.
        EXPECT_NE(line.find(std::string("member ") + c.member), std::string::npos) << line;
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
        EXPECT_NE(line.find("Record"), std::string::npos) << line;
    }
}

TEST_F(JsonTest, EachWarningSaysWhatTheMemberHoldsAfterwards) {
    const struct Case {
        const char* json;
        const char* outcome;  // how the warning ends
        // Checks that the record really ended up as the warning says.
        std::function<void(const jt::Record&)> check;
    } cases[] = {
        {R"({"zeta": "five"})", "; keeping its value", [](const jt::Record& r) { EXPECT_EQ(r.zeta, 7); }},
        {R"({"inner": {"n": []}})", "; keeping its value", [](const jt::Record& r) { EXPECT_EQ(r.inner.n, 6); }},
        {R"({"byId": {"x": {"n": 2}, "3": {"n": 3}}})", "key is not a number; leaving the entry out",
         [](const jt::Record& r) { EXPECT_EQ(r.byId.size(), 1u); EXPECT_EQ(r.byId.at(3).n, 3); }},
        {R"({"bits": [true]})", "reading the first 1, the others keeping their values",
         [](const jt::Record& r) { EXPECT_EQ(r.bits, (std::array<bool, 3>{true, true, true})); }},
        {R"({"bits": [false, false, false, true]})", "reading the first 3 and ignoring the rest",
         [](const jt::Record& r) { EXPECT_EQ(r.bits, (std::array<bool, 3>{false, false, false})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Log::ClearCapture();
        jt::Record r;
        // Set away from the default of 1, so that keeping the value (7) cannot be mistaken for
        // resetting it.
        r.zeta = 7;
        r.inner.n = 6;
        r.byId[5].n = 5;  // not in the JSON: a map takes the JSON's keys
        // With all three set, the one-element array leaves them all true, while the four-element
        // one turns them all false from its first three values.
        r.bits = {true, true, true};
        EXPECT_FALSE(Json::Populate(Json::Value::parse(c.json), r));
        ASSERT_EQ(Warnings(), 1);
        const std::string& line = Log::Captured().back().text;
        // Guards the subtraction below: the sizes are unsigned, so a line shorter than the outcome
        // would wrap around to a huge offset.
        ASSERT_GE(line.size(), std::string(c.outcome).size());
        // Only the end of the line is compared, since the outcome comes last, after the member and
        // the reason.
        EXPECT_EQ(line.substr(line.size() - std::string(c.outcome).size()), c.outcome) << line;
        c.check(r);
    }
}

TEST_F(JsonTest, ARecordReadFreshSaysItsSkippedMembersTakeTheirDefaults) {
    const struct { const char* json; const char* member; } cases[] = {
        {R"({"n": "x"})", "'n'"},
        {R"({"inner": {"n": "x"}})", "'inner.n'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Log::ClearCapture();
        jt::Fresh f;
        EXPECT_FALSE(Json::Populate(Json::Value::parse(c.json), f));
        // A new object already holds its defaults, so the values cannot tell resetting from
        // keeping. Only the wording checked below can.
        EXPECT_EQ(f.n, 4);
        EXPECT_EQ(f.inner.n, 1);
        ASSERT_EQ(Warnings(), 1);
        const std::string& line = Log::Captured().back().text;
        EXPECT_NE(line.find(std::string("member ") + c.member + " expected int, got string; resetting it to its default"),
                  std::string::npos) << line;
    }
    // Records read in place afterwards say again that they keep their values.
    Log::ClearCapture();
    jt::Record r;
    EXPECT_FALSE(Json::Populate(Json::Value::parse(R"({"zeta": "five"})"), r));
    ASSERT_EQ(Warnings(), 1);
    EXPECT_NE(Log::Captured().back().text.find("keeping its value"), std::string::npos);
}

TEST_F(JsonTest, EnumsReadByNumberOrName) {
    const struct { const char* json; jt::Kind kind; } cases[] = {
        {R"({"kind": 5})", jt::Kind::B},
        {R"({"kind": "C"})", jt::Kind::C},
        {R"({"kind": 7.0})", jt::Kind::C},
        {R"({"kind": 42})", static_cast<jt::Kind>(42)},  // numbers outside the names are kept as they are
    };
    for (const auto& c : cases) {
        // Each case starts at Kind::A, which no row expects, so the value has to come from the
        // JSON.
        jt::Record r;
        // A whole number written as 7.0 is accepted as well as 7.
        EXPECT_TRUE(Json::Populate(Json::Value::parse(c.json), r)) << c.json;
        EXPECT_EQ(r.kind, c.kind) << c.json;
    }
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(JsonTest, TextThatIsNotJsonFailsWithoutThrowing) {
    // Covers no text at all, input that is cut off, a missing value, plain words and extra text
    // after a complete object.
    const char* texts[] = {"", "{", "{\"zeta\": }", "not json", "[1, 2", "{\"a\":1} trailing"};
    for (const char* t : texts) {
        jt::Record r;
        r.zeta = 77;
        std::string error;
        EXPECT_FALSE(Json::PopulateFromText(t, r, &error)) << t;
        EXPECT_FALSE(error.empty()) << t;
        // Text that fails to parse leaves the record exactly as it was.
        EXPECT_EQ(r.zeta, 77) << t;
    }
    jt::Record r;
    std::string error;
    EXPECT_FALSE(Json::PopulateFromText("[1]", r, &error));  // JSON, but not a record
    EXPECT_NE(error.find("expected object (Record)"), std::string::npos) << error;
    // Invalid UTF-8 in a string is replaced when dumped, never thrown.
    r.alpha = std::string("bad \xff\xfe bytes");
    // The check sits inside the block so that both the dump and its result are covered. The
    // readable part of the string must survive the replacement.
    EXPECT_NO_THROW({ std::string s = Json::Dump(r); EXPECT_NE(s.find("bad"), std::string::npos); });
}

TEST_F(JsonTest, AMissingOrMalformedAssetFileIsNamedInOneErrorLine) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's directories.
    const fs::path dir = fs::temp_directory_path() / ("ludo-json-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Data");
    {
        // The stream is a temporary that is destroyed at the end of the statement, so the file is
        // flushed and closed before anything loads it.
        std::ofstream(dir / "Data" / "Broken.json") << "{\"lifeMax\": 5,";
        std::ofstream(dir / "Data" / "Good.json") << "{\"lifeMax\": 5}";
    }
    // The asset root is shared by the whole process, so the old one is kept to be put back at the
    // end.
    const std::string before = Assets::Root();
    Assets::SetRoot(dir.string());
    struct Case { const char* name; bool loads; const char* named; };
    // The names are passed without an extension. The broken file must still be reported with its
    // .json ending.
    for (const Case& c : {Case{"Data/Good", true, ""}, Case{"Data/Broken", false, "Data/Broken.json"}, Case{"Data/Missing", false, "Data/Missing"}}) {
        SCOPED_TRACE(c.name);
        Log::ClearCapture();
        EXPECT_EQ(Assets::LoadJson(c.name).has_value(), c.loads);
        int errors = 0, naming = 0;
        for (const auto& e : Log::Captured())
            if (e.level == Log::Level::Error) {
                ++errors;
                naming += e.text.find(c.named) != std::string::npos;
            }
        EXPECT_EQ(errors, c.loads ? 0 : 1);
        // Equal counts mean that the error line names the file. For the file that loads, both are
        // 0.
        EXPECT_EQ(naming, errors);
    }
    // Put back before the directory is removed, so the root does not point at a deleted place.
    Assets::SetRoot(before);
    fs::remove_all(dir);
}

TEST_F(JsonTest, PrivateFieldsAndDerivedRecords) {
    jt::Secret s;
    EXPECT_TRUE(Json::PopulateFromText(R"({"value": 12})", s));
    EXPECT_EQ(s.Value(), 12);

    jt::Extended e;
    e.extra = 3;
    EXPECT_EQ(Json::Dump(e), R"({"n":1,"label":"inner","extra":3})");  // base fields first
    // The derived field comes before the base one here, the reverse of the written order: reading
    // goes by name, not by position.
    EXPECT_TRUE(Json::PopulateFromText(R"({"extra": 4, "n": 2})", e));
    EXPECT_EQ(e.n, 2);
    // The JSON has no label, so the base field keeps its value in a derived record too.
    EXPECT_EQ(e.label, "inner");
    EXPECT_EQ(e.extra, 4);
}

}  // namespace
