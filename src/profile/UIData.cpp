/*
 * Finds rows of the UI tables by linear scan and defines the JSON fields of the tables and their
 * rows.
 */
#include "profile/UIData.h"

#include "engine/platform/Json.h"

// The first matching row wins; the pointer refers into collectableData and is null without a
// match.
const CollectableData* UIData::GetCollectableData(Collectable::Type cType) const {
    for (const auto& row : collectableData)
        if (row.type == cType) return &row;
    return nullptr;
}

const ScreenData* UIData::GetScreenData(UIManagerTypes::Screen screen) const {
    for (const auto& row : screenData)
        if (row.ScreenID == screen) return &row;
    return nullptr;
}

ENG_JSON_DEFINE(CollectableData, label, type, category, UIIcon, LocKeyName, LocKeyDesc)

ENG_JSON_DEFINE(ScreenData, ScreenTitle, ScreenID, ScreenType, HudType, BgType, ScreenPrefab, ScreenController)

ENG_JSON_DEFINE(UIData, screenData, collectableData)
