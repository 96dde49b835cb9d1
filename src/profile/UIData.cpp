#include "profile/UIData.h"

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
