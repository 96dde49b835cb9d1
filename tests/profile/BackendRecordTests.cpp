// The backend's records: the answer envelope's reader, the status record and its defaults, and the
// localisation entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/GameAppState.h"
#include "backend/GamePlatformState.h"
#include "backend/ResponsePacket.h"
#include "backend/StringKeyValue.h"
#include "engine/platform/Json.h"

namespace {

// Feeds literal JSON texts to the record readers, compares the resulting fields, and dumps records
// back to text. Two kinds of bad input are kept apart: text of the wrong overall shape is refused
// and leaves the target as it was, while a single status member of the wrong type falls back to
// its default and the rest is still read. Targets are often filled with unusual values first, so
// that an unwanted write or a leftover shows. Dumps are compared as whole strings, which makes
// field order part of the check.
TEST(ResponsePacketTest, ReadsOnlyAnObjectWithABooleanSuccessAndATextValue) {
    struct Case { const char* name; std::string text; bool reads; };
    // Types are matched strictly: 1 and "true" do not pass for a boolean, nor an object or null
    // for text. Only seq may be missing or malformed. The last entry nests 5000 lists, which Parse
    // must refuse without running out of stack.
    const std::vector<Case> cases = {
        {"full", R"({"success":true,"value":"{\"a\":1}","seq":[["x","y"],[]]})", true},
        {"without seq", R"({"success":false,"value":"INVALID_SESSION"})", true},
        {"seq of the wrong shape is not read", R"({"success":true,"value":"","seq":"zz"})", true},
        {"empty", "", false},
        {"not JSON", "<html>502</html>", false},
        {"truncated", R"({"success":true,"value":"ab)", false},
        {"a list", R"([true,"x"])", false},
        {"a string", R"("success")", false},
        {"a number", "5", false},
        {"null", "null", false},
        {"no success", R"({"value":"x"})", false},
        {"no value", R"({"success":true})", false},
        {"success as text", R"({"success":"true","value":"x"})", false},
        {"success as a number", R"({"success":1,"value":"x"})", false},
        {"value as an object", R"({"success":true,"value":{"gold":5}})", false},
        {"value as null", R"({"success":true,"value":null})", false},
        {"deeply nested", std::string(5000, '[') + std::string(5000, ']'), false},
    };
    for (const Case& c : cases) {
        // Both fields start with values a failed read must leave alone, so a reader that fills in
        // success before it finds value missing is caught.
        ResponsePacket p = ResponsePacket::Create("untouched", true);
        EXPECT_EQ(ResponsePacket::Parse(c.text, p), c.reads) << c.name;
        if (!c.reads) {
            EXPECT_EQ(p.value, "untouched") << c.name;
            EXPECT_TRUE(p.success) << c.name;
        }
    }
}

TEST(ResponsePacketTest, KeepsWhatTheAnswerSays) {
    ResponsePacket p;
    ASSERT_TRUE(ResponsePacket::Parse(R"({"success":false,"value":"INVALID_AUTH","seq":[["a","b"],["c"]]})", p));
    EXPECT_FALSE(p.success);
    EXPECT_EQ(p.value, "INVALID_AUTH");
    // Rows may differ in length; each keeps just the entries it was sent.
    EXPECT_EQ(p.seq, (std::vector<std::vector<std::string>>{{"a", "b"}, {"c"}}));
    const ResponsePacket made = ResponsePacket::Create("NETWORK_ERROR", false);
    // An empty seq is written as an empty list rather than left out.
    EXPECT_EQ(eng::Json::Dump(made), R"({"success":false,"value":"NETWORK_ERROR","seq":[]})");
}

TEST(GameAppStateTest, StartsWithTheDefaultReminderAndBotSkill) {
    const GameAppState s;
    EXPECT_EQ(s.minAI, 30);
    EXPECT_EQ(s.pushTime, (std::vector<int32_t>{19, 30}));
    EXPECT_FLOAT_EQ(s.pushGapHours, 24.0f);
    EXPECT_FALSE(s.logger);
    EXPECT_FALSE(s.newGameFlag);
    // A system with no entry gives a null pointer, so callers have to check before reading its
    // fields.
    EXPECT_EQ(s.ForSystem(KSConfig::TargetOS::Android), nullptr);
}

TEST(GameAppStateTest, ReadsAStatusPayloadFreshAndRefusesOtherShapes) {
    GameAppState s;
    // Differs from the default of 30, so the check below can tell a reset from a member left as it
    // was.
    s.minAI = 99;
    ASSERT_TRUE(GameAppState::FromText(
        R"({"FireOS":{"UpdateHard":"1.0.3","UpdateSoft":"1.1","Maintenance":true},"logger":true,"pushGapHours":12.5})", s));
    EXPECT_EQ(s.minAI, 30) << "a member absent from the answer is the default, not the old value";
    EXPECT_TRUE(s.logger);
    EXPECT_FLOAT_EQ(s.pushGapHours, 12.5f);
    // Asserted, since the next lines go through the pointer.
    ASSERT_NE(s.ForSystem(KSConfig::TargetOS::FireOS), nullptr);
    EXPECT_EQ(s.ForSystem(KSConfig::TargetOS::FireOS)->UpdateHard, "1.0.3");
    EXPECT_TRUE(s.ForSystem(KSConfig::TargetOS::FireOS)->Maintenance);
    EXPECT_EQ(s.ForSystem(KSConfig::TargetOS::iOS), nullptr);

    // The list and the number are valid JSON but not objects, and are refused just like broken
    // text.
    for (const char* bad : {"", "down", R"("text")", "[1,2]", "7", "{"}) {
        GameAppState kept;
        kept.minAI = 55;
        EXPECT_FALSE(GameAppState::FromText(bad, kept)) << bad;
        EXPECT_EQ(kept.minAI, 55) << bad;
    }
    GameAppState typed;
    // The read as a whole succeeds although minAI is text, and pushTime after it is still taken.
    // The two numbers sent replace the default pair instead of being added to it.
    ASSERT_TRUE(GameAppState::FromText(R"({"minAI":"many","pushTime":[7,45]})", typed));
    EXPECT_EQ(typed.minAI, 30) << "a member of the wrong type keeps its default";
    EXPECT_EQ(typed.pushTime, (std::vector<int32_t>{7, 45}));
}

TEST(GameAppStateTest, WritesItsFieldsInOrder) {
    GameAppState s;
    // Only this system is set, so the other two must be written as null, not dropped.
    s.iOS = GamePlatformState{"2.0", "2.1", false};
    EXPECT_EQ(eng::Json::Dump(s),
              R"({"Android":null,"FireOS":null,"iOS":{"UpdateHard":"2.0","UpdateSoft":"2.1","Maintenance":false},)"
              R"("logger":false,"minAI":30,"pushTime":[19,30],"pushGapHours":24.0,"newGameFlag":false})");
    StringKeyValue kv{"PLAY", "Play"};
    EXPECT_EQ(eng::Json::Dump(kv), R"({"key":"PLAY","value":"Play"})");
    // Starts empty, so both values checked below can only come from the text.
    StringKeyValue back;
    ASSERT_TRUE(eng::Json::PopulateFromText(R"({"key":"QUIT","value":"Quit"})", back));
    EXPECT_EQ(back.key, "QUIT");
    EXPECT_EQ(back.value, "Quit");
}

}  // namespace
