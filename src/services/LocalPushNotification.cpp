/*
 * Keeps one reminder in memory and in a file, and shows it when the clock reaches its fire time.
 * Awake loads the kept reminder, Start registers the channels, and Update polls ShowIfDue. Set,
 * CancelAllNotification and ShowIfDue each change the reminder and then save it, so the file
 * follows memory. hasReminder decides whether the fields of reminder mean anything.
 */
#include "services/LocalPushNotification.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "backend/KSConfig.h"
#include "engine/app/FramePacing.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/platform/Json.h"
#include "engine/platform/Notifier.h"
#include "engine/platform/Os.h"
#include "engine/platform/Prefs.h"

namespace {

// Packs the colour as RGBA with red in the top byte. Components are clamped to 0..1 before
// scaling, so none spills into its neighbour; the default {0, 0, 1, 1} gives 0x0000FFFF.
uint32_t PackColor(const eng::Color& c) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

// Members of the kept file, read without throwing: a member of another type reads as the default.
std::string Str(const eng::Json::Value& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
bool Bool(const eng::Json::Value& j, const char* key, bool defaultValue) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : defaultValue;
}
int64_t Int(const eng::Json::Value& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

}  // namespace

LocalPushNotification* LocalPushNotification::Instance() {
    return eng::Singleton<LocalPushNotification>::Instance();
}

void LocalPushNotification::Awake() {
    // The loop sleeps until the reminder is due (at most a minute at a time, so a clock changed
    // underneath or a machine woken from sleep is noticed).
    eng::FramePacing::SetPolicy(kTypeName, [](const eng::Behaviour& b) {
        // Without a reminder the time is infinite and the minimum is 60; a due reminder gives 0,
        // so the loop does not wait.
        return std::min(60.0, static_cast<const LocalPushNotification&>(b).SecondsUntilDue());
    });
    Load();
}

void LocalPushNotification::Start() { Init_Notification(); }

void LocalPushNotification::Update() { ShowIfDue(); }

// Set asks the notifier for the channel and refuses an unknown one, so these registrations have to
// come before it.
void LocalPushNotification::Init_Notification() {
    eng::Notifier& n = eng::Os::Notifications();
    for (const PushChannel* c : {&dailyRem, &satRem, &sunRem})
        n.RegisterChannel({c->id, c->name, c->desc, eng::Notifier::Importance::Default});
}

bool LocalPushNotification::Set(const std::string& title, const std::string& body, eng::DateTime time,
                                const PushChannel& channel, eng::TimeSpan repeatGap) {
    if (!eng::Os::Notifications().HasChannel(channel.id)) {
        LOG_WARN("LocalPushNotification: channel '" << channel.id << "' is not registered; nothing scheduled");
        return false;
    }
    // A negative gap counts as zero, a reminder shown once; the divisions by the gap here and in
    // ShowIfDue run only for a positive one.
    if (repeatGap.ms < 0) repeatGap.ms = 0;
    const eng::DateTime now = eng::Clock::Now();
    if (repeatGap.ms > 0 && time <= now) {
        const int64_t behind = (now - time).ms;
        // With a 24 h gap and a time 25 h ago, 25 / 24 + 1 = 2 gaps are added, which lands 23 h
        // ahead. The + 1 also moves a time equal to now on by one gap. A past time without a gap
        // is left alone and falls due at the next Update.
        time = time + eng::TimeSpan{(behind / repeatGap.ms + 1) * repeatGap.ms};
    }
    reminder.channelId = channel.id;
    reminder.title = title;
    reminder.body = body;
    reminder.fireTime = time;
    reminder.repeatGap = repeatGap;
    // Production builds keep the notice out of a game in the foreground; the desktop has no such
    // distinction and shows it (see the notifier).
    reminder.showInForeground = !KSConfig::hasProductionEnvFlag();
    hasReminder = true;
    Save();
    LOG_DEBUG("LocalPushNotification: reminder at " << time.ToString() << " every " << repeatGap.TotalHours() << " h");
    return true;
}

void LocalPushNotification::CancelAllNotification() {
    eng::Os::Notifications().CancelAllShown();
    hasReminder = false;
    reminder = Reminder{};
    // The file is rewritten with "scheduled" false, which Load accepts as no reminder without a
    // warning.
    Save();
}

double LocalPushNotification::SecondsUntilDue() const {
    if (!hasReminder) return std::numeric_limits<double>::infinity();
    return std::max(0.0, (reminder.fireTime - eng::Clock::Now()).TotalSeconds());
}

bool LocalPushNotification::ShowIfDue() {
    if (!hasReminder) return false;
    const eng::DateTime now = eng::Clock::Now();
    if (reminder.fireTime > now) return false;
    eng::Notifier::Notice notice;
    notice.channelId = reminder.channelId;
    notice.title = reminder.title;
    notice.body = reminder.body;
    notice.color = PackColor(notificationColor);
    // The reminder keeps just the channel id, so the icons are looked up again here. An id that
    // matches none of the three leaves the notice's icons unset.
    for (const PushChannel* c : {&dailyRem, &satRem, &sunRem})
        if (c->id == reminder.channelId) {
            notice.smallIcon = c->andIconSmall;
            notice.largeIcon = c->andIconBig;
        }
    notice.showTimestamp = true;
    notice.showInForeground = reminder.showInForeground;
    const bool shown = eng::Os::Notifications().Show(notice);
    // Missed occurrences are not shown one after another: the next is the first after now.
    if (reminder.repeatGap.ms > 0) {
        // Due 73 h ago with a 24 h gap: 73 / 24 + 1 = 4 gaps, so the next one is 23 h ahead and
        // keeps its time of day. The three missed in between are skipped.
        const int64_t behind = (now - reminder.fireTime).ms;
        reminder.fireTime = reminder.fireTime + eng::TimeSpan{(behind / reminder.repeatGap.ms + 1) * reminder.repeatGap.ms};
    } else {
        hasReminder = false;
    }
    // The move is saved whether or not the notifier showed the notice, so a refused one is not
    // tried again on the next frame.
    Save();
    return shown;
}

void LocalPushNotification::Load() {
    hasReminder = false;
    std::string text;
    if (!eng::Prefs::ReadFileBeside(kReminderFile, text)) return;
    const auto j = eng::Json::Value::parse(text, nullptr, false);
    // A file without "scheduled" counts as scheduled, so a valid fireTime is enough to load it.
    // Text that does not parse is not an object and falls through to the warning below.
    if (j.is_object() && !Bool(j, "scheduled", true)) return;
    if (!j.is_object() || !j.contains("fireTime") || !j["fireTime"].is_number_integer()) {
        LOG_WARN("LocalPushNotification: " << kReminderFile << " is not a reminder; ignoring it");
        return;
    }
    reminder.channelId = Str(j, "channelId");
    reminder.title = Str(j, "title");
    reminder.body = Str(j, "body");
    reminder.fireTime = eng::DateTime::FromUnixMs(Int(j, "fireTime"));
    const int64_t gap = Int(j, "repeatGapMs");
    reminder.repeatGap = eng::TimeSpan{gap > 0 ? gap : 0};
    reminder.showInForeground = Bool(j, "showInForeground", true);
    hasReminder = true;
}

void LocalPushNotification::Save() const {
    if (eng::Prefs::Folder().empty()) return;  // no data folder (in memory): nothing to keep
    eng::Json::Value j = eng::Json::Value::object();
    j["scheduled"] = hasReminder;
    if (hasReminder) {
        j["channelId"] = reminder.channelId;
        j["title"] = reminder.title;
        j["body"] = reminder.body;
        j["fireTime"] = reminder.fireTime.UnixMs();
        // Written for people reading the file; Load takes the time from "fireTime" alone.
        j["fireTimeText"] = reminder.fireTime.ToIso();
        j["repeatGapMs"] = reminder.repeatGap.ms;
        j["showInForeground"] = reminder.showInForeground;
    }
    eng::Prefs::WriteFileBeside(kReminderFile, j.dump(2));
}
