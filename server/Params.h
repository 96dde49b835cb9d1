#pragma once
// A call's parameters as the server hands them to the endpoints (query parameters, then form
// fields, in order), and how the endpoints read them.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace api {

using Params = std::vector<std::pair<std::string, std::string>>;

// The first value of that name; null when absent.
inline const std::string* FindParam(const Params& params, const std::string& name) {
    for (const auto& p : params)
        if (p.first == name) return &p.second;
    return nullptr;
}

// The first value of that name; "" when absent.
inline std::string GetParam(const Params& params, const std::string& name) {
    const std::string* v = FindParam(params, name);
    return v ? *v : std::string();
}

// A whole decimal number (an optional leading '-'), nothing else.
inline std::optional<int64_t> Integer(const std::string& text) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

}  // namespace api
