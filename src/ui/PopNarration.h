#pragma once
// The narration popup: plays a conversation of characters' lines with a typing effect.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "ui/NarrationData.h"
#include "ui/PopupBase.h"

namespace eng { class Image; }

class PopNarration : public PopupBase {
    ENG_CLASS(PopNarration, PopupBase)
public:
    int step = 0;
    bool isAnimating = false;
    std::string currentText;  // the formatted text of the line on screen
    std::string conversationID;
    std::vector<NarrationEntry> dialogs;
    std::function<void()> callbackOnComplete;
    bool enableUIAfterCompletion = true;
    int curDialogBGSpriteID = 1;
    bool autoclickDisableTouch = false;

    eng::Ref<eng::Image> dialogBG;
    std::string dialogBGSprites[2];
    eng::Ref<eng::Image> speakerImage;
    eng::Ref<eng::Label> speakerName;
    eng::Ref<eng::Image> timerImage;

    static constexpr float kTypingStep = 0.06f;  // seconds between steps, scaled time
    static constexpr int kTypingChars = 8;       // characters added per step

    void Open(Screen screen, const std::string& mConversationID) override;
    void InitWithDialogs(const std::vector<NarrationEntry>& dialogSeq, std::function<void()> mCallbackOnComplete);
    void SetCallbackOnComplete(std::function<void()> cb) { callbackOnComplete = std::move(cb); }
    void SetEnableUIAfterCompletion(bool status) { enableUIAfterCompletion = status; }
    void SetAutoProceedTimer(float duration, bool disableTouch);
    void SetSkippable(bool status);
    void ClickOK() override;
    void Close() override;

    // "{" and "[" open colour marks, "}" and "]" close them.
    static std::string FormatText(const std::string& text);
    // Characters of the raw text shown so far (code points).
    int ShownCharacters() const { return shownRaw; }

private:
    void ShowLine();
    void Advance();
    void ShowTypedPrefix(int rawCount);
    eng::Routine TypingRoutine();
    void StopTyping();

    std::string rawText;  // the line's text after replacing $PlayerName
    int shownRaw = 0;
    int rawLength = 0;
    eng::RoutineId typing;
    eng::Tween timerTween;
    eng::Sequence hideSequence;
    int lastSpeakerShown = -1;
    bool closingNarration = false;
};
