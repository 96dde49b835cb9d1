#pragma once
// What the data service knows of the open scene's controller: its kind and the actions it carries
// out. The controller (CtrBase) implements it and registers itself with the data service when it is
// created, so the data layer can reach it without knowing the screens.
#include <cstdint>

class SceneController {
public:
    enum class Type : int32_t { NONE = 0, SPLASH = 1, TITLE = 2, HOME = 3, GAME = 4, RESULT = 5, CUT_SCENE = 6, MAX = 7 };
    enum class BaseAction : int32_t {
        NONE = 0, PlayLastUnlockedMine = 1, HideBaseUI = 2, ShowBaseUI = 3, ReloadPlayerInfo = 4, MAX = 5
    };

    virtual ~SceneController() = default;
    virtual void ExecuteBaseAction(BaseAction /*bAction*/) {}
};
