#pragma once
// The name editor (PLAYER_NAME_EDIT_POP): a name field that keeps only ASCII letters and digits
// and a grid of avatars, for the owner (-1), a new friend (-2) or an existing friend (its id).
#include <cstdint>
#include <string>
#include <vector>

#include "ui/PopupBase.h"

namespace eng { class InputField; class Node; }

class PopNameEditScr : public PopupBase {
    ENG_CLASS(PopNameEditScr, PopupBase)
public:
    static constexpr const char* newFriendHeader = "ADD NEW FRIEND";
    static constexpr const char* invalidCommandMessage = "INVALID COMMAND! EDITING PLAYER DETAILS NOW.";
    static constexpr const char* listFullMessage = "Your friends list is full!";
    static constexpr int32_t minNameLength = 3;
    static constexpr int32_t ownerID = -1, newFriendID = -2;

    eng::Ref<eng::InputField> nameInput;
    eng::Ref<eng::Node> avatarContainer;  // one button per avatar picture, each with its "Selected" ring
    std::string avatarTemplate = "Button/Avatar";
    int32_t personID = ownerID;
    int32_t selectedIcon = 0;
    std::vector<eng::Ref<eng::Node>> avatarButtons;

    void Awake() override;
    void Open(Screen mScreen, int32_t mPersonID) override;
    void Open(Screen mScreen, const std::string& action) override;
    void OnValueChange();
    void SelectIcon(int32_t index);
    void ClickOK() override;
    void OnBackKey() override { Close(); }

    // Only ASCII letters and digits remain.
    static std::string FilterName(const std::string& text);
};
