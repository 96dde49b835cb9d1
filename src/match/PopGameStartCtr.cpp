/*
 * Sets up a match: player count, the owner's colour and who sits on each seat. The choices go into
 * LudoGameManager's static playerCount and mainPlayerColor and into the profile's participant
 * records, not into the popup itself. Each valid change ends in UpdateLayout, which repairs the
 * records for the current mode and redraws the tiles from them. ClickOK then stores the level and
 * loads the scene of the chosen game.
 */
#include "match/PopGameStartCtr.h"

#include <algorithm>
#include <cctype>

#include "backend/KSConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/CtrHome.h"
#include "match/GameStartLayoutBtn.h"
#include "match/LudoGameManager.h"
#include "match/MatchProfileBridge.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"
#include "services/SoundManager.h"
#include "ui/CommonUtilities.h"

using namespace eng;

namespace {

// Moves a highlight frame onto a button, keeping the frame's own parent.
void MoveOnto(Node* frame, Node* target) {
    // Copies the anchored position only, so the frame lands on the button just when both are laid
    // out from the same parent area and anchors.
    if (!frame || !target) return;
    frame->SetAnchoredPosition(target->AnchoredPosition());
    frame->SetActive(true);
}

// Gives the words SetPlayerColor understands. "None" is not one of them and ends in its invalid
// colour message.
std::string ColorName(LudoColor c) {
    switch (c) {
    case LudoColor::Red: return "Red";
    case LudoColor::Green: return "Green";
    case LudoColor::Blue: return "Blue";
    case LudoColor::Yellow: return "Yellow";
    default: return "None";
    }
}

}  // namespace

void PopGameStartCtr::ClickSound() const {
    if (SoundManager* s = SoundManager::Instance()) s->playSfx_buttonClicked();
}

// The value 1 is the mark for a game with friends, not a level, so it falls back to the last
// unlocked level just as a negative value does; 0, 2 and above are taken as the level itself.
int32_t PopGameStartCtr::LevelForParam(int32_t mType) {
    if (mType >= 0 && mType != 1) return mType;
    PlayerData* p = MatchProfileBridge::Profile();
    return p ? p->lastUnlockedStageLevel : 0;
}

void PopGameStartCtr::Open(Screen screen, int32_t mType) {
    gameMode = CtrHome::gameMode == GameMode::SnL ? "S&L" : "LUDO";
    screenID = screen;
    matchLevel = LevelForParam(mType);
    const bool friends = mType == 1;
    gameType = friends ? PlayerControl::Touch : PlayerControl::AI;
    if (Node* b = friendScreenBtn.Get()) b->SetActive(friends);
    if (Node* s = layoutSubtitleText.Get()) s->SetActive(friends);
    SetHeader(friends ? gameMode + " WITH LOCAL FRIENDS" : "PLAY " + gameMode + " Vs COMPUTER");
    PopupBase::Open(screen, mType);
    if (Node* ok = confirmBtn.Get()) CommonUtilities::AnimateObject(ok, CommonUtilities::AnimateObjectStyle::Standout, 0.75f);
    Ref<PopGameStartCtr> self(this);
    // The stored choices are applied through the normal setters while isScreenLoaded is still
    // false, which keeps them from playing the click sound. The flag is raised only afterwards.
    CommonUtilities::DelayedCallback(loadDelay, [self] {
        PopGameStartCtr* p = self.Get();
        if (!p) return;
        p->SetPlayerColor(ColorName(LudoGameManager::mainPlayerColor));
        p->SetPlayerCount(LudoGameManager::playerCount);
        p->isScreenLoaded = true;
    });
}

