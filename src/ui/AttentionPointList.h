#pragma once
// Registry of screens that have something new for the player, and of the badges that show it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "ui/UIManager.h"

class AttentionBadgeCtr;

class AttentionPointList : public eng::Behaviour {
    ENG_CLASS(AttentionPointList, Behaviour)
public:
    static AttentionPointList* Instance();
    static bool Exists();

    std::vector<UIManager::Screen> activeScreen;
    std::vector<eng::Ref<AttentionBadgeCtr>> badgeList;

    // Ignored for the screen in front and for one already listed.
    void RegisterScreen(UIManager::Screen screen);
    void DeregisterScreen(UIManager::Screen screen);
    bool IsScreenRegistered(UIManager::Screen screen) const;
    void RegisterBadge(AttentionBadgeCtr* badge);
    void DeregisterBadge(AttentionBadgeCtr* badge);
    void CheckAllBadges();
};
