/*
 * Shows a bouncing badge while at least one of its screens is registered in the shared
 * AttentionPointList. The badge joins the list once it has a screen, either in Start or through
 * AssociateScreen, and leaves it in OnDestroy. CheckStatus turns the list's state into visibility.
 */
#include "ui/AttentionBadgeCtr.h"

#include "engine/core/Node.h"
#include "ui/AttentionPointList.h"

using namespace eng;

void AttentionBadgeCtr::Start() {
    // isAnimated is already set if AssociateScreen showed the badge before Start; hiding it then
    // would undo that.
    if (!isAnimated)
        if (Node* b = badgeImage.Get()) b->SetActive(false);
    RegisterBadge();
}

void AttentionBadgeCtr::OnDestroy() { Deregister(); }

void AttentionBadgeCtr::RegisterBadge() {
    if (isRegistered || screensAssociated.empty()) return;
    if (AttentionPointList* list = AttentionPointList::Instance()) list->RegisterBadge(this);
    CheckStatus();
    isRegistered = true;
}

void AttentionBadgeCtr::AssociateScreen(UIManager::Screen screen) {
    screensAssociated.push_back(screen);
    RegisterBadge();
}

void AttentionBadgeCtr::CheckStatus() {
    if (screensAssociated.empty()) return;
    AttentionPointList* list = AttentionPointList::Exists() ? AttentionPointList::Instance() : nullptr;
    bool any = false;
    if (list)
        for (auto s : screensAssociated) any = any || list->IsScreenRegistered(s);
    SetVisible(any);
}

void AttentionBadgeCtr::SetVisible(bool status) {
    Node* b = badgeImage.Get();
    if (!b) return;
    b->SetActive(status);
    // The punch loops without end, so it is started once; later shows reuse it instead of stacking
    // another.
    if (status && !isAnimated) {
        bounce = Tw::PunchPosition(b, {0, 8}, 0.3f, 10, 1).SetLoops(-1).SetUnscaled();
        isAnimated = true;
    }
}

bool AttentionBadgeCtr::IsVisible() const {
    Node* b = badgeImage.Get();
    return b && b->ActiveSelf();
}

void AttentionBadgeCtr::Deregister() {
    if (Node* b = badgeImage.Get()) b->SetActive(false);
    if (!isRegistered) return;
    isRegistered = false;
    // Exists is asked first, so teardown does not call up a list that is gone.
    if (AttentionPointList::Exists()) AttentionPointList::Instance()->DeregisterBadge(this);
}
