#include "world/StageDataHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/platform/Json.h"

StageDataHandler* StageDataHandler::Instance() { return eng::Singleton<StageDataHandler>::Instance(); }

bool StageDataHandler::Exists() { return eng::Singleton<StageDataHandler>::Exists(); }

bool StageDataHandler::LoadBuiltInStage() {
    eng::Json::Value j;
    if (!eng::Json::LoadAsset(kBuiltInStageAsset, j) || !j.is_object()) {
        stageDataLastUnlocked.reset();
        LOG_ERROR("StageDataHandler: the built-in stage '" << kBuiltInStageAsset
                  << "' cannot be loaded; there is no last unlocked stage");
        return false;
    }
    auto stage = std::make_shared<StageData>();
    if (!eng::Json::Populate(j, *stage, kBuiltInStageAsset))
        LOG_WARN("StageDataHandler: the built-in stage '" << kBuiltInStageAsset
                 << "' loaded with members at their defaults");
    stageDataLastUnlocked = std::move(stage);
    LOG_DEBUG("StageDataHandler: last unlocked stage " << stageDataLastUnlocked->sid.ToString() << " from '"
              << kBuiltInStageAsset << "'");
    return true;
}
