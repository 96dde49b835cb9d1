// Fuzzes reading a stored profile: any text either populates the record or is refused, never
// crashes; what was read then goes through load completion and a reward, as a launch and a won
// match would (on an in-memory store), so values a damaged store can hold meet the arithmetic.
// Run with -dict=fuzz/fuzz_profile.dict: the member names and 32-bit edge values reach the counters.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/TestDriver.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"

namespace {

DataManager* Service() {
    static eng::TestDriver driver([] {
        eng::TestDriverOptions o;
        o.memoryStore = true;
        return o;
    }());
    static bool ready = [] {
        eng::Log::StopCapture();  // the log is not kept across a whole run
        eng::Log::ClearCapture();
        eng::Log::debugEnabled = false;
        return true;
    }();
    (void)ready;
    return DataManager::Instance();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataManager* dm = Service();
    auto profile = std::make_shared<PlayerData>();
    std::string error;
    eng::Json::PopulateFromText(std::string_view(reinterpret_cast<const char*>(data), size), *profile, &error);
    (void)eng::Json::Dump(*profile);
    if (!dm) return 0;
    dm->SetPlayerData(profile);
    profile->OnDataLoadComplete();
    using T = Collectable::Type;
    const std::vector<CollectableQty> reward{{T::GOLD, 250}, {T::GEMS, 5}, {T::XP, 120}, {T::TROPHIES, 3},
                                             {T::LIFE, 1}, {T::ROULETTE_TICKET, 1}, {T::Wood, 2}};
    dm->AddRewardToPlayerData(reward, UIManagerTypes::RewardUIType::None, "");
    (void)eng::Json::Dump(*profile);
    return 0;
}
