#pragma once
// The colour theme ("Data/UIThemeData"): the grey material of locked and greyed pictures, table row
// backgrounds and the text colours of normal, negative, positive and disabled values.
#include <string>

#include "engine/core/Types.h"
#include "engine/ui/Image.h"

class UIThemeData {
public:
    eng::Image::Material grayScaleSpriteMatarial = eng::Image::Material::Greyscale;
    std::string rowBGHead, rowBGOdd, rowBGEven;  // sprite names
    eng::Color clrNormal{1, 1, 1, 1};
    eng::Color clrNegative{1, 0, 0, 1};
    eng::Color clrPositive{0, 1, 0, 1};
    eng::Color clrDisabled{0.5f, 0.5f, 0.5f, 1};
    eng::Color labelValueColor{0, 1, 1, 1};

    // The theme of this run, loaded from "Data/UIThemeData" on first use (defaults when missing).
    static UIThemeData& Current();
    static void Set(const UIThemeData& theme);
};

#include "engine/platform/JsonFwd.h"
ENG_JSON_DECLARE(UIThemeData);
