#pragma once
// The stage service: a persistent singleton holding the record of the player's last unlocked
// stage, which the roulette's wheel, the building hint and the advert amounts read.
//
// Interim: the service that fetches stage groups and stages from the backend, keeps them in
// memory and unlocks the next stage is not built yet. Until it is, this holds only
// stageDataLastUnlocked and fills it at start-up from the built-in first stage
// ("Data/Stages/0_0"), so offline play reads a real stage.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "world/StageData.h"

class StageDataHandler : public eng::Component {
    ENG_CLASS(StageDataHandler, Component)
public:
    // The built-in first stage's configuration asset.
    static constexpr const char* kBuiltInStageAsset = "Data/Stages/0_0";

    // Created on first use; null while the app quits.
    static StageDataHandler* Instance();
    static bool Exists();

    // The record of the player's last unlocked stage; null until one is loaded.
    std::shared_ptr<StageData> stageDataLastUnlocked;

    // Loads the built-in first stage into stageDataLastUnlocked. A missing or unreadable asset is
    // logged and leaves no stage (false).
    bool LoadBuiltInStage();
};
