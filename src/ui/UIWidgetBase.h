#pragma once
// Base of all the app's widgets: shortcuts to the data service and the profile, and localised
// text. The shortcuts read the live service each time (null before it exists), so a widget never
// holds a pointer that outlived a reset or a profile reload.
#include <string>

#include "engine/core/Component.h"

class DataManager;
class PlayerData;

class UIWidgetBase : public eng::Behaviour {
    ENG_CLASS(UIWidgetBase, Behaviour)
public:
    static DataManager* dataManager();  // the data service if it was started, else null
    static PlayerData* playerData();    // its profile, else null
    // The text of a key; the key itself when the table has no text for it (a visible fallback).
    static std::string Localize(const std::string& key);
};
