/*
 * Keeps the stage records in memory: the last unlocked stage, read from the built-in asset, and
 * the groups and stages handed over from the backend. The two sources stay apart, so a stage
 * arriving from the backend does not change stageDataLastUnlocked.
 */
#include "world/StageDataHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/platform/Json.h"

StageDataHandler* StageDataHandler::Instance() { return eng::Singleton<StageDataHandler>::Instance(); }

bool StageDataHandler::Exists() { return eng::Singleton<StageDataHandler>::Exists(); }

bool StageDataHandler::LoadBuiltInStage() {
    eng::Json::Value j;
    if (!eng::Json::LoadAsset(kBuiltInStageAsset, j) || !j.is_object()) {
        // A failed reload also drops the stage loaded earlier, so readers must handle null.
        stageDataLastUnlocked.reset();
        LOG_ERROR("StageDataHandler: the built-in stage '" << kBuiltInStageAsset
                  << "' cannot be loaded; there is no last unlocked stage");
        return false;
    }
    // Filled as a new object and then swapped in, so holders of the previous pointer keep their
    // record unchanged.
    auto stage = std::make_shared<StageData>();
    // A failed Populate only warns: the stage is still kept and the result is true.
    if (!eng::Json::Populate(j, *stage, kBuiltInStageAsset))
        LOG_WARN("StageDataHandler: the built-in stage '" << kBuiltInStageAsset
                 << "' loaded with members at their defaults");
    stageDataLastUnlocked = std::move(stage);
    LOG_DEBUG("StageDataHandler: last unlocked stage " << stageDataLastUnlocked->sid.ToString() << " from '"
              << kBuiltInStageAsset << "'");
    return true;
}

void StageDataHandler::OnStageGroupDataRecieved(std::vector<StageGroupData> sgDataList, bool loadStageDataAsWell,
                                                std::function<void()> callbackOnComletion) {
    // Replaces the whole earlier list, and does so before the callback runs, so the callback can
    // already read the new groups.
    stageGroupsFromServer = std::move(sgDataList);
    LOG_DEBUG("StageDataHandler: " << stageGroupsFromServer.size() << " stage groups from the backend");
    if (loadStageDataAsWell) LOG_WARN("StageDataHandler: loading the groups' stages with them is not supported; only the groups are kept");
    if (callbackOnComletion) callbackOnComletion();
}

void StageDataHandler::StageDataLoadedFromServer(std::shared_ptr<StageData> sData) {
    if (!sData) return;
    for (auto& kept : stagesFromServer) {
        // A match swaps the pointer in place, keeping the list order.
        if (kept && kept->sid == sData->sid) {
            kept = std::move(sData);
            return;
        }
    }
    stagesFromServer.push_back(std::move(sData));
}
