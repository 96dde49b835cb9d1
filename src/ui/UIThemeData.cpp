/*
 * Keeps one shared theme that is filled from its asset on first request and emptied again by the
 * engine's reset hook.
 */
#include "ui/UIThemeData.h"

#include "engine/platform/Json.h"

#include <optional>

#include "engine/core/ResetRegistry.h"

namespace {
std::optional<UIThemeData> theme;
}

ENG_ON_RESET(UIThemeData) { theme.reset(); }

UIThemeData& UIThemeData::Current() {
    if (!theme) {
        theme.emplace();
        // Populates an already built theme, so the header's defaults survive.
        eng::Json::PopulateFromAsset("Data/UIThemeData", *theme);
    }
    return *theme;
}

void UIThemeData::Set(const UIThemeData& t) { theme = t; }

ENG_JSON_DEFINE(UIThemeData, grayScaleSpriteMatarial, rowBGHead, rowBGOdd, rowBGEven, clrNormal, clrNegative, clrPositive, clrDisabled, labelValueColor)
