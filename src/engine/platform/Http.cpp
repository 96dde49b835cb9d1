/*
 * Holds the one HTTP transport in a function-local slot and supplies the URL text helpers. The
 * transport is created on first demand, replaced by SetInstance and destroyed on reset, so a
 * reference from Instance must not be kept across either.
 */
#include "engine/platform/Http.h"

#include <cctype>

#include "engine/core/ResetRegistry.h"

namespace eng {

namespace {
std::unique_ptr<Http>& Slot() {
    static std::unique_ptr<Http> http;
    return http;
}
}  // namespace

// A fresh world drops every transfer of the last one without calling its completion.
ENG_ON_RESET(Http) { Slot().reset(); }

Http& Http::Instance() {
    auto& slot = Slot();
    // After a reset this makes a curl transport, even if SetInstance had put in another.
    if (!slot) slot = CreateCurl();
    return *slot;
}

void Http::SetInstance(std::unique_ptr<Http> http) { Slot() = std::move(http); }

std::string Http::PercentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Works on bytes, unsigned so that the shift stays a valid index: a space becomes "%20", a
    // UTF-8 é "%C3%A9".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Http::HostOf(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    size_t start = scheme + 3;
    size_t end = url.find_first_of("/?#", start);
    // Cutting the path off first keeps its ':' and '@' out of the steps below: "me@Host:80/a:b"
    // leaves "me@Host:80", and in the end "host".
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host;
    if (!authority.empty() && authority[0] == '[') {
        // An IPv6 address has colons of its own, so it ends at the bracket: "[::1]:80" gives
        // "[::1]".
        size_t close = authority.find(']');
        host = authority.substr(0, close == std::string::npos ? std::string::npos : close + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host;
}

}  // namespace eng
