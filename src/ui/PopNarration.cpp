/*
 * Plays a conversation line by line: Open finds it by id, InitWithDialogs copies its lines, and
 * ShowLine acts on the one at step. Messages are typed out by a routine that lengthens the visible
 * prefix, broadcasts are sent and passed over, and a timed hide switches the node off for a while.
 * A tap during typing completes the line; otherwise it calls Advance, which moves to the next line
 * or closes. The raw text, with its colour marks, drives the typing count, while the formatted
 * text is what the label gets.
 */
#include "ui/PopNarration.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Assets.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetTweens.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"
#include "services/SoundManager.h"
#include "ui/CommonUtilities.h"
#include "ui/CtrBase.h"
#include "ui/HUDCurrency.h"

using namespace eng;

namespace {

// Code points of a UTF-8 text.
std::vector<std::string> CodePoints(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3 shifted right by 5 is 0x6, so two bytes. A stray
        // continuation byte counts as one, so the loop still moves on.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A character cut off by the end of the text takes the bytes that are left.
        if (i + len > s.size()) len = s.size() - i;
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

// Must list the same marks that FormatText turns into tags, or the visible count drifts from the
// text on screen.
bool IsMark(const std::string& cp) { return cp == "{" || cp == "}" || cp == "[" || cp == "]"; }

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the pattern
    // cannot loop forever.
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
}

}  // namespace

// Going byte by byte is fine for UTF-8: no byte of a multi-byte character equals one of these
// ASCII marks.
std::string PopNarration::FormatText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '{') out += "<color=#008EFF>";
        else if (c == '[') out += "<color=#FF008E>";
        else if (c == '}' || c == ']') out += "</color>";
        else out += c;
    }
    return out;
}

void PopNarration::Open(Screen screen, const std::string& mConversationID) {
    screenID = screen;
    conversationID = mConversationID;
    if (const Conversation* c = NarrationData::Current().Find(mConversationID)) {
        InitWithDialogs(c->dialogs, nullptr);
        return;
    }
    // Nothing to say: the popup stays invisible (and lets touches through) until it closes.
    if (CanvasGroup* cg = canvasGroup.Get()) {
        cg->SetAlpha(0);
        cg->blocksRaycasts = false;
    }
    LOG_ERROR("DIALOGS NOT FOUND FOR : " << mConversationID);
    if (UIManager* ui = UIManager::Instance())
        ui->ShowMessageToast("DIALOGS NOT FOUND FOR : " + mConversationID, ToastMessageCtr::MessageType::Normal);
    Ref<PopNarration> self(this);
    CommonUtilities::DelayedCallback(0.25f, [self] { if (self) self->Close(); });
}

void PopNarration::InitWithDialogs(const std::vector<NarrationEntry>& dialogSeq, std::function<void()> mCallbackOnComplete) {
    // A copy, so the running conversation survives a NarrationData::Set.
    dialogs = dialogSeq;
    // A null callback keeps one that was set earlier.
    if (mCallbackOnComplete) callbackOnComplete = std::move(mCallbackOnComplete);
    TransitionIn();
    if (UIManager* ui = UIManager::Instance()) ui->HUDCurrencyShow(static_cast<int32_t>(HUDCurrency::Items::NONE));
    step = 0;
    ShowLine();
}

void PopNarration::Advance() {
    // Stops the old routine before the step changes, so it cannot go on revealing text over the
    // next line.
    StopTyping();
    ++step;
    if (step >= static_cast<int>(dialogs.size())) {
        Close();
        return;
    }
    ShowLine();
}

void PopNarration::ShowLine() {
    // Broadcast lines advance at once; walk them here rather than recursing.
    while (step >= 0 && step < static_cast<int>(dialogs.size())) {
        const NarrationEntry& e = dialogs[static_cast<size_t>(step)];
        switch (e.type) {
            case NarrationEntry::Type::BroadcastMessage:
                if (DataManager* dm = dataManager())
                    dm->Broadcast(e.text, DataManager::BroadcastSourceType::Screen, static_cast<int32_t>(screenID));
                ++step;
                continue;
            case NarrationEntry::Type::HideForDuration: {
                float seconds = 0;
                const std::string& t = e.text;
                // Reads a leading number, so "2.5" hides for two and a half seconds; text that
                // does not parse counts as 0 and starts no timer.
                auto res = std::from_chars(t.data(), t.data() + t.size(), seconds);
                if (res.ec != std::errc()) seconds = 0;
                if (seconds > 0) {
                    GetNode()->SetActive(false);
                    Ref<PopNarration> self(this);
                    Ref<Node> node(GetNode());
                    hideSequence = Tw::DelayedCall(seconds, [self, node] {
                        // The node comes back before Advance, so the next line starts its typing
                        // routine on an active node.
                        if (Node* n = node.Get()) n->SetActive(true);
                        if (PopNarration* p = self.Get()) p->Advance();
                    });
                }
                return;
            }
            case NarrationEntry::Type::MessageFromCharacter: {
                if (SoundManager* s = SoundManager::Instance()) s->playSfx_dialogNext();
                const std::string name = NarrationData::SpeakerName(e.speaker);
                if (e.speaker != 0 && !name.empty()) {
                    if (Label* l = speakerName.Get()) l->SetText(name);
                    if (Image* img = speakerImage.Get()) {
                        img->GetNode()->SetActive(true);
                        if (e.speaker != lastSpeakerShown) {
                            const std::string sprite = "Kit/Speaker_" + name;
                            // A speaker without a sprite of their own, as .svg or .png, gets the
                            // generic one.
                            img->SetSprite(Assets::Resolve("Sprites/" + sprite, {".svg", ".png"}).empty() ? "Kit/Speaker"
                                                                                                     : sprite);
                            // The background flips between its two sprites when the speaker
                            // changes, but not for the first one: speakers 2, 2, 3, 2 starting on
                            // background 0 give 0, 0, 1, 0.
                            if (lastSpeakerShown > 0) curDialogBGSpriteID = 1 - curDialogBGSpriteID;
                            lastSpeakerShown = e.speaker;
                        }
                    }
                } else {
                    if (Label* l = speakerName.Get()) l->SetText("");
                    if (Image* img = speakerImage.Get()) img->GetNode()->SetActive(false);
                }
                if (Image* bg = dialogBG.Get())
                    if (!dialogBGSprites[curDialogBGSpriteID].empty()) bg->SetSprite(dialogBGSprites[curDialogBGSpriteID]);
                rawText = e.text;
                std::string player;
                if (PlayerData* pd = playerData()) player = pd->PlayerNameGet();
                // The name goes in before formatting and counting, so it is typed out like the
                // rest and any marks in it are treated the same way.
                ReplaceAll(rawText, "$PlayerName", player);
                currentText = FormatText(rawText);
                if (CtrBase* ctr = CtrBase::Current())
                    ctr->ExecuteBaseAction(e.showUI ? CtrBase::BaseAction::ShowBaseUI : CtrBase::BaseAction::HideBaseUI);
                StopTyping();
                // Set before the routine starts, since a short line ends the routine without
                // waiting, and that clears the flag.
                isAnimating = true;
                rawLength = static_cast<int>(CodePoints(rawText).size());
                ShowTypedPrefix(std::min(kTypingChars, rawLength));
                typing = StartRoutine(GetNode(), TypingRoutine());
                return;
            }
            default:
                return;
        }
    }
    // Reached when the last lines were broadcasts: nothing is left to wait for a tap, so the popup
    // closes itself.
    if (step >= static_cast<int>(dialogs.size()) && !dialogs.empty()) Close();
}

