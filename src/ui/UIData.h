#pragma once
// The display table of the UI ("Data/UIData"): the screen rows and the item display rows.
#include <string>
#include <vector>

#include "engine/platform/Json.h"
#include "profile/Collectable.h"
#include "ui/UIManager.h"

// One row of the screen table: what an entry is, which background and top bar it uses, the
// template created when it opens and the class name of its controller.
#include <string>

#include "ui/UIManager.h"

class ScreenData {
public:
    std::string ScreenTitle;  // top bar title of a screen, header text of a popup
    UIManager::Screen ScreenID = UIManager::Screen::NONE;
    UIManager::ScreenType ScreenType = UIManager::ScreenType::NONE;
    UIManager::HUDMenuType HudType = UIManager::HUDMenuType::BackTitleCurrency;
    UIManager::MenuScreenBG BgType = UIManager::MenuScreenBG::Default;
    std::string ScreenPrefab;      // template name
    std::string ScreenController;  // controller class name on a created full screen
};

// How an item kind is shown: its label, category, icon template and localisation keys.
class CollectableData {
public:
    std::string label;
    Collectable::Type type = Collectable::Type::NONE;
    Collectable::Category category = Collectable::Category::PRIMARY;
    std::string UIIcon;      // icon template name
    std::string LocKeyName;  // localisation key of the name
    std::string LocKeyDesc;  // localisation key of the description
};

class UIData {
public:
    std::vector<ScreenData> screenData;
    std::vector<CollectableData> collectableData;

    // First row with that screen id, or null.
    const ScreenData* GetScreenData(UIManager::Screen screen) const;

    // First row of that kind, or null.
    const CollectableData* GetCollectableData(Collectable::Type cType) const;
};

ENG_JSON_RECORD(CollectableData, label, type, category, UIIcon, LocKeyName, LocKeyDesc)
ENG_JSON_RECORD(ScreenData, ScreenTitle, ScreenID, ScreenType, HudType, BgType, ScreenPrefab, ScreenController)
ENG_JSON_RECORD(UIData, screenData, collectableData)
