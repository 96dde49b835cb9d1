#pragma once
// Desktop notifications through libnotify (the session's notification daemon over D-Bus). Without
// a daemon a notice fails with one warning line; nothing is started through a shell.
#include <vector>

#include "engine/platform/Notifier.h"

namespace eng {

class DesktopNotifier : public Notifier {
public:
    explicit DesktopNotifier(const std::string& appName);
    ~DesktopNotifier() override;
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;
    void CancelAllShown() override;

protected:
    bool ShowNow(const Notice& notice) override;

private:
    bool Ready();
    std::string appName;
    bool tried = false;  // libnotify was asked to start (on the first notice)
    bool ready = false;
    std::vector<void*> open;  // NotifyNotification objects still referenced, closed by CancelAllShown
};

}  // namespace eng
