// Fuzzes the profile's date reader: any text is refused (the value untouched) or read into an
// instant whose own text reads back to the same instant.
#include <cstddef>
#include <cstdint>
#include <string>

#include "profile/ProfileDate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    constexpr int64_t kUntouched = -4242;
    int64_t ms = kUntouched;
    if (!ProfileDate::Parse(text, ms)) {
        if (ms != kUntouched) __builtin_trap();
        return 0;
    }
    const std::string written = ProfileDate::ToText(ms);
    int64_t again = kUntouched;
    if (!ProfileDate::Parse(written, again) || again != ms) __builtin_trap();
    (void)ProfileDate::DaysFromDateToToday(ms);
    return 0;
}
