// The daily reminder on the platform's notifier: its channels, a first fire time already past
// moving to its next occurrence, the one reminder kept across launches, and a due reminder shown
// once while the game runs, however many occurrences were missed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/TestDriver.h"
#include "engine/platform/NullNotifier.h"
#include "engine/platform/Os.h"
#include "engine/platform/Prefs.h"
#include "services/LocalPushNotification.h"

namespace {

using eng::DateTime;
using eng::TimeSpan;

TimeSpan Hours(double h) { return TimeSpan::FromSeconds(h * 3600.0); }

class ReminderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char tmpl[] = "/tmp/ludo-reminder-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        Launch();
    }
    void TearDown() override {
        // The driver works on the folder, so it goes before the folder is removed.
        driver.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A launch of the game on the same data folder, with a recording notifier; the service is
    // created and started (its channels registered) by the first frame.
    void Launch() { Launch(start); }
    // The old driver is destroyed before a new one opens the same folder, as between two real
    // launches. The notifier is installed before the first frame because the service registers its
    // channels on it then. Os owns the notifier and the raw pointer only observes it; each launch
    // replaces it, so channels, shown notices and cancelCount start afresh and must be read
    // through the new pointer.
    void Launch(DateTime now) {
        driver.reset();
        eng::TestDriverOptions o;
        o.dataDir = dir;
        o.now = now;
        driver = std::make_unique<eng::TestDriver>(o);
        auto n = std::make_unique<eng::NullNotifier>();
        notifier = n.get();
        eng::Os::SetNotifier(std::move(n));
        push = LocalPushNotification::Instance();
        driver->Frame();
    }

    const DateTime start = DateTime::FromParts(2026, 1, 5, 10, 0, 0);  // Monday 10:00
    std::string dir;
    std::unique_ptr<eng::TestDriver> driver;
    eng::NullNotifier* notifier = nullptr;
    LocalPushNotification* push = nullptr;
};

// The order matters to the test: daily, Saturday, Sunday, as the first frame registered them.
TEST_F(ReminderTest, ChannelsAreRegisteredInOrderWhenTheServiceStarts) {
    const auto& channels = notifier->Channels();
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[0].id, push->dailyRem.id);
    EXPECT_EQ(channels[1].id, push->satRem.id);
    EXPECT_EQ(channels[2].id, push->sunRem.id);
    EXPECT_EQ(channels[0].name, push->dailyRem.name);
    EXPECT_EQ(channels[0].description, push->dailyRem.desc);
    EXPECT_EQ(channels[0].importance, eng::Notifier::Importance::Default);
    // Registering again (a second start) keeps one entry per channel.
    push->Init_Notification();
    EXPECT_EQ(notifier->Channels().size(), 3u);
}

