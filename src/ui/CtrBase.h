#pragma once
// The scene controller: one per scene. Gets the back key and focus changes when no screen or
// popup is open, hides or shows its own UI on request and names special points by tag.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "profile/SceneController.h"
#include "ui/UIWidgetBase.h"

namespace eng { class Node; }
class UIBase;

class ObjectTag {
public:
    std::string tag;
    eng::Ref<eng::Node> node;
};

class CtrBase : public UIWidgetBase, public SceneController {
    ENG_CLASS(CtrBase, UIWidgetBase)
public:
    using Type = SceneController::Type;
    using BaseAction = SceneController::BaseAction;

    Type type = Type::NONE;
    std::vector<ObjectTag> specialPoints;
    std::vector<eng::Ref<eng::Node>> containers;  // follow the UI layer's safe-area insets
    eng::Ref<eng::Node> eventSystemNode;

    // The open scene's controller (curBaseCtr) and its type (curBaseType); null / NONE when none.
    static CtrBase* Current();
    static Type CurrentType();
    // Raised by a controller's start step: the scene is initialised (the game manager listens).
    static eng::Event<CtrBase*> sceneInitialised;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    virtual void OnAwake() {}
    virtual void OnBackKey();
    virtual void OnFocus() {}
    virtual void OnBlur(UIBase* /*mScreenOpened*/) {}
    void ExecuteBaseAction(BaseAction /*bAction*/) override {}
    virtual eng::Node* GetObjectForTag(const std::string& tag);

    // Applies insets (reference px) to every container.
    void ApplyInsets(float top, float right, float bottom, float left);
};