// The label gets the whole formatted text each time and only the number of visible characters
// grows, so a tag is never cut in half. rawCount includes marks: for "Go {now}" a count of 5
// covers "Go {n" and shows 4 characters.
void PopNarration::ShowTypedPrefix(int rawCount) {
    shownRaw = rawCount;
    Label* l = bodyText.Get();
    if (!l) return;
    l->SetText(currentText);
    if (rawCount >= rawLength) {
        l->SetVisibleCharacters(-1);
        return;
    }
    // Marks become tags: count only the characters that show.
    int visible = 0;
    const auto cps = CodePoints(rawText);
    for (int i = 0; i < rawCount && i < static_cast<int>(cps.size()); ++i)
        if (!IsMark(cps[static_cast<size_t>(i)])) ++visible;
    l->SetVisibleCharacters(visible);
}

Routine PopNarration::TypingRoutine() {
    // ShowLine has already shown the first batch. With batches of 3 and a length of 8, the
    // prefixes run 3, 6, 8.
    int count = kTypingChars;
    while (count < rawLength) {
        co_await Wait(kTypingStep);
        count += kTypingChars;
        ShowTypedPrefix(std::min(count, rawLength));
    }
    isAnimating = false;
}

// Leaves isAnimating alone; a caller that ends the typing early clears it itself.
void PopNarration::StopTyping() {
    if (typing) Routines::Stop(typing);
    typing = {};
}

void PopNarration::ClickOK() {
    if (closingNarration || IsClosing()) return;
    if (isAnimating) {
        StopTyping();
        isAnimating = false;
        ShowTypedPrefix(rawLength);
        return;
    }
    Advance();
}

// Replaces a countdown already running. The fill tween on the timer image is the clock itself, so
// without that image nothing advances by time.
void PopNarration::SetAutoProceedTimer(float duration, bool disableTouch) {
    timerTween.Kill();
    autoclickDisableTouch = disableTouch;
    if (disableTouch)
        if (Node* b = confirmBtn.Get()) b->SetActive(false);
    Image* timer = timerImage.Get();
    if (!timer) return;
    timer->GetNode()->SetActive(true);
    timer->SetFillAmount(1);
    Ref<PopNarration> self(this);
    timerTween = Tw::Fill(timer, 0, duration).SetEase(Ease::Linear).OnComplete([self] {
        if (PopNarration* p = self.Get()) {
            // Unlike a tap, the timer does not complete a half-typed line first; it goes straight
            // on to the next.
            if (p->isAnimating) {
                p->StopTyping();
                p->isAnimating = false;
            }
            p->Advance();
        }
    });
}

void PopNarration::SetSkippable(bool status) { SetCloseButtonVisibility(status); }

void PopNarration::Close() {
    if (closingNarration || IsClosing()) return;
    // Tested before closingNarration is set, or the later close from the front would be turned
    // away by the guard above.
    if (isInBackground) {
        PopupBase::Close();  // only marks it; it closes when it returns to the front
        return;
    }
    closingNarration = true;
    StopTyping();
    timerTween.Kill();
    if (enableUIAfterCompletion) {
        if (CtrBase* ctr = CtrBase::Current()) ctr->ExecuteBaseAction(CtrBase::BaseAction::ShowBaseUI);
        if (UIManager* ui = UIManager::Instance())
            ui->HUDCurrencyShow(static_cast<int32_t>(HUDCurrency::Items::GOLD_GEMS_LIFE));
    }
    if (SoundManager* s = SoundManager::Instance()) s->playSfx_dialogSkip();
    // Runs before the base class closes the popup; a Close called from inside the callback returns
    // at once because closingNarration is set.
    if (auto cb = callbackOnComplete) cb();
    PopupBase::Close();
}