// With the clock at Monday 5 January 10:00, a past time moves on in whole gaps until it lies after
// now. From 1 January 9:00 with a 48 h gap the steps are the 3rd, the 5th at 9:00, still an hour
// past, and then the 7th at 9:00. A time equal to now counts as past. A gap of 0 has no next
// occurrence, so the time stays as given.
TEST_F(ReminderTest, FirstFireTimeAlreadyPastMovesToItsNextOccurrence) {
    struct Case {
        const char* what;
        DateTime time;
        double gapHours;
        DateTime expected;
    } cases[] = {
        {"later today stays", DateTime::FromParts(2026, 1, 5, 19, 30), 24, DateTime::FromParts(2026, 1, 5, 19, 30)},
        {"earlier today: tomorrow", DateTime::FromParts(2026, 1, 5, 8, 0), 24, DateTime::FromParts(2026, 1, 6, 8, 0)},
        {"exactly now: one gap on", start, 24, DateTime::FromParts(2026, 1, 6, 10, 0)},
        {"days ago, 48 h gap", DateTime::FromParts(2026, 1, 1, 9, 0), 48, DateTime::FromParts(2026, 1, 5, 9, 0) + Hours(48)},
        {"an hour ago, 6 h gap", DateTime::FromParts(2026, 1, 5, 9, 0), 6, DateTime::FromParts(2026, 1, 5, 15, 0)},
        {"once, past: kept (shown at once)", DateTime::FromParts(2026, 1, 5, 9, 0), 0, DateTime::FromParts(2026, 1, 5, 9, 0)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(push->Set("Ludo Time!", "How about a round of Ludo?!", c.time, push->dailyRem, Hours(c.gapHours)))
            << c.what;
        ASSERT_NE(push->Scheduled(), nullptr) << c.what;
        EXPECT_EQ(push->Scheduled()->fireTime.ToIso(), c.expected.ToIso()) << c.what;
        EXPECT_EQ(push->Scheduled()->repeatGap.ms, Hours(c.gapHours).ms) << c.what;
    }
}

// Relaunching at the same start time keeps 19:30 ahead, so the stored reminder must come back
// unchanged in text, channel, time and gap. The cancel has to reach the stored copy too, or the
// last launch would bring the reminder back.
TEST_F(ReminderTest, OneReminderIsKeptAcrossLaunches) {
    ASSERT_TRUE(push->Set("Ludooo Time!!", "Ek round Ludo ho jaye?", DateTime::FromParts(2026, 1, 5, 20, 15),
                          push->dailyRem, Hours(48)));
    // A second set-up replaces the first: one reminder only.
    ASSERT_TRUE(push->Set("Ludo Time!", "How about a round of Ludo?!", DateTime::FromParts(2026, 1, 5, 19, 30),
                          push->dailyRem, Hours(24)));
    Launch();
    ASSERT_NE(push->Scheduled(), nullptr);
    EXPECT_EQ(push->Scheduled()->title, "Ludo Time!");
    EXPECT_EQ(push->Scheduled()->body, "How about a round of Ludo?!");
    EXPECT_EQ(push->Scheduled()->channelId, push->dailyRem.id);
    EXPECT_EQ(push->Scheduled()->fireTime.ToIso(), DateTime::FromParts(2026, 1, 5, 19, 30).ToIso());
    EXPECT_EQ(push->Scheduled()->repeatGap.ms, Hours(24).ms);

    push->CancelAllNotification();
    EXPECT_EQ(push->Scheduled(), nullptr);
    // Counts on the notifier of the second launch only; the two set-ups above went to the one
    // before it.
    EXPECT_EQ(notifier->cancelCount, 1);
    Launch();
    EXPECT_EQ(push->Scheduled(), nullptr);
}

// The reminder is due at 10:01:00. Thirty seconds in nothing shows; 31 more pass the minute and
// show it, and the fire time moves to the same time on the next day.
TEST_F(ReminderTest, DueReminderIsShownOnceWhileTheGameRunsAndMovesOn) {
    const DateTime first = start + TimeSpan::FromSeconds(60);
    ASSERT_TRUE(push->Set("Ludo ka Badla!", "Aaj dekhte hain Ludo mein kaun jeetega! :D", first, push->dailyRem, Hours(24)));
    driver->Step(30);
    EXPECT_TRUE(notifier->shown.empty());
    driver->Step(31);
    ASSERT_EQ(notifier->shown.size(), 1u);
    EXPECT_EQ(notifier->shown[0].title, "Ludo ka Badla!");
    EXPECT_EQ(notifier->shown[0].body, "Aaj dekhte hain Ludo mein kaun jeetega! :D");
    EXPECT_EQ(notifier->shown[0].channelId, push->dailyRem.id);
    EXPECT_EQ(notifier->shown[0].largeIcon, "andPushIcon_big01");
    EXPECT_EQ(notifier->shown[0].color, 0x0000FFFFu);
    // More frames after the notice must not repeat it.
    driver->Step(5);
    EXPECT_EQ(notifier->shown.size(), 1u);
    EXPECT_EQ(push->Scheduled()->fireTime.ToIso(), (first + Hours(24)).ToIso());

    // Four days away: one notice, not four, and the next occurrence lies ahead.
    driver->SetNow(first + Hours(24 * 4 + 1));
    // The clock now stands an hour past the fourth daily repeat. Repeats one to four have all been
    // missed, yet this frame adds a single notice, making two in all, and the next fire time is
    // the fifth repeat.
    driver->Frame();
    EXPECT_EQ(notifier->shown.size(), 2u);
    EXPECT_EQ(push->Scheduled()->fireTime.ToIso(), (first + Hours(24 * 5)).ToIso());

    // The move on is kept: a launch after it does not show the same occurrence again.
    Launch(first + Hours(24 * 4 + 2));
    // The launch has already run one frame on a new, empty notifier; this second one makes sure
    // that nothing shows late either.
    driver->Frame();
    EXPECT_TRUE(notifier->shown.empty());
    EXPECT_EQ(push->Scheduled()->fireTime.ToIso(), (first + Hours(24 * 5)).ToIso());
}

// The empty gap means no repeat: once shown there is no next occurrence, so the reminder is
// dropped instead of moved on.
TEST_F(ReminderTest, OnceOnlyReminderIsShownAndForgotten) {
    ASSERT_TRUE(push->Set("Ludo Time!", "How about a round of Ludo?!", start + TimeSpan::FromSeconds(1), push->dailyRem, {}));
    driver->Step(2);
    EXPECT_EQ(notifier->shown.size(), 1u);
    EXPECT_EQ(push->Scheduled(), nullptr);
}

// Set refuses a channel the service never registered and leaves nothing scheduled, though the time
// itself is an hour ahead.
TEST_F(ReminderTest, UnregisteredChannelSchedulesNothing) {
    PushChannel unknown{"nobody", "Nobody", "not registered"};
    EXPECT_FALSE(push->Set("Ludo Time!", "How about a round of Ludo?!", start + Hours(1), unknown, Hours(24)));
    EXPECT_EQ(push->Scheduled(), nullptr);
}

// The texts go wrong at different depths: no JSON at all, JSON that is not an object, a time that
// does not parse, and fields of the wrong type. Each is written before a launch so that a newly
// started service meets it; the extra second then shows that no notice comes of it.
TEST_F(ReminderTest, DamagedReminderFileIsIgnored) {
    for (const char* text : {"not json", "[1,2]", "{\"fireTime\":\"soon\"}", "{\"scheduled\":7,\"fireTime\":true}"}) {
        ASSERT_TRUE(eng::Prefs::WriteFileBeside(LocalPushNotification::kReminderFile, text));
        Launch();
        EXPECT_EQ(push->Scheduled(), nullptr) << text;
        driver->Step(1);
        EXPECT_TRUE(notifier->shown.empty()) << text;
    }
}

}  // namespace
