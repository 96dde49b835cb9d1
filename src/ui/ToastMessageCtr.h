#pragma once
// Short messages and collected rewards shown one after another at the top of the screen.
#include <deque>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/Types.h"
#include "profile/Collectable.h"
#include "ui/UIWidgetBase.h"

namespace eng { class Label; class CanvasGroup; class Node; }
class RewardContainer;

class ToastMessageCtr : public UIWidgetBase {
    ENG_CLASS(ToastMessageCtr, UIWidgetBase)
public:
    enum class MessageType : int32_t { Normal = 0, Good = 1, Warning = 2, HighAttention = 3 };
    struct MessageEntry {
        std::string message;
        MessageType mType = MessageType::Normal;
        std::optional<CollectableQty> reward;
    };

    eng::Ref<eng::Label> messageText;
    eng::Ref<RewardContainer> rewardContainer;
    float textLeftEdgeOnReward = 131;  // reference px
    float textRightEdge = 40;          // reference px, the label's inset from the body's right side
    eng::Color textColorNormal = eng::Color::Hex(0xFFFFFF);
    eng::Color textColorGood = eng::Color::Hex(0x7CF29A);
    eng::Color textColorWarn = eng::Color::Hex(0xFFC53D);
    eng::Color textColorAttention = eng::Color::Hex(0xFF6B6B);
    float durationDisplay = 2.0f;      // seconds, scaled time
    float durationTransition = 0.15f;  // seconds, unscaled
    float distanceTransition = 15;     // reference px
    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::Node> toastBody;
    // First in, first out. While a toast is on screen it is still the front entry (it leaves the
    // list when its display ends), but it no longer counts as waiting.
    std::deque<MessageEntry> messageList;

    static constexpr const char* kRewardText = "REWARD ADDED TO YOUR INVENTORY";

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ShowMessage(const std::string& mMessageStr, MessageType mType, bool mAllowDuplicateMsgs);
    void ShowReward(Collectable::Type collType, int32_t qty);
    void ShowReward(const CollectableQty& reward) { ShowReward(reward.Item, reward.count); }
    bool IsShowing() const { return running; }
    // The entry on screen, or null.
    const MessageEntry* OnScreen() const { return frontOnScreen && !messageList.empty() ? &messageList.front() : nullptr; }

private:
    void StartDisplay();
    eng::Routine DisplayRoutine();
    void SetLabelLeftEdge(float left);

    bool running = false;
    bool frontOnScreen = false;  // messageList.front() is being displayed
    eng::RoutineId routineId;
};
