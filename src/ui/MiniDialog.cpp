/*
 * Shows one text, or steps through a queue of them, in a dialog whose node is switched on and off.
 * A non-empty queue is stored and its first text goes through the single-text SetText, which
 * raises the dialog. Close then shows the next queued text or, when none is left, hides the dialog
 * and raises onDialogClose. Button handlers are held in events by listener key, and Reset drops
 * them together with the texts.
 */
#include "ui/MiniDialog.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "ui/CommonUtilities.h"

using namespace eng;

void MiniDialog::Awake() {
    // A dialog that starts hidden wakes on its first SetText: only a dialog never reset starts clean.
    if (!wasReset) Reset();
}

void MiniDialog::Reset() {
    // Set here so that an Awake that comes after this call keeps the texts and listeners added in
    // between.
    wasReset = true;
    if (Label* l = textBox.Get()) l->SetText("");
    onDialogClose.Clear();
    onDialogChanged.Clear();
    btnMainClickAction.Clear();
    btnSkipClickAction.Clear();
    if (Node* b = btnMain.Get()) b->SetActive(false);
    if (Node* b = btnSkip.Get()) b->SetActive(false);
    textQueue.clear();
    curText = -1;
}

std::string MiniDialog::Text() const {
    Label* l = textBox.Get();
    return l ? l->Text() : std::string();
}

void MiniDialog::ShowText(const std::string& text) {
    if (Label* l = textBox.Get()) l->SetText(text);
}

void MiniDialog::SetText(const std::string& text, float autoDisableDuration) {
    autoHide.Kill();  // an earlier timed text must not hide this one
    // Comes before ShowText: this activation can run Awake, whose Reset would wipe a text already
    // set.
    SetVisible(true);
    if (Node* bg = bgCloseButton.Get()) bg->SetActive(true);
    if (Node* h = tapHint.Get()) h->SetActive(true);
    ShowText(text);
    // A timed text takes no taps and shows no hint. Its timer only hides the node, so
    // onDialogClose is not raised.
    if (autoDisableDuration > 0) {
        SetBGState(true, false);
        Ref<MiniDialog> self(this);
        autoHide = Tw::DelayedCall(autoDisableDuration, [self] { if (self) self->SetVisible(false); });
    } else {
        SetBGState(true, true);
    }
}

// Hides the main button but keeps its listeners. An empty list leaves the dialog's visibility as
// it is.
void MiniDialog::SetText(const std::vector<std::string>& mTextQueue) {
    HideActionButton(false);
    textQueue = mTextQueue;
    if (textQueue.empty()) {
        curText = -1;
        return;
    }
    curText = 0;
    SetText(textQueue[0], 0);
}

void MiniDialog::SetVisible(bool status) { GetNode()->SetActive(status); }
bool MiniDialog::IsVisible() const { return GetNode()->ActiveSelf(); }

void MiniDialog::SetBGState(bool visible, bool touchable) {
    if (Node* bg = bgCloseButton.Get()) {
        bg->SetActive(visible);
        if (Image* img = bg->GetComponent<Image>()) img->raycastTarget = touchable;
    }
    if (Node* h = tapHint.Get()) h->SetActive(touchable);
}

// With three texts, curText starts at 0: the first two calls show texts 1 and 2, and the third
// reaches 3, ends the queue and hides the dialog.
void MiniDialog::Close() {
    if (curText >= 0) {
        ++curText;
        if (curText < static_cast<int>(textQueue.size())) {
            ShowText(textQueue[static_cast<size_t>(curText)]);
            onDialogChanged.Invoke(curText);
            return;
        }
        curText = -1;
        textQueue.clear();
    }
    // The queue is cleared and the node hidden before the event, so a listener may show a new text
    // without this call undoing it.
    autoHide.Kill();
    SetVisible(false);
    onDialogClose.Invoke();
}

// A null onClick still shows the button, just without adding a listener.
void MiniDialog::ShowActionButton(const ListenerKey& key, std::function<void()> onClick, const std::string& text) {
    if (Node* b = btnMain.Get()) b->SetActive(true);
    if (Label* l = btnMainText.Get()) l->SetText(text);
    if (onClick) btnMainClickAction.Add(key, std::move(onClick));
}

void MiniDialog::RemoveActionButtonListener(const ListenerKey& key, bool hide) {
    btnMainClickAction.Remove(key);
    if (hide)
        if (Node* b = btnMain.Get()) b->SetActive(false);
}

void MiniDialog::HideActionButton(bool removeAllListeners) {
    if (Node* b = btnMain.Get()) b->SetActive(false);
    if (removeAllListeners) btnMainClickAction.Clear();
}

void MiniDialog::ShowSkipButton(const ListenerKey& key, std::function<void()> onClick) {
    if (Node* b = btnSkip.Get()) b->SetActive(true);
    if (onClick) btnSkipClickAction.Add(key, std::move(onClick));
}

void MiniDialog::RemoveSkipButtonListener(const ListenerKey& key, bool hide) {
    btnSkipClickAction.Remove(key);
    if (hide)
        if (Node* b = btnSkip.Get()) b->SetActive(false);
}

void MiniDialog::HideSkipButton(bool removeAllListeners) {
    if (Node* b = btnSkip.Get()) b->SetActive(false);
    if (removeAllListeners) btnSkipClickAction.Clear();
}
