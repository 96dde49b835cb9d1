#include "engine/platform/DesktopNotifier.h"

#include <libnotify/notify.h>

#include "engine/core/Log.h"

namespace eng {

DesktopNotifier::DesktopNotifier(const std::string& appName) : appName(appName) {}

DesktopNotifier::~DesktopNotifier() {
    for (void* n : open) g_object_unref(G_OBJECT(n));
    if (ready) notify_uninit();
}

// libnotify starts on the first notice, not with the game: starting it can reach for the session
// bus (and launch one), which a start-up must not wait for.
bool DesktopNotifier::Ready() {
    if (!tried) {
        tried = true;
        ready = notify_is_initted() || notify_init(appName.c_str());
        if (!ready) LOG_WARN("Notifier: libnotify could not start; notifications are off");
    }
    return ready;
}

bool DesktopNotifier::ShowNow(const Notice& notice) {
    if (!Ready()) return false;
    const std::string& icon = notice.largeIcon.empty() ? notice.smallIcon : notice.largeIcon;
    NotifyNotification* n = notify_notification_new(notice.title.c_str(), notice.body.c_str(),
                                                    icon.empty() ? nullptr : icon.c_str());
    if (!n) return false;
    notify_notification_set_category(n, notice.channelId.c_str());
    notify_notification_set_urgency(n, NOTIFY_URGENCY_NORMAL);
    GError* error = nullptr;
    if (!notify_notification_show(n, &error)) {
        LOG_WARN("Notifier: the notification '" << notice.title << "' was not shown: "
                 << (error && error->message ? error->message : "no notification service"));
        if (error) g_error_free(error);
        g_object_unref(G_OBJECT(n));
        return false;
    }
    open.push_back(n);
    if (open.size() > 8) {  // keep only the last few; older ones have long been dismissed
        g_object_unref(G_OBJECT(open.front()));
        open.erase(open.begin());
    }
    return true;
}

void DesktopNotifier::CancelAllShown() {
    for (void* n : open) {
        notify_notification_close(static_cast<NotifyNotification*>(n), nullptr);
        g_object_unref(G_OBJECT(n));
    }
    open.clear();
}

}  // namespace eng
