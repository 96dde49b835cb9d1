#pragma once
// One row of the screen table ("Data/UIData"): what an entry is, which background and top bar it
// uses, the template created when it opens and the class name of its controller.
#include <string>

#include "engine/platform/JsonFwd.h"
#include "profile/UIManagerTypes.h"

class ScreenData {
public:
    std::string ScreenTitle;  // top bar title of a screen, header text of a popup
    UIManagerTypes::Screen ScreenID = UIManagerTypes::Screen::NONE;
    UIManagerTypes::ScreenType ScreenType = UIManagerTypes::ScreenType::NONE;
    UIManagerTypes::HUDMenuType HudType = UIManagerTypes::HUDMenuType::BackTitleCurrency;
    UIManagerTypes::MenuScreenBG BgType = UIManagerTypes::MenuScreenBG::Default;
    std::string ScreenPrefab;      // template name
    std::string ScreenController;  // controller class name on a created full screen
};

ENG_JSON_DECLARE(ScreenData);
