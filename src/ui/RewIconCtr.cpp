/*
 * Shows an item icon's picture and, on request, makes it tappable to open the info popup for its
 * type.
 */
#include "ui/RewIconCtr.h"

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/UIManager.h"

using namespace eng;

SpritePtr RewIconCtr::GetSprite() const {
    Image* img = RewardNode.Get();
    return img ? img->GetSprite() : nullptr;
}

void RewIconCtr::SetTouchDetection(bool status) {
    if (Image* img = RewardNode.Get()) img->raycastTarget = status;
    Button* b = GetNode()->GetComponent<Button>();
    // The button is created the first time touches are wanted, so the listener is added once;
    // later calls only switch it, and switching off never creates one.
    if (!b && status) {
        b = GetNode()->AddComponent<Button>();
        b->tint = false;
        Ref<RewIconCtr> self(this);
        b->onClick.Add(ListenerKey(this, "info"), [self] { if (self) self->ShowRewardInfo(); });
    }
    if (b) b->SetInteractable(status);
}

void RewIconCtr::ShowRewardInfo() {
    if (UIManager* ui = UIManager::Instance()) ui->ShowCollectableInfoPopup(type);
}
