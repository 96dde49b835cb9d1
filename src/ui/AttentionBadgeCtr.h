#pragma once
// The small bouncing mark on a button or card that tells the player a screen has something new.
#include <vector>

#include "engine/tween/Tween.h"
#include "ui/UIManager.h"
#include "ui/UIWidgetBase.h"

namespace eng { class Node; }

class AttentionBadgeCtr : public UIWidgetBase {
    ENG_CLASS(AttentionBadgeCtr, UIWidgetBase)
public:
    eng::Ref<eng::Node> badgeImage;
    std::vector<UIManager::Screen> screensAssociated;
    bool isRegistered = false;
    bool isAnimated = false;

    void Start() override;
    void OnDestroy() override;

    void SetVisible(bool status);
    void RegisterBadge();
    void Deregister();
    void CheckStatus();
    void AssociateScreen(UIManager::Screen screen);
    bool IsVisible() const;

private:
    eng::Tween bounce;
};