void PopGameStartCtr::SetPlayerCount(int32_t mCount) {
    if (isScreenLoaded) ClickSound();
    // A count outside 2 to 4 leaves the stored count and the highlighted button as they were.
    if (mCount < 2 || mCount > 4) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowMessageToast(invalidCountMessage, ToastMessageCtr::MessageType::Normal);
        return;
    }
    LudoGameManager::playerCount = mCount;
    // The chosen count is a white face with a dark figure, the others dull faces with white ones.
    for (size_t i = 0; i < playerSelBtn.size(); ++i)
        if (Image* img = playerSelBtn[i].Get()) {
            // Button 0 stands for two players, so the count 3 lights button 1.
            const bool chosen = static_cast<int32_t>(i) == mCount - 2;
            img->SetColor(chosen ? Color(1, 1, 1, 1) : colDull);
            if (Node* n = img->GetNode()->Find("Label"))
                if (Label* l = n->GetComponent<Label>()) {
                    l->SetColor(chosen ? Color::Hex(0x1B2340) : Color(1, 1, 1, 1));
                    l->outlineWidth = chosen ? 0.f : 3.f;
                }
        }
    if (Image* chosen = playerSelBtn[static_cast<size_t>(mCount - 2)].Get()) MoveOnto(playerSelector.Get(), chosen->GetNode());
    if (Node* list = rewardsContainer.Get()) {
        if (DataManager* dm = DataManager::Instance())
            CommonUtilities::CreateCollectableContainedList(dm->GetRewardsListOnLudoWin(mCount - 1), rewardItemTemplate, list);
    }
    UpdateLayout();
}

void PopGameStartCtr::SetPlayerColor(const std::string& color) {
    if (isScreenLoaded) ClickSound();
    std::string lower = color;
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    LudoColor chosen = LudoColor::None;
    Node* btn = nullptr;
    if (lower == "red") chosen = LudoColor::Red, btn = colSelBtnRed.Get();
    else if (lower == "green") chosen = LudoColor::Green, btn = colSelBtnGreen.Get();
    else if (lower == "blue") chosen = LudoColor::Blue, btn = colSelBtnBlue.Get();
    else if (lower == "yellow") chosen = LudoColor::Yellow, btn = colSelBtnYellow.Get();
    // An unknown word keeps the colour chosen before; the tiles are still redrawn with it.
    if (chosen == LudoColor::None) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowMessageToast(invalidColorMessage, ToastMessageCtr::MessageType::Normal);
        UpdateLayout();
        return;
    }
    MoveOnto(colorSelector.Get(), btn);
    LudoGameManager::mainPlayerColor = chosen;
    UpdateLayout();
}

bool PopGameStartCtr::IsSeatActive(int32_t seat, int32_t count) {
    if (seat < 0 || seat > 3) return false;
    // Two players sit on seats 0 and 2, opposite each other; three take 0, 1 and 2.
    if (count <= 2) return seat == 0 || seat == 2;
    return seat < count;
}

// Walks the fixed colour ring from the owner's colour: with Green the start is 2, so seats 0 to 3
// become Green, Red, Blue and Yellow. A main colour of None counts as Red.
LudoColor PopGameStartCtr::SeatColor(LudoColor mainColor, int32_t seat) {
    static constexpr LudoColor order[4] = {LudoColor::Blue, LudoColor::Yellow, LudoColor::Green, LudoColor::Red};
    int k = 3;  // Red
    if (mainColor == LudoColor::Green) k = 2;
    else if (mainColor == LudoColor::Yellow) k = 1;
    else if (mainColor == LudoColor::Blue) k = 0;
    return order[(k + seat) % 4];
}

Color PopGameStartCtr::ColorOf(LudoColor c) const {
    switch (c) {
    case LudoColor::Red: return colRed;
    case LudoColor::Blue: return colBlue;
    case LudoColor::Yellow: return colYellow;
    case LudoColor::Green: return colGreen;
    default: return colDull;
    }
}

// Finds the first friend in list order who holds no active seat, or -1 if there is none. A friend
// left on a seat this player count does not use still counts as free.
int32_t PopGameStartCtr::GetUnassignedPlayer() const {
    PlayerData* p = MatchProfileBridge::Profile();
    if (!p) return -1;
    for (const FriendData& f : p->friends) {
        bool seated = false;
        for (int32_t i = 0; i < 4 && !seated; ++i) {
            if (!IsSeatActive(i, LudoGameManager::playerCount)) continue;
            const LudoParticipant& rec = p->participants[static_cast<size_t>(i)];
            seated = rec.control == PlayerControl::Touch && rec.id == f.id;
        }
        if (!seated) return f.id;
    }
    return -1;
}

