// The platform's notifier: a notice goes out only on a registered channel, registering a channel
// again replaces it, and a headless run gets the recording notifier (it never reaches the desktop).
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/NullNotifier.h"
#include "engine/platform/Os.h"

namespace {

TEST(NotifierTest, NoticesGoOutOnlyOnRegisteredChannels) {
    eng::NullNotifier n;
    eng::Notifier::Notice notice;
    notice.channelId = "daily";
    notice.title = "Ludo Time!";
    EXPECT_FALSE(n.Show(notice));
    EXPECT_TRUE(n.shown.empty());

    n.RegisterChannel({"daily", "Daily", "first", eng::Notifier::Importance::Default});
    n.RegisterChannel({"weekend", "Weekend", "", eng::Notifier::Importance::Low});
    n.RegisterChannel({"daily", "Daily reminder", "second", eng::Notifier::Importance::High});
    ASSERT_EQ(n.Channels().size(), 2u);
    EXPECT_EQ(n.Channels()[0].name, "Daily reminder");
    EXPECT_EQ(n.Channels()[0].description, "second");
    EXPECT_EQ(n.Channels()[0].importance, eng::Notifier::Importance::High);

    EXPECT_TRUE(n.Show(notice));
    ASSERT_EQ(n.shown.size(), 1u);
    EXPECT_EQ(n.shown[0].title, "Ludo Time!");
}

TEST(NotifierTest, HeadlessRunsGetTheRecordingNotifier) {
    const bool was = eng::Os::Headless();
    eng::Os::SetNotifier(nullptr);
    eng::Os::SetHeadless(true);
    EXPECT_NE(dynamic_cast<eng::NullNotifier*>(&eng::Os::Notifications()), nullptr);
    eng::Os::SetNotifier(nullptr);
    eng::Os::SetHeadless(was);
}

}  // namespace
