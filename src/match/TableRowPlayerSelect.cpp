/*
 * Fills one row of the friends list from the profile. Setup picks the person and sets the texts,
 * the action and whether the button responds; RefreshData then rewrites just the icon and name, so
 * it relies on the friendID that Setup stored. Widgets are checked before use, so a row without
 * one of them still fills the rest.
 */
#include "match/TableRowPlayerSelect.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/LudoGameManager.h"
#include "match/MatchProfileBridge.h"
#include "match/MatchTapArea.h"
#include "profile/PlayerData.h"

using namespace eng;

void TableRowPlayerSelect::Setup(int32_t id, int32_t selectingParticipant) {
    friendID = id < 0 ? -1 : id;
    PlayerData* p = MatchProfileBridge::Profile();
    MatchTapArea* button = selectorButton.Get();
    // Setup can run again on a row whose button it disabled earlier, so the button starts enabled
    // each time.
    if (button) button->interactable = true;
    if (friendID < 0) {
        if (Image* img = icon.Get()) img->SetSprite(MatchProfileBridge::PlayerIcon());
        if (Label* l = nameText.Get()) l->SetText(MatchProfileBridge::PlayerNameGet() + " (YOU)");
        if (Label* l = winText.Get()) l->SetText(std::to_string(p ? p->pos0 : 0));
        if (Label* l = lossText.Get()) l->SetText(std::to_string(p ? p->loss : 0));
        if (Label* l = actionText.Get()) l->SetText("Edit");
        // The owner's row stops here and offers "Edit" even while a seat is being filled.
        return;
    }
    const FriendData* f = p ? p->FriendGet(friendID) : nullptr;
    if (Image* img = icon.Get()) img->SetSprite(MatchProfileBridge::FriendIcon(friendID));
    // Without a friend record the name comes from the bridge and both counts show 0.
    if (Label* l = nameText.Get()) l->SetText(f ? f->name : MatchProfileBridge::FriendName(friendID));
    if (Label* l = winText.Get()) l->SetText(std::to_string(f ? f->pos0 : 0));
    if (Label* l = lossText.Get()) l->SetText(std::to_string(f ? f->loss : 0));
    std::string action = "Edit";
    if (selectingParticipant >= 0) {
        const LudoParticipant* rec = p && selectingParticipant < 4 ? &p->participants[static_cast<size_t>(selectingParticipant)] : nullptr;
        // Both must match: a seat that carries this id under another kind of control still offers
        // "Select".
        const bool held = rec && rec->control == PlayerControl::Touch && rec->id == friendID;
        action = held ? "SELECTED" : "Select";
        if (button) button->interactable = !held;
    }
    if (Label* l = actionText.Get()) l->SetText(action);
}

void TableRowPlayerSelect::RefreshData(int32_t participationSeq) {
    if (friendID < 0) {
        if (Image* img = icon.Get()) img->SetSprite(MatchProfileBridge::PlayerIcon());
        if (Label* l = nameText.Get())
            l->SetText(MatchProfileBridge::PlayerNameGet() +
                       " <color #78AFFF>(YOU)</color>\n<size=23><color #AF78FF>PARTICIPANT 1</color></size>");
        return;
    }
    if (Image* img = icon.Get()) img->SetSprite(MatchProfileBridge::FriendIcon(friendID));
    std::string name = MatchProfileBridge::FriendName(friendID);
    // Seats count from 0 and the label from 1: seat 2 reads "PARTICIPANT 3" in a match of four,
    // and gets no label in a match of two.
    if (participationSeq >= 0 && participationSeq < LudoGameManager::playerCount)
        name += "\n<size=23><color #AF78FF>PARTICIPANT " + std::to_string(participationSeq + 1) + "</color></size>";
    if (Label* l = nameText.Get()) l->SetText(name);
}

bool TableRowPlayerSelect::IsSelectable() const {
    const MatchTapArea* b = selectorButton.Get();
    // A row without a button counts as not selectable.
    return b && b->interactable;
}
