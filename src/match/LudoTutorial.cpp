/*
 * Leads a new player through two rolls with fixed values and two moves, then out to the main menu.
 * The manager's tutorialStep drives it: 1 waits for the first roll, 2 for the move it allows, 3
 * for the second roll and its move, and 4 for the closing dialog. The match calls in on dice
 * values, skipped turns and finished moves, and each handler acts only in the steps it knows.
 * Start has to run first; Exit takes back the dialog's place, the pointer and the locked back key.
 */
#include "match/LudoTutorial.h"

#include <vector>

#include "backend/KSConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Label.h"
#include "match/LudoGameManager.h"
#include "match/LudoPlayer.h"
#include "match/LudoToken.h"
#include "match/MatchProfileBridge.h"
#include "match/MatchTimers.h"
#include "match/MatchWidgets.h"
#include "match/PlayerUICtr.h"
#include "match/UICtr.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"
#include "ui/MiniDialog.h"
#include "ui/Palette.h"
#include "ui/UIManager.h"

namespace {

// Null when there is no UI manager or no dialog, so callers check it and the tutorial goes on
// without texts.
MiniDialog* Dialog() {
    if (!UIManager::Exists()) return nullptr;
    return UIManager::Instance()->miniDialog.Get();
}

void Log(const char* step) { MatchProfileBridge::LogOnSelfServer(LudoTutorial::logEvent, step, ""); }

// Together with the game manager as owner, this key names the pointer's touch listener; adding and
// removing must use the same pair.
constexpr const char* kPointerKey = "tutorialPointer";
// Reference pixels between the screen's top edge and the dialog's box: room for the speaker's
// picture, which stands out above the box.
constexpr float kBoxTopGap = 90;

void SetFtueStep(int step) {
    if (DataManager* dm = DataManager::Instance()) dm->ftueStep = step;
}

}  // namespace

// Without a profile the tutorial is not due. Otherwise both the tag and a step above 0 rule it
// out, and either is enough.
bool LudoTutorial::IsDue() {
    const PlayerData* p = MatchProfileBridge::Profile();
    if (!p) return false;
    return !p->HasPersistentTag(KSConfig::TAG_FTUE_CONTROLS) && MatchProfileBridge::FtueStep() <= 0;
}

void LudoTutorial::Start() {
    if (gm.pauseButton) gm.pauseButton->SetActive(false);
    gm.tutorialStep = 1;
    gm.startPlayerIndex = 0;
    // The opponents of the first match are bots 1 to 3 (a record that seats nobody seats a bot);
    // an index beyond a shorter bot list wraps round to its start.
    const int bots = MatchProfileBridge::BotCount();
    for (int i = 0; i < 3; ++i) {
        MatchParticipant rec = MatchProfileBridge::GetParticipant(i);
        // With 2 bots the three seats get 1, 0 and 1; with 3 they get 1, 2 and 0. With no bots the
        // plain numbers 1 to 3 stay, as the check on the count avoids a modulo by zero.
        rec.id = bots > 0 && i + 1 >= bots ? (i + 1) % bots : i + 1;
        if (rec.control == PlayerControl::None) rec.control = PlayerControl::AI;
        MatchProfileBridge::SetParticipant(i, rec);
    }
    // Keeps the player from backing out midway; Exit switches the key on again.
    if (UIManager::Exists()) UIManager::Instance()->SetBackKeyEnabled(false);
    if (MiniDialog* d = Dialog()) {
        d->Reset();
        ShowText(textWelcome);
        eng::Ref<eng::Object> owner(&gm);
        LudoGameManager* manager = &gm;
        d->ShowSkipButton({owner, "tutorialSkip"}, [manager] { manager->ExitFTUEToMainMenu(true); });
    }
    MatchTimers::Schedule(pointerDelay, eng::Ref<eng::Object>(&gm), [this] {
        // The player may have rolled already.
        if (gm.tutorialStep == 1 && gm.gameState != GameState::DICE_ROLLING) PointAtDice();
    });
    // The marker the closing texts point the player to; hidden until then.
    if (!gm.homeIndicator && gm.uiCtr) {
        eng::Node* marker = gm.uiCtr->GetNode()->CreateChild("HomeIndicator");
        marker->SetSizeDelta({260, 110});
        marker->SetAnchoredPosition({0, 0});
        eng::Label* label = match::MakeText(marker, "Label", "HOME", 64, {260, 110}, {0, 0}, true);
        label->SetColor(Palette::kGold);
        label->outlineColor = eng::Color::Hex(0x1B2340);
        label->outlineWidth = 5;
        gm.homeIndicator = marker;
    }
    Log("3a_LudoStart");
}

