/*
 * Turns SDL's event queue into plain PlatformEvents, works out whether a window could be opened,
 * and passes text entry and driver queries to SDL. WaitEvents blocks for the first event at most,
 * then drains the queue through Translate, which drops what the game has no use for. Nothing is
 * kept between calls, and the methods check that the SDL subsystem they need is running, so they
 * may be called before SDL starts. HasDisplay relies only on environment variables and a trial
 * connection.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace eng {

namespace {

// A variable set to the empty string counts as unset.
bool Set(const char* var) {
    const char* v = std::getenv(var);
    return v && *v;
}

bool EventsUp() { return SDL_WasInit(SDL_INIT_EVENTS) != 0; }

bool Translate(const SDL_Event& e, PlatformEvent& out) {
    using K = PlatformEvent::Kind;
    // WaitEvents reuses one object and moves from it, so the fields must go back to their defaults
    // here, or text and flags of an earlier event would show up in the next.
    out = PlatformEvent{};
    switch (e.type) {
        case SDL_QUIT: out.kind = K::Quit; return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // The same test covers press and release, so the filter cannot let through one half of
            // a click.
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            out.kind = e.type == SDL_MOUSEBUTTONDOWN ? K::PointerDown : K::PointerUp;
            out.position = {float(e.button.x), float(e.button.y)};
            return true;
        case SDL_MOUSEMOTION:
            out.kind = K::PointerMove;
            out.position = {float(e.motion.x), float(e.motion.y)};
            return true;
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK: out.kind = K::Back; return true;
                case SDLK_BACKSPACE: out.kind = K::Backspace; return true;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: out.kind = K::Return; return true;
                default: return false;
            }
        case SDL_TEXTINPUT:
            if (!e.text.text[0]) return false;
            out.kind = K::Text;
            out.text = e.text.text;
            return true;
        case SDL_RENDER_TARGETS_RESET: out.kind = K::TargetsReset; return true;
        case SDL_RENDER_DEVICE_RESET: out.kind = K::DeviceReset; return true;
        case SDL_APP_WILLENTERBACKGROUND: out.kind = K::Pause; out.on = true; return true;
        case SDL_APP_DIDENTERFOREGROUND: out.kind = K::Pause; out.on = false; return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = K::Focus; out.on = true; return true;
                case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = K::Focus; out.on = false; return true;
                case SDL_WINDOWEVENT_MINIMIZED: out.kind = K::Pause; out.on = true; return true;
                case SDL_WINDOWEVENT_RESTORED: out.kind = K::Pause; out.on = false; return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.kind = K::SizeChanged;
                    out.width = e.window.data1;
                    out.height = e.window.data2;
                    return true;
                case SDL_WINDOWEVENT_EXPOSED: out.kind = K::Exposed; return true;
                default: return false;
            }
        default: return false;
    }
}

// Whether an X server answers at DISPLAY ("[host]:N[.S]"): its local socket (abstract or in
// /tmp/.X11-unix) for no host or "unix", TCP port 6000 + N otherwise. Only a connection is made;
// nothing is sent.
bool XServerReachable(const std::string& display) {
    // ":0.0" gives an empty host and the rest "0.0", so number is 0; "box:10.0" gives host "box",
    // number 10 and port 6010.
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos) return false;
    const std::string host = display.substr(0, colon);
    const std::string rest = display.substr(colon + 1);
    size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
    // The cap of five digits keeps the number within atoi's range; after the digits only the end
    // or a ".screen" part may follow.
    if (digits == 0 || digits > 5 || (digits < rest.size() && rest[digits] != '.')) return false;
    const int number = std::atoi(rest.substr(0, digits).c_str());

    if (host.empty() || host == "unix") {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        for (bool abstract : {true, false}) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) return false;
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            const size_t offset = abstract ? 1 : 0;  // an abstract name starts with a zero byte
            // With at most 21 characters the path fits sun_path, even shifted by one.
            std::memcpy(addr.sun_path + offset, path.data(), path.size());
            // The counted length decides where an abstract name ends, so it must cover exactly the
            // bytes of the name: for display 0 the 17 characters plus the leading zero byte.
            // Passing sizeof(addr) would name another socket, padded with zeros.
            const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
            const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0;
            ::close(fd);
            if (ok) return true;
        }
        // Host "unix" means the local sockets only; an empty host goes on to try TCP on localhost.
        if (!host.empty()) return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(6000 + number);
    if (::getaddrinfo(host.empty() ? "localhost" : host.c_str(), port.c_str(), &hints, &found) != 0) return false;
    bool ok = false;
    // A name can resolve to several addresses, such as IPv6 and IPv4; the first that accepts a
    // connection settles it.
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        ok = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return ok;
}

}  // namespace

// A Wayland compositor or a chosen driver is taken at its word; an X display only when its server
// answers (otherwise the video falls back to an invisible offscreen window).
bool Platform::HasDisplay() {
    if (Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER")) return true;
    return Set("DISPLAY") && XServerReachable(std::getenv("DISPLAY"));
}



size_t Platform::WaitEvents(double timeoutSeconds, std::vector<PlatformEvent>& out) {
    const size_t before = out.size();
    if (!EventsUp()) {
        // A negative or infinite timeout returns at once here, as no event could ever end the
        // wait.
        if (timeoutSeconds > 0 && std::isfinite(timeoutSeconds))
            std::this_thread::sleep_for(std::chrono::duration<double>(timeoutSeconds));
        return 0;
    }
    SDL_Event e;
    bool have = false;
    if (timeoutSeconds > 0 || timeoutSeconds < 0) {
        // SDL waits in whole milliseconds; round up so a wait never ends before it is due.
        int ms = -1;
        if (timeoutSeconds > 0) {
            // 0.0101 s is 10.1 ms and becomes 11. From 2e9 ms up, infinity included, the wait
            // turns into -1, an endless one, which keeps the cast within int.
            const double m = std::ceil(timeoutSeconds * 1000.0);
            ms = m >= 2e9 || !std::isfinite(m) ? -1 : static_cast<int>(m);
        }
        have = ms < 0 ? SDL_WaitEvent(&e) == 1 : SDL_WaitEventTimeout(&e, ms) == 1;
    } else {
        have = SDL_PollEvent(&e) == 1;
    }
    PlatformEvent pe;
    // The first event may be one Translate drops, so a wait can end early with nothing appended
    // and a return value of 0.
    while (have) {
        if (Translate(e, pe)) out.push_back(std::move(pe));
        have = SDL_PollEvent(&e) == 1;
    }
    return out.size() - before;
}

void Platform::StartTextInput() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void Platform::StopTextInput() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

bool Platform::TextInputActive() { return SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive(); }

std::string Platform::VideoDriver() {
    const char* d = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    return d ? d : "none";
}

std::string Platform::AudioDriver() {
    const char* d = SDL_WasInit(SDL_INIT_AUDIO) ? SDL_GetCurrentAudioDriver() : nullptr;
    return d ? d : "none";
}

}  // namespace eng
