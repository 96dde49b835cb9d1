#pragma once
// The friends list (FRIENDS): the owner's row first, then one row per friend. Opened from a seat
// of the match setup it seats the tapped friend there (swapping seats when the friend already
// sits elsewhere); opened on its own it edits names and avatars. Its add button opens the name
// editor for a new friend.
#include <cstdint>
#include <vector>

#include "ui/PopupBase.h"

namespace eng { class Node; }
class TableRowPlayerSelect;

class PopFriends : public PopupBase {
    ENG_CLASS(PopFriends, PopupBase)
public:
    static constexpr const char* selectHeader = "SELECT OPPONENT";
    static constexpr const char* listFullMessage = "Your friends list is full!";
    static constexpr float closeDelay = 0.5f;  // seconds after a friend is seated

    eng::Ref<eng::Node> tableCtr;        // the scrolling table's content: the rows go here
    std::string rowTemplate = "Row/PlayerSelect";
    bool addingNewFriend = false;
    bool screenLoaded = false;
    int32_t selectingParticipant = -1;   // seat being filled; -1: managing friends only
    std::vector<TableRowPlayerSelect*> rows;

    void Open(Screen mScreen, int32_t mSelParticpant) override;
    void CreateList();
    void UpdateList();
    void OnFriendSelection(int32_t id);
    void AddFriend();
    void OnForeground(UIBase* backgroundScreen, bool OnCreate) override;
    void OnBackKey() override { Close(); }
};
