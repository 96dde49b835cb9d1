/*
 * Looks up the data service afresh on each call and turns text keys into localised text.
 */
#include "ui/UIWidgetBase.h"

#include "backend/Localization.h"
#include "profile/DataManager.h"

DataManager* UIWidgetBase::dataManager() { return DataManager::Exists() ? DataManager::Instance() : nullptr; }

PlayerData* UIWidgetBase::playerData() {
    DataManager* dm = dataManager();
    return dm ? dm->GetPlayerData() : nullptr;
}

std::string UIWidgetBase::Localize(const std::string& key) {
    if (key.empty()) return {};
    // The first lookup loads the table, so widgets need no set-up.
    if (!Localization::IsLoaded()) Localization::Init();
    std::string text = Localization::GetString(key);
    return text.empty() ? key : text;
}