// Returns the value the match has to use: fixed in steps 1 and 3, the real roll otherwise. The
// first roll moves on to step 2 at once, while the second stays in step 3 until its move is done.
int LudoTutorial::OnDiceValue(int value) {
    switch (gm.tutorialStep) {
        case 1:
            value = forcedFirstRoll;
            HidePointer();
            ShowText(textFirstSix);
            gm.tutorialStep = 2;
            Log("3b_DiceRoll1");
            break;
        case 3:
            value = forcedSecondRoll;
            // The second roll brings no further throw, so one move completes the lesson.
            gm.canRollDiceAgain = false;
            HidePointer();
            ShowText(textMoveByDice);
            Log("3d_DiceRoll2");
            break;
        default:
            break;
    }
    return value;
}

void LudoTutorial::AfterDiceValue() {
    // The highlight shows once the seat has taken the value.
    if (gm.tutorialStep == 2 || gm.tutorialStep == 3) PointAtFirstToken();
}

// Repeats the roll that was lost, with its fixed value: a skip in step 1 or 2 leads back to the
// first roll, one in step 3 to the second. In other steps a skip changes nothing here.
void LudoTutorial::OnTurnSkipped() {
    if (gm.tutorialStep < 1 || gm.tutorialStep > 3) return;
    // The six of step 2 was not used: the player rolls it again.
    if (gm.tutorialStep == 2) gm.tutorialStep = 1;
    gm.startPlayerIndex = 0;
    gm.canRollDiceAgain = true;
    ShowText(textTimeOut);
    PointAtDice();
}

void LudoTutorial::OnMovementDone(LudoToken* token) {
    // Only the player's own moves lead the tutorial on (not a bot's, nor a token sent back).
    const LudoPlayer* mine = gm.GetPlayer(LudoGameManager::mainPlayerColor);
    if (!token || !mine || token->player != mine) return;
    if (gm.tutorialStep == 2) {
        ShowText(textRollAgain);
        gm.tutorialStep = 3;
        PointAtDice();
        Log("3c_MoveTok1");
    } else if (gm.tutorialStep == 3) {
        HidePointer();
        if (MiniDialog* d = Dialog()) {
            d->HideSkipButton(true);
            d->SetText(std::vector<std::string>{textGoal, textFullGame});
            d->SetBGState(true, true);
            eng::Ref<eng::Object> owner(&gm);
            LudoGameManager* manager = &gm;
            // The match is left only when the player closes the dialog, so the closing texts can
            // be read first.
            d->onDialogClose.Add({owner, "tutorialDone"}, [manager] { manager->ExitFTUEToMainMenu(false); });
        }
        MatchProfileBridge::SetAutoMoveSingleToken(true);
        ShowHomeIndicator();
        // From step 4 on the handlers above let dice values, skips and moves pass untouched.
        gm.tutorialStep = 4;
        // Stored as soon as the lesson is complete, not when the dialog closes; that is why Exit
        // stores it only for a skip.
        SetFtueStep(1);
        Log("3e_MoveTok2");
    }
}

void LudoTutorial::Exit(bool didSkip) {
    if (didSkip) {
        SetFtueStep(1);
        Log("3z_Skip");
    }
    HidePointer();
    if (MiniDialog* d = Dialog()) {
        d->Reset();
        d->SetVisible(false);
    }
    // The dialog belongs to the UI manager and outlives the tutorial, so its box goes back to
    // where it was found.
    PlaceDialogAtTop(false);
    // Has to come after HidePointer, which locks the back key again while tutorialStep is above 0.
    if (UIManager::Exists()) UIManager::Instance()->SetBackKeyEnabled(true);
}

