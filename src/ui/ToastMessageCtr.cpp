/*
 * Queues messages and rewards and shows them one at a time. ShowMessage and ShowReward append an
 * entry and call StartDisplay, which starts the display coroutine unless it is already running.
 * The coroutine works on the front entry and removes it after its fade-out, so entries added
 * meanwhile are picked up by the same loop. The running and frontOnScreen flags tell the other
 * methods how far it has got.
 */
#include "ui/ToastMessageCtr.h"

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetTweens.h"
#include "services/SoundManager.h"
#include "ui/RewardContainer.h"

using namespace eng;

void ToastMessageCtr::Awake() {
    if (CanvasGroup* cg = canvasGroup.Get()) cg->SetAlpha(0);
    if (Node* b = toastBody.Get()) b->SetActive(false);
}

void ToastMessageCtr::OnEnable() {
    // Toasts queued while the widget was off show now.
    if (!messageList.empty()) StartDisplay();
}

void ToastMessageCtr::OnDisable() {
    // The display stops with the widget. The toast that was on screen stays at the front and shows
    // again, from its start, when the widget is enabled.
    if (routineId) Routines::Stop(routineId);
    // A stopped coroutine never reaches its own cleanup, so its state is reset here; otherwise
    // IsShowing and OnScreen would still report a toast.
    routineId = {};
    running = false;
    frontOnScreen = false;
}

void ToastMessageCtr::ShowMessage(const std::string& mMessageStr, MessageType mType, bool mAllowDuplicateMsgs) {
    // A text equal to one waiting in the queue is dropped; the toast already on screen is not waiting.
    if (!mAllowDuplicateMsgs)
        for (size_t i = frontOnScreen ? 1 : 0; i < messageList.size(); ++i)
            if (messageList[i].message == mMessageStr) return;
    // Awake switches the body off. After the first toast it stays active and is hidden by its
    // alpha alone.
    if (Node* b = toastBody.Get()) b->SetActive(true);
    messageList.push_back({mMessageStr, mType, std::nullopt});
    StartDisplay();
}

void ToastMessageCtr::ShowReward(Collectable::Type collType, int32_t qty) {
    if (Node* b = toastBody.Get()) b->SetActive(true);
    messageList.push_back({kRewardText, MessageType::Good, CollectableQty(collType, qty)});
    StartDisplay();
}

void ToastMessageCtr::StartDisplay() {
    if (running && Routines::IsRunning(routineId)) return;
    // The entry stays queued while the widget is inactive, and OnEnable starts the display later.
    if (!GetNode()->ActiveInHierarchy()) return;
    running = true;
    routineId = StartRoutine(GetNode(), DisplayRoutine());
}

void ToastMessageCtr::SetLabelLeftEdge(float left) {
    // A negative left edge means no icon: the right inset is used on both sides, 40 and 40 by
    // default, against 131 and 40 beside a reward.
    if (Label* l = messageText.Get()) l->GetNode()->SetStretch(left < 0 ? textRightEdge : left, 0, textRightEdge, 0);
}

Routine ToastMessageCtr::DisplayRoutine() {
    while (!messageList.empty()) {
        frontOnScreen = true;
        const MessageEntry entry = messageList.front();
        if (Label* l = messageText.Get()) l->SetText(entry.message);
        SoundManager* sound = SoundManager::Instance();
        if (entry.reward) {
            if (sound) sound->playSfx_rewardClaim();
            SetLabelLeftEdge(textLeftEdgeOnReward);
            if (Label* l = messageText.Get()) l->SetColor(textColorGood);
            if (RewardContainer* rc = rewardContainer.Get()) {
                rc->GetNode()->SetActive(true);
                rc->SetReward(*entry.reward, false);
            }
        } else {
            if (sound) sound->playSfx_common_sfx_swipe();
            SetLabelLeftEdge(-1);
            if (RewardContainer* rc = rewardContainer.Get()) rc->GetNode()->SetActive(false);
            Color c = textColorNormal;
            if (entry.mType == MessageType::HighAttention) c = textColorAttention;
            else if (entry.mType == MessageType::Warning) c = textColorWarn;
            else if (entry.mType == MessageType::Good) c = textColorGood;
            if (Label* l = messageText.Get()) l->SetColor(c);
        }
        // The previous toast left the body raised by distanceTransition, so the next one slides
        // from there back to y 0.
        if (Node* b = toastBody.Get()) Tw::AnchorPos(b, {b->AnchoredPosition().x, 0}, durationTransition).SetUnscaled();
        if (CanvasGroup* cg = canvasGroup.Get()) Tw::Fade(cg, 1, durationTransition).SetUnscaled();
        // This wait follows scaled time, so slowed or stopped game time holds the toast longer,
        // while the transitions keep their real length.
        co_await Wait(durationDisplay);
        if (Node* b = toastBody.Get())
            Tw::AnchorPos(b, {b->AnchoredPosition().x, b->AnchoredPosition().y + distanceTransition}, durationTransition)
                .SetUnscaled();
        if (CanvasGroup* cg = canvasGroup.Get()) Tw::Fade(cg, 0, durationTransition).SetUnscaled();
        // Waits out the fade before the loop changes the text, so the next message does not appear
        // inside the departing toast.
        co_await WaitRealtime(durationTransition);
        frontOnScreen = false;
        // The list is public and may have been emptied during the waits, and pop_front on an empty
        // deque is undefined.
        if (!messageList.empty()) messageList.pop_front();
    }
    running = false;
}
