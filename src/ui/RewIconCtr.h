#pragma once
// The icon of one item kind, built from the item's icon template; can show the item's info.
#include "engine/gfx/Sprite.h"
#include "profile/Collectable.h"
#include "profile/UIData.h"
#include "ui/UIWidgetBase.h"

namespace eng { class Image; class Node; }

class RewIconCtr : public UIWidgetBase {
    ENG_CLASS(RewIconCtr, UIWidgetBase)
public:
    Collectable::Type type = Collectable::Type::NONE;
    eng::Ref<eng::Image> RewardNode;  // the picture

    eng::SpritePtr GetSprite() const;
    // The icon catches touches (and opens the item's info when tapped) or lets them through.
    void SetTouchDetection(bool status);
    void ShowRewardInfo();
};

// What building an icon answers: the item's display row and the new icon (null without a row).
class CollectablePackage {
public:
    CollectableData data;
    bool hasData = false;
    eng::Node* gameObject = nullptr;
};
