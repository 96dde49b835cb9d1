/*
 * Shows one seat of the match setup in one of two states. SetPlayer stores who sits there, brings
 * back the parts that SetInactive hid and fills in picture and name from the profile bridge;
 * SetInactive undoes this and paints the seat. Parts that are not set are skipped.
 */
#include "match/GameStartLayoutBtn.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/MatchProfileBridge.h"
#include "match/MatchTapArea.h"

using namespace eng;

// With Touch, the id and the seat index decide together: id -1 is the player on seat 0 but an open
// place on seat 2, while id 3 is a friend on either. The background colour is left to SetColor.
void GameStartLayoutBtn::SetPlayer(PlayerControl mControl, int32_t id) {
    playerID = id;
    control = mControl;
    Image* img = icon.Get();
    Label* name = nameText.Get();
    if (img) img->GetNode()->SetActive(true);
    if (name) name->GetNode()->SetActive(true);
    if (Node* plate = namePlate.Get()) plate->SetActive(true);
    if (Node* back = iconBack.Get()) back->SetActive(true);
    if (MatchTapArea* b = button.Get()) b->interactable = true;
    switch (mControl) {
    case PlayerControl::AI:
        if (img) img->SetSprite(MatchProfileBridge::BotIcon(id));
        if (name) name->SetText(MatchProfileBridge::BotName(id));
        break;
    case PlayerControl::Touch:
        if (id < 0 && sequence == 0) {
            if (img) img->SetSprite(MatchProfileBridge::PlayerIcon());
            if (name) name->SetText(MatchProfileBridge::PlayerNameGet() + "(YOU)");
        } else if (id < 0) {
            // A friends' seat nobody fills yet (no friend left to seat): it asks for one.
            if (img) img->SetSprite("Match/BotIcon");
            if (name) name->SetText(pickFriendText);
        } else {
            if (img) img->SetSprite(MatchProfileBridge::FriendIcon(id));
            if (name) name->SetText(MatchProfileBridge::FriendName(id));
        }
        break;
    default:
        break;
    }
}

void GameStartLayoutBtn::SetColor(Color mColor) {
    if (Image* bg = background.Get()) bg->SetColor(mColor);
}

void GameStartLayoutBtn::SetInactive(Color mColor) {
    playerID = -1;
    control = PlayerControl::None;
    if (Image* img = icon.Get()) img->GetNode()->SetActive(false);
    if (Label* name = nameText.Get()) name->GetNode()->SetActive(false);
    if (Node* plate = namePlate.Get()) plate->SetActive(false);
    if (Node* back = iconBack.Get()) back->SetActive(false);
    if (MatchTapArea* b = button.Get()) b->interactable = false;
    SetColor(mColor);
}

// A tile without a tap area counts as not pressable.
bool GameStartLayoutBtn::IsPressable() const {
    const MatchTapArea* b = button.Get();
    return b && b->interactable;
}
