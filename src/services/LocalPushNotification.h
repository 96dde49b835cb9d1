#pragma once
// The game's scheduled local notification: one repeating reminder inviting the player back. The
// channels are registered with the platform's notifier when the service starts. The one scheduled
// reminder is kept in the data folder ("reminder.json"), so it survives a restart; while the game
// runs it is shown through the platform's notifier once it falls due, and then moves on to its next
// occurrence. A first fire time already past moves on to its next occurrence when it is set, so a
// reminder time earlier today means the same time tomorrow rather than a notice at once.
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "services/PushChannel.h"

class LocalPushNotification : public eng::Behaviour {
    ENG_CLASS(LocalPushNotification, Behaviour)
public:
    // The scheduled reminder, as kept in the data folder.
    struct Reminder {
        std::string channelId;
        std::string title;
        std::string body;
        eng::DateTime fireTime;  // next delivery, local time
        eng::TimeSpan repeatGap;  // zero: shown once
        bool showInForeground = true;
    };

    // The persistent service, created on first use.
    static LocalPushNotification* Instance();
    // The file, within the data folder, that keeps the scheduled reminder.
    static constexpr const char* kReminderFile = "reminder.json";

    eng::Color notificationColor{0, 0, 1, 1};
    PushChannel dailyRem{"ludo_daily", "Daily reminder", "A daily invitation to a round of Ludo"};
    PushChannel satRem{"ludo_saturday", "Saturday reminder", "A weekend invitation on Saturdays"};
    PushChannel sunRem{"ludo_sunday", "Sunday reminder", "A weekend invitation on Sundays"};

    void Awake() override;
    void Start() override;
    void Update() override;

    // Registers dailyRem, satRem and sunRem, in that order, with default importance.
    void Init_Notification();
    // Schedules the reminder (replacing the one scheduled before): shown at time, then every
    // repeatGap (zero: once). A time not later than now moves on by whole repeat gaps to the first
    // occurrence after now. False (nothing scheduled) for a channel that is not registered.
    bool Set(const std::string& title, const std::string& body, eng::DateTime time, const PushChannel& channel,
             eng::TimeSpan repeatGap);
    // Removes the notices on screen and the scheduled reminder (from the data folder too).
    void CancelAllNotification();

    // The scheduled reminder, or null.
    const Reminder* Scheduled() const { return hasReminder ? &reminder : nullptr; }
    // Shows the reminder when it is due by Clock::Now() (once, however many occurrences were
    // missed) and moves it on. True when one was shown. Update calls it.
    bool ShowIfDue();
    // Seconds until the reminder is due (0 when it is; infinity without one).
    double SecondsUntilDue() const;

private:
    void Load();
    void Save() const;

    Reminder reminder;
    bool hasReminder = false;
};