void PopGameStartCtr::UpdateLayout() {
    PlayerData* p = MatchProfileBridge::Profile();
    const int32_t count = LudoGameManager::playerCount;
    for (int32_t i = 0; i < 4; ++i) {
        GameStartLayoutBtn* tile = playerTile[static_cast<size_t>(i)];
        if (!IsSeatActive(i, count)) {
            if (tile) tile->SetInactive(colDull);
            continue;
        }
        if (p) {
            LudoParticipant& rec = p->participants[static_cast<size_t>(i)];
            // Has to be worked out before the next line overwrites the control, which is what
            // tells a friend's id from a bot's index.
            const bool heldFriend = rec.control == PlayerControl::Touch && rec.id >= 0 && p->FriendGet(rec.id);
            rec.control = gameType;
            if (i == 0) {
                // Seat 0 is the owner in both modes, so this undoes the AI control just written in
                // a bot game.
                rec = {PlayerControl::Touch, -1};
            } else if (gameType == PlayerControl::AI) {
                // Bots are numbered from 0 by seat: seats 1 to 3 get 0 to 2, and a two-player game
                // uses bot 1 on seat 2.
                rec.id = i - 1;
            } else if (!heldFriend) {
                // A record left by a bot game (a bot's index) or a friend no longer in the list
                // is not a friend's seat: it takes the next friend nobody sits as.
                rec.id = -1;
                // The id is cleared first because this record is already marked Touch: a leftover
                // bot index 0 would make friend 0 look seated and be passed over.
                rec.id = GetUnassignedPlayer();
            }
        }
        if (tile) {
            tile->SetColor(ColorOf(SeatColor(LudoGameManager::mainPlayerColor, i)));
            // Without a profile the tile is drawn from the same default numbering, and nothing is
            // stored.
            const LudoParticipant rec = p ? p->participants[static_cast<size_t>(i)] : LudoParticipant{gameType, i == 0 ? -1 : i - 1};
            tile->SetPlayer(i == 0 ? PlayerControl::Touch : rec.control, rec.id);
        }
    }
}

void PopGameStartCtr::EditParticipant(int32_t mBtnSeq) {
    LOG_DEBUG("Editing Participant: " << mBtnSeq);
    // The owner's seat and the seats of a bot game cannot be changed. For the others the friends
    // list gets the seat number and writes the record itself.
    if (mBtnSeq == 0 || gameType != PlayerControl::Touch) return;
    if (UIManager* ui = UIManager::Instance()) ui->OpenScreen(Screen::FRIENDS, mBtnSeq);
}

void PopGameStartCtr::ClickOK() {
    // Only the first tap starts the load; nothing in this code lowers the flag again.
    if (loadRequested) return;
    loadRequested = true;
    DataManager* dm = DataManager::Instance();
    if (dm) dm->lastPlayedLevel = matchLevel;
    if (UIManager* ui = UIManager::Instance()) ui->OverlayCurtain(true, false);
    const std::string scene = CtrHome::gameMode == GameMode::SnL ? KSConfig::scene_playSnL : KSConfig::scene_playLudo;
    if (dm) dm->LoadScene(scene, false);
    else LOG_ERROR("Match setup: no data service to load " << scene);
    ClickSound();
}

void PopGameStartCtr::OnForeground(UIBase* backgroundScreen, bool OnCreate) {
    PopupBase::OnForeground(backgroundScreen, OnCreate);
    // The friends list may have changed seats or friends while it was on top, so the tiles are
    // read again. Before the delayed start in Open has run there is nothing to refresh yet.
    if (isScreenLoaded) UpdateLayout();
}
