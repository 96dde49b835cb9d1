#pragma once
// The stage service: a persistent singleton holding the record of the player's last unlocked
// stage, which the roulette's wheel, the building hint and the advert amounts read.
//
// Interim: the service that fetches stage groups and stages from the backend, keeps them in
// memory and unlocks the next stage is not built yet. Until it is, this holds only
// stageDataLastUnlocked and fills it at start-up from the built-in first stage
// ("Data/Stages/0_0"), so offline play reads a real stage.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "world/StageData.h"
#include "world/StageGroupData.h"

class StageDataHandler : public eng::Behaviour {
    ENG_CLASS(StageDataHandler, Behaviour)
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

    // The backend's answers, kept as they arrived (the stage service that uses them comes later):
    // the stage groups (in group order) and the stages fetched one by one.
    std::vector<StageGroupData> stageGroupsFromServer;
    std::vector<std::shared_ptr<StageData>> stagesFromServer;
    // Keeps the groups and calls callbackOnComletion (when set). loadStageDataAsWell asks for the
    // groups' stages too, which nothing does yet: it is logged.
    void OnStageGroupDataRecieved(std::vector<StageGroupData> sgDataList, bool loadStageDataAsWell,
                                  std::function<void()> callbackOnComletion);
    // Keeps the stage, replacing an earlier one with the same id.
    void StageDataLoadedFromServer(std::shared_ptr<StageData> sData);
};