eng::Node* LudoTutorial::PointerTarget() const { return pointed; }

void LudoTutorial::ShowText(const std::string& text) {
    MiniDialog* d = Dialog();
    if (!d) return;
    PlaceDialogAtTop(true);
    d->SetText(text, 0);
    d->SetBGState(false, false);
}

void LudoTutorial::PlaceDialogAtTop(bool top) {
    MiniDialog* d = Dialog();
    eng::Node* box = d ? d->GetNode()->Find("Box") : nullptr;
    // Asking for the place the box already has does nothing. Without this, a second ShowText would
    // save the top position as the home position, and Exit could not restore the real one.
    if (!box || top == boxMoved) return;
    if (top) {
        boxHome = {box->AnchorMin(), box->AnchorMax(), box->Pivot(), box->AnchoredPosition()};
        box->SetAnchors({0.5f, 1}, {0.5f, 1});
        box->SetPivot({0.5f, 1});
        box->SetAnchoredPosition({0, -kBoxTopGap});
    } else {
        box->SetAnchors(boxHome.anchorMin, boxHome.anchorMax);
        box->SetPivot(boxHome.pivot);
        box->SetAnchoredPosition(boxHome.position);
    }
    boxMoved = top;
}

// Shows the overlay over a target and keeps one touch for it: the first touch removes the listener
// and then runs the action.
void LudoTutorial::PointAt(eng::Node* target, std::function<void()> onTouch) {
    if (!target || !UIManager::Exists()) return;
    UIManager* ui = UIManager::Instance();
    pointed = target;
    eng::Ref<eng::Object> owner(&gm);
    // The overlay takes the touch over its target: the touch acts as the tap on the target would.
    ui->ftueTouched.Add({owner, kPointerKey}, [this, onTouch] {
        const std::function<void()> act = onTouch;  // the removal below drops this listener
        pointed = nullptr;
        if (UIManager::Exists()) UIManager::Instance()->ftueTouched.Remove({eng::Ref<eng::Object>(&gm), kPointerKey});
        // Runs last, because the action may roll the dice or move a pawn and so set the next
        // pointer, which the clearing above would otherwise wipe out.
        if (act) act();
    });
    ui->FTUEOverlayShow(target);
}

void LudoTutorial::PointAtDice() {
    LudoPlayer* seat = gm.GetCurPlayer();
    if (!seat || !seat->playerUI || !seat->playerUI->diceTouchArea) return;
    LudoGameManager* manager = &gm;
    PointAt(seat->playerUI->diceTouchArea, [manager] { manager->ScreenTouched(); });
}

void LudoTutorial::PointAtFirstToken() {
    LudoPlayer* seat = gm.GetCurPlayer();
    if (!seat || seat->tokens.empty() || !seat->tokens.front()->selectorImg) return;
    LudoToken* token = seat->tokens.front();
    // The first pawn is pointed at only while its own highlight shows, so a pawn that cannot use
    // the roll gets no pointer.
    if (!token->HighlightShown()) return;
    // The pawn may be gone by the time of the touch, so it is held by reference and looked up
    // then. OnTouch checks the turn once more.
    eng::Ref<LudoToken> ref(token);
    PointAt(token->selectorImg, [ref] {
        if (LudoToken* t = ref.Get()) t->OnTouch();
    });
}

// May be called at any time: with nothing pointed at, it leaves the overlay and the back key
// alone.
void LudoTutorial::HidePointer() {
    if (!pointed) return;
    pointed = nullptr;
    if (!UIManager::Exists()) return;
    UIManager* ui = UIManager::Instance();
    ui->ftueTouched.Remove({eng::Ref<eng::Object>(&gm), kPointerKey});
    ui->FTUEOverlayHide();
    // Still no back key while the tutorial runs.
    if (gm.tutorialStep > 0) ui->SetBackKeyEnabled(false);
}

void LudoTutorial::ShowHomeIndicator() {
    if (gm.homeIndicator) gm.homeIndicator->SetActive(true);
}
