/*
 * Fills the friends popup and turns a tap on a row into either an editor call or a seat change.
 * Open builds the rows, and each row reports its id to OnFriendSelection. That method writes the
 * participant records of the profile, and UpdateList then reads the same records back to mark who
 * sits where. When another screen closes over the list, OnForeground refreshes it.
 */
#include "match/PopFriends.h"

#include "engine/core/Node.h"
#include "engine/core/Templates.h"
#include "match/LudoGameManager.h"
#include "match/MatchProfileBridge.h"
#include "match/TableRowPlayerSelect.h"
#include "profile/PlayerData.h"
#include "services/SoundManager.h"
#include "ui/CommonUtilities.h"

using namespace eng;

void PopFriends::Open(Screen mScreen, int32_t mSelParticpant) {
    screenID = mScreen;
    selectingParticipant = mSelParticpant < 0 ? -1 : mSelParticpant;
    if (selectingParticipant >= 0) SetHeader(selectHeader);
    CreateList();
    PopupBase::Open(mScreen, mSelParticpant);
    // Set last: until then OnForeground leaves the rows alone.
    screenLoaded = true;
}

void PopFriends::CreateList() {
    // The old row pointers go first, since their nodes are destroyed just below.
    rows.clear();
    Node* table = tableCtr.Get();
    if (!table) return;
    for (const auto& c : table->Children()) c->Destroy();
    Ref<PopFriends> self(this);
    auto addRow = [&](int32_t id, int32_t selecting) {
        Node* n = Templates::Instantiate(rowTemplate, table);
        auto* row = n ? n->GetComponent<TableRowPlayerSelect>() : nullptr;
        if (!row) return;
        row->Setup(id, selecting);
        // The callback holds a Ref, so a tap arriving after the popup is gone does nothing.
        row->onSelect = [self](int32_t friendID) {
            if (PopFriends* p = self.Get()) p->OnFriendSelection(friendID);
        };
        rows.push_back(row);
    };
    addRow(-1, -1);
    if (PlayerData* p = MatchProfileBridge::Profile())
        for (const FriendData& f : p->friends) addRow(f.id, selectingParticipant);
    UpdateList();
}

void PopFriends::UpdateList() {
    PlayerData* p = MatchProfileBridge::Profile();
    for (TableRowPlayerSelect* row : rows) {
        int32_t seat = -1;
        if (p)
            for (int32_t i = 0; i < 4 && seat < 0; ++i) {
                // Bot seats hold small indexes as ids (PopGameStartCtr::UpdateLayout), which can
                // equal a friend's id, so a friend matches on a Touch record only. The owner's
                // row, id -1, matches on the id alone.
                const LudoParticipant& rec = p->participants[static_cast<size_t>(i)];
                if (rec.id == row->friendID && (rec.control == PlayerControl::Touch || row->friendID < 0)) seat = i;
            }
        row->RefreshData(seat);
    }
}

void PopFriends::OnFriendSelection(int32_t id) {
    if (SoundManager* s = SoundManager::Instance()) s->playSfx_buttonClicked();
    UIManager* ui = UIManager::Instance();
    if (id < 0 || selectingParticipant < 0) {
        if (ui) ui->OpenScreen(Screen::PLAYER_NAME_EDIT_POP, id < 0 ? -1 : id);
        return;
    }
    PlayerData* p = MatchProfileBridge::Profile();
    if (!p || selectingParticipant > 3) return;
    auto& recs = p->participants;
    const size_t s = static_cast<size_t>(selectingParticipant);
    for (size_t j = 0; j < recs.size(); ++j) {
        if (j == s || recs[j].control != PlayerControl::Touch || recs[j].id != id) continue;
        // Swaps rather than seating a friend twice: with friend 4 on seat 1 and 7 on seat 2,
        // tapping 7 for seat 1 puts 4 on seat 2.
        recs[j] = {PlayerControl::Touch, recs[s].id};
        break;
    }
    recs[s] = {PlayerControl::Touch, id};
    // The rows show the new seats at once; the list closes a moment later.
    for (TableRowPlayerSelect* row : rows) row->Setup(row->friendID, row->friendID < 0 ? -1 : selectingParticipant);
    UpdateList();
    Ref<PopFriends> self(this);
    CommonUtilities::DelayedCallback(closeDelay, [self] {
        if (PopFriends* pop = self.Get()) pop->Close();
    });
}

void PopFriends::AddFriend() {
    PlayerData* p = MatchProfileBridge::Profile();
    UIManager* ui = UIManager::Instance();
    if (p && p->friends.size() >= static_cast<size_t>(PlayerData::kMaxFriends)) {
        if (ui) ui->ShowMessageToast(listFullMessage, ToastMessageCtr::MessageType::Warning);
        return;
    }
    // Must be set before the editor opens: it makes the next OnForeground rebuild the list, as
    // UpdateList alone cannot add a row.
    addingNewFriend = true;
    if (ui) ui->OpenScreen(Screen::PLAYER_NAME_EDIT_POP, -2);
}

void PopFriends::OnForeground(UIBase* backgroundScreen, bool OnCreate) {
    PopupBase::OnForeground(backgroundScreen, OnCreate);
    if (screenLoaded) {
        if (addingNewFriend) CreateList();
        else UpdateList();
    }
    addingNewFriend = false;
}
