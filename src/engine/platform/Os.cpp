/*
 * Hands web addresses to the desktop's browser, starts programs and owns the process-wide
 * notifier. An address passes IsWebUrl, then Launch, which calls a launcher when one is set and
 * otherwise forks and executes the program itself. The headless flag, launcher, last address and
 * notifier are globals behind static methods. The flag must be set before the first use of
 * Notifications, because the kind of notifier is picked then and kept until it is replaced or
 * reset.
 */
#include "engine/platform/Os.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/platform/DesktopNotifier.h"
#include "engine/platform/NullNotifier.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

Os::Launcher gLauncher;
bool gHeadless = false;
std::string gLastUrl;
std::unique_ptr<Notifier> gNotifier;

// The prefix must be given in lower case, as only the characters of s are folded. An s shorter
// than the prefix does not match.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Finds an executable in PATH (names with a slash are taken as they are).
std::string FindInPath(const std::string& name) {
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // With "/usr/bin:/bin", end is 8, the next start is 9, end becomes 13 and start 14 passes the
    // size of 13, which ends the loop.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        // An empty entry is skipped instead of standing for the current directory.
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

// fork, fork again and exec, so the program is not our child and leaves no zombie behind. Only
// async-signal-safe calls happen between fork and exec.
bool SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    const std::string exe = FindInPath(argv[0]);
    if (exe.empty()) {
        LOG_WARN("Os: cannot start '" << argv[0] << "': not found in PATH");
        return false;
    }
    // Built before the fork, because allocating memory in the child is not async-signal-safe. The
    // pointers borrow from argv, which outlives the call to execv, and the list must end in null.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) {
        LOG_WARN("Os: cannot start '" << argv[0] << "': fork failed");
        return false;
    }
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            const int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, STDIN_FILENO);
                dup2(devnull, STDOUT_FILENO);
                // dup2 made copies, so the original goes, unless it is itself one of the standard
                // descriptors, which happens when those were closed at the start.
                if (devnull > STDERR_FILENO) close(devnull);
            }
            execv(exe.c_str(), args.data());
            _exit(127);
        }
        // The exit code tells the parent whether the second fork worked; a failing execv ends the
        // grandchild with 127, which nobody here waits for.
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        LOG_WARN("Os: cannot start '" << argv[0] << "': fork failed");
        return false;
    }
    return true;
}

}  // namespace

bool Os::IsWebUrl(const std::string& url) {
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) rest = 8;
    else if (StartsWithNoCase(url, "http://")) rest = 7;
    else return false;
    if (url.size() <= rest || url.size() > 4096) return false;
    const char first = url[rest];
    if (first == '/' || first == '?' || first == '#' || first == '@') return false;  // no host
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Os::OpenUrl(const std::string& url) {
    if (!IsWebUrl(url)) {
        LOG_WARN("Os: refusing to open '" << url << "': only http and https addresses are opened");
        return false;
    }
    // Recorded before the headless check and the launch; a refused address leaves the former
    // value.
    gLastUrl = url;
    if (!gLauncher && gHeadless) {
        LOG_INFO("Os: headless run; not opening " << url);
        return false;
    }
    if (!Launch({"xdg-open", url})) {
        LOG_WARN("Os: could not open " << url << " in a browser");
        return false;
    }
    LOG_INFO("Os: opened " << url);
    return true;
}

std::string Os::Share(const std::string& imagePath, const std::string& text) {
    std::error_code ec;
    if (imagePath.empty() || !fs::is_regular_file(imagePath, ec)) {
        LOG_WARN("Os: nothing to share: no image at '" << imagePath << "'");
        return {};
    }
    const std::string path = fs::absolute(imagePath, ec).string();
    LOG_INFO("Os: this desktop has no share sheet; the image is at " << path << (text.empty() ? "" : " (text: " + text + ")"));
    return path;
}

bool Os::RequestReview() {
    LOG_INFO("Os: there is no store review on this platform");
    return false;
}

const std::string& Os::LastUrl() { return gLastUrl; }

void Os::SetHeadless(bool headless) { gHeadless = headless; }
bool Os::Headless() { return gHeadless; }

Notifier& Os::Notifications() {
    if (!gNotifier) {
        if (gHeadless) gNotifier = std::make_unique<NullNotifier>();
        else gNotifier = std::make_unique<DesktopNotifier>("Ludo");
    }
    return *gNotifier;
}

// The old notifier is destroyed here along with its registered channels, so references from
// Notifications no longer hold.
void Os::SetNotifier(std::unique_ptr<Notifier> notifier) { gNotifier = std::move(notifier); }

ENG_ON_RESET(OsNotifier) { gNotifier.reset(); }

void Os::SetLauncher(Launcher launcher) { gLauncher = std::move(launcher); }

bool Os::Launch(const std::vector<std::string>& argv) {
    if (gLauncher) return gLauncher(argv);
    return SpawnDetached(argv);
}

}  // namespace eng
