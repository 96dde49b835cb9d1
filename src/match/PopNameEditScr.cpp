/*
 * Runs the editor for a person's name and avatar, whether the owner, a new friend or an existing
 * one. Opening by action word ends in opening by id, which stores personID, builds the avatar
 * buttons and fills in the starting name and icon. While the popup is up, typing passes through
 * FilterName and avatar taps set selectedIcon; the profile stays untouched until ClickOK. There
 * personID decides which record is written, then the profile is stored and the current scene is
 * told to reload the player's details.
 */
#include "match/PopNameEditScr.h"

#include <cctype>

#include "engine/core/Node.h"
#include "engine/core/Templates.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "match/MatchTapArea.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"
#include "services/SoundManager.h"
#include "ui/CommonUtilities.h"

using namespace eng;

// Works byte by byte, so a non-ASCII letter in UTF-8 drops out whole, since its bytes are all 128
// or above: "Zoë_7" becomes "Zo7". The cast to unsigned char is needed because std::isalnum is
// undefined for negative values.
std::string PopNameEditScr::FilterName(const std::string& text) {
    std::string out;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 128 && std::isalnum(u)) out.push_back(c);
    }
    return out;
}

void PopNameEditScr::Awake() {
    PopupBase::Awake();
    if (InputField* in = nameInput.Get()) {
        Ref<PopNameEditScr> self(this);
        in->onValueChanged.Add({this, "NameFilter"}, [self](const std::string&) {
            if (PopNameEditScr* p = self.Get()) p->OnValueChange();
        });
    }
}

// Matches "new" in any letter case; any other word shows a warning and falls back to editing the
// owner.
void PopNameEditScr::Open(Screen mScreen, const std::string& action) {
    std::string lower;
    for (char c : action) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower == "new") {
        SetHeader(newFriendHeader);
        Open(mScreen, newFriendID);
        return;
    }
    if (UIManager* ui = UIManager::Instance()) ui->ShowMessageToast(invalidCommandMessage, ToastMessageCtr::MessageType::Warning);
    Open(mScreen, ownerID);
}

// SelectIcon has to come after the button loop, because it lights a ring on the buttons made
// there.
void PopNameEditScr::Open(Screen mScreen, int32_t mPersonID) {
    screenID = mScreen;
    personID = mPersonID;
    DataManager* dm = DataManager::Instance();
    PlayerData* p = dm ? dm->GetPlayerData() : nullptr;
    const int32_t avatarCount = dm ? static_cast<int32_t>(dm->gameAssetData.avatars.size()) : 0;
    avatarButtons.clear();
    if (Node* grid = avatarContainer.Get()) {
        Ref<PopNameEditScr> self(this);
        for (int32_t i = 0; i < avatarCount; ++i) {
            Node* b = Templates::Instantiate(avatarTemplate, grid);
            // Stopping, rather than skipping one, keeps a button's place in avatarButtons equal to
            // its avatar index, which SelectIcon relies on.
            if (!b) break;
            b->name = "Icon_" + std::to_string(i);
            if (Node* pic = b->Find("Picture"))
                if (Image* img = pic->GetComponent<Image>()) img->SetSprite(dm->gameAssetData.Avatar(i));
            if (auto* tap = b->GetComponent<MatchTapArea>())
                tap->onTap = [self, i] {
                    if (PopNameEditScr* pop = self.Get()) pop->SelectIcon(i);
                };
            avatarButtons.emplace_back(b);
        }
    }
    std::string name;
    int32_t icon = 0;
    const int32_t friendCount = p ? static_cast<int32_t>(p->friends.size()) : 0;
    // An id that matches no friend leaves the name empty and the icon at 0.
    if (personID == ownerID) {
        if (p) name = p->PlayerNameGet(), icon = p->iconID;
    } else if (personID == newFriendID) {
        // With 11 friends and 8 avatars the proposal is "GUEST_11" with icon 11 % 8 = 3. The check
        // for zero avatars avoids a division by zero.
        name = "GUEST_" + std::to_string(friendCount);
        icon = avatarCount > 0 ? friendCount % avatarCount : 0;
    } else if (const FriendData* f = p ? p->FriendGet(personID) : nullptr) {
        name = f->name;
        icon = f->icon;
    }
    if (InputField* in = nameInput.Get()) {
        // The filter works on what the player types: the proposed "GUEST_" name stays as it is.
        in->SetTextWithoutNotify(name);
        in->ActivateInputField();
    }
    SelectIcon(icon);
    PopupBase::Open(mScreen, mPersonID);
}

// Filters the whole text, not just the new character: typing "a" after the proposed "GUEST_3"
// gives "GUEST3a". Writing back without notifying keeps this handler from calling itself.
void PopNameEditScr::OnValueChange() {
    InputField* in = nameInput.Get();
    if (!in) return;
    const std::string filtered = FilterName(in->Text());
    if (filtered != in->Text()) in->SetTextWithoutNotify(filtered);
}

void PopNameEditScr::SelectIcon(int32_t index) {
    selectedIcon = index;
    for (size_t i = 0; i < avatarButtons.size(); ++i)
        if (Node* b = avatarButtons[i].Get())
            if (Node* ring = b->Find("Selected")) ring->SetActive(static_cast<int32_t>(i) == index);
}

// A rejected name or a full friends list returns before anything is written and leaves the popup
// open, so the player can correct the entry. Length is counted in bytes.
void PopNameEditScr::ClickOK() {
    if (IsClosing()) return;
    UIManager* ui = UIManager::Instance();
    DataManager* dm = DataManager::Instance();
    PlayerData* p = dm ? dm->GetPlayerData() : nullptr;
    const std::string name = nameInput ? nameInput->Text() : std::string();
    if (static_cast<int32_t>(name.size()) < minNameLength) {
        if (ui)
            ui->ShowMessageToast(CommonUtilities::FormatText(Localize("PLEASE_ENTER_VALID_NAME"), std::to_string(minNameLength)),
                                 ToastMessageCtr::MessageType::Warning);
        return;
    }
    // p is non-null only when dm is, so the dm calls further down need no check of their own.
    if (!p) return;
    if (personID == ownerID) {
        p->PlayerNameSet(name);
        p->iconID = selectedIcon;
    } else if (personID == newFriendID) {
        if (p->friends.size() >= static_cast<size_t>(PlayerData::kMaxFriends)) {
            if (ui) ui->ShowMessageToast(listFullMessage, ToastMessageCtr::MessageType::Warning);
            return;
        }
        p->FriendAdd(name, selectedIcon);
    } else {
        p->FriendEdit(personID, name, selectedIcon);
    }
    if (SoundManager* s = SoundManager::Instance()) s->playSfx_buttonClicked();
    dm->StorePlayerData(true);
    if (SceneController* ctr = dm->CurBaseCtr()) ctr->ExecuteBaseAction(SceneController::BaseAction::ReloadPlayerInfo);
    if (ui) ui->ShowMessageToast(Localize("NAME_UPDATE_SUCCESS"), ToastMessageCtr::MessageType::Good);
    PopupBase::ClickOK();
}
