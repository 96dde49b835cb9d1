/*
 * Keeps one list of screens that have something new and one of the badges that show it. Listing or
 * delisting a screen makes each live badge recheck itself, while registering a badge only stores
 * it, so it is first checked at the next CheckAllBadges.
 */
#include "ui/AttentionPointList.h"

#include <algorithm>

#include "engine/core/Singleton.h"
#include "ui/AttentionBadgeCtr.h"
#include "ui/UIManager.h"

AttentionPointList* AttentionPointList::Instance() { return eng::Singleton<AttentionPointList>::Instance(); }
bool AttentionPointList::Exists() { return eng::Singleton<AttentionPointList>::Exists(); }

void AttentionPointList::RegisterScreen(UIManager::Screen screen) {
    // Without a UIManager there is no front screen to compare with, and the screen is simply
    // listed.
    if (UIManager::Exists() && UIManager::Instance()->GetCurrentScreen() == screen) return;
    if (IsScreenRegistered(screen)) return;
    activeScreen.push_back(screen);
    CheckAllBadges();
}

void AttentionPointList::DeregisterScreen(UIManager::Screen screen) {
    std::erase(activeScreen, screen);
    CheckAllBadges();
}

bool AttentionPointList::IsScreenRegistered(UIManager::Screen screen) const {
    return std::find(activeScreen.begin(), activeScreen.end(), screen) != activeScreen.end();
}

void AttentionPointList::RegisterBadge(AttentionBadgeCtr* badge) {
    if (!badge) return;
    eng::Ref<AttentionBadgeCtr> ref(badge);
    if (std::find(badgeList.begin(), badgeList.end(), ref) == badgeList.end()) badgeList.push_back(ref);
}

void AttentionPointList::DeregisterBadge(AttentionBadgeCtr* badge) {
    eng::Ref<AttentionBadgeCtr> ref(badge);
    // Dead references go in the same pass, so passing null removes those and leaves live badges
    // alone.
    std::erase_if(badgeList, [&](const eng::Ref<AttentionBadgeCtr>& b) { return !b || b == ref; });
}

void AttentionPointList::CheckAllBadges() {
    std::erase_if(badgeList, [](const eng::Ref<AttentionBadgeCtr>& b) { return !b; });
    const auto badges = badgeList;  // a check may register or remove badges
    for (const auto& b : badges)
        if (AttentionBadgeCtr* badge = b.Get()) badge->CheckStatus();
}
