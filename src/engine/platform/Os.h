#pragma once
// What the desktop offers of the phone's system services: opening a web page in the browser, a
// "share" that tells where the image is, notifications through the desktop's notification
// service, and no store review.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Notifier;

class Os {
public:
    // Opens an http or https URL in the system browser (xdg-open, started without a shell). Other
    // schemes and malformed URLs are refused and logged. Headless runs open nothing. True when the
    // browser was started.
    static bool OpenUrl(const std::string& url);
    // The desktop has no share sheet: logs where the image is and returns its absolute path
    // (empty, with a warning, when there is no such file).
    static std::string Share(const std::string& imagePath, const std::string& text);
    // There is no store here: logs so and returns false.
    static bool RequestReview();

    // True for http:// and https:// URLs with a host and no spaces or control characters.
    static bool IsWebUrl(const std::string& url);
    // A headless run opens no browser (OpenUrl logs and returns false unless a launcher is set).
    // The application sets this when it starts.
    static void SetHeadless(bool headless);
    static bool Headless();

    // The last URL OpenUrl accepted (opened or not), for tests and diagnostics.
    static const std::string& LastUrl();

    // Notifications outside the window: libnotify on a desktop, a NullNotifier (which records) in
    // headless runs. Made on first use; SetNotifier replaces it (null: made again on next use).
    static Notifier& Notifications();
    static void SetNotifier(std::unique_ptr<Notifier> notifier);

    // Starts a program: argv[0] is looked up in PATH and run without a shell. Tests replace it;
    // an empty function restores the real one.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    static void SetLauncher(Launcher launcher);
    static bool Launch(const std::vector<std::string>& argv);
};

}  // namespace eng
