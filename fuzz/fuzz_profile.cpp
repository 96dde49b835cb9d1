// Fuzzes reading a stored profile: any text either populates the record or is refused, never crashes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "profile/PlayerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] { eng::Log::debugEnabled = false; return true; }();
    (void)quiet;
    PlayerData profile;
    std::string error;
    eng::Json::PopulateFromText(std::string_view(reinterpret_cast<const char*>(data), size), profile, &error);
    (void)eng::Json::Dump(profile);
    return 0;
}
