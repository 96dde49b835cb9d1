/*
 * Holds one flight effect that can be played again and again: the icon container, the scattering
 * copies, the running sequence and the callback for its end. A caller starts it with a show
 * method, may then set a count and a target to punch, and can poll IsInUse until the flight is
 * over.
 */
#pragma once
// Flies an item's icon (with optional scattering copies) to its counter, then punches the target.
#include <functional>
#include <vector>

#include "engine/core/Types.h"
#include "engine/gfx/Sprite.h"
#include "engine/tween/Tween.h"
#include "profile/Collectable.h"
#include "ui/UIWidgetBase.h"

namespace eng { class Node; class Image; class Label; class CanvasGroup; }

class CollectionAnimCtr : public UIWidgetBase {
    ENG_CLASS(CollectionAnimCtr, UIWidgetBase)
public:
    eng::Ref<eng::Node> itemContainer;
    std::vector<eng::Ref<eng::Image>> flankerImgs;
    // Type of the icon now in the container; the show methods compare against it to decide on a
    // rebuild.
    Collectable::Type collectableType = Collectable::Type::NONE;
    std::function<void()> callbackAction;
    eng::Sequence sequence;
    // The node that is moved and scaled. Awake fills it with the component's own node when it is
    // unset, and Self falls back to that node before then.
    eng::Ref<eng::Node> rTransform;
    eng::Ref<eng::Node> targetTransform;
    eng::Ref<eng::Label> countText;
    // Optional; the fades are skipped without it.
    eng::Ref<eng::CanvasGroup> gCanvas;
    bool inUse = false;

    void Awake() override;

    void ShowAnim(Collectable::Type cType, eng::Vec3 toPos, std::function<void()> callback, bool showMultiple,
                  float xOffset = 0);
    void ShowAnim(Collectable::Type cType, eng::Vec3 toPos, float toScale, std::function<void()> callback,
                  bool showMultiple, float xOffset = 0);
    void ShowAnim(const eng::SpritePtr& sprite, eng::Vec3 toPos, std::function<void()> callback);
    void ShowAnim(const eng::SpritePtr& sprite, eng::Vec3 toPos, float toScale, std::function<void()> callback);
    void ShowAnimMinor(Collectable::Type cType, eng::Vec3 fromPos, eng::Vec3 toPos, std::function<void()> callback,
                       bool showMultiple);
    void ShowAnimMinor(Collectable::Type cType, eng::Vec3 fromPos, eng::Vec3 toPos, float dur, float endScale,
                       bool canFade, std::function<void()> callback, bool showMultiple);
    // Holds for one flight only, since completion resets the target, so call it again for each
    // flight that should end in a punch.
    void WobbleTransformOnComplete(eng::Node* target) { targetTransform = target; }
    bool IsInUse() const { return inUse; }
    void SetCount(int64_t value);

private:
    void RebuildIcon(Collectable::Type cType);
    void AnimStart(eng::Vec3 toPos, float toScale, std::function<void()> callback, bool showMultiple);
    void ShowFlankers(float duration);
    void HideFlankers();
    void OnAnimSequenceComplete();
    eng::Node* Self() const;
};
