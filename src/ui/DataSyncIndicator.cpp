/*
 * Shows the work picture or the done picture, not both, and plays the done picture as a timed
 * sequence. Each state change kills the sequence first, so an earlier success cannot go on
 * animating a picture that is now hidden.
 */
#include "ui/DataSyncIndicator.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetTweens.h"

using namespace eng;

void DataSyncIndicator::Awake() {
    if (Node* d = doneImg.Get()) startPosDoneImg = d->AnchoredPosition();
    Hide();
}

void DataSyncIndicator::Hide() {
    doneSeq.Kill();
    if (Node* w = wipImg.Get()) w->SetActive(false);
    if (Node* d = doneImg.Get()) d->SetActive(false);
}

void DataSyncIndicator::ShowWIP() {
    doneSeq.Kill();
    if (Node* d = doneImg.Get()) d->SetActive(false);
    if (Node* w = wipImg.Get()) w->SetActive(true);
}

void DataSyncIndicator::ShowDone() {
    if (Node* w = wipImg.Get()) w->SetActive(false);
    Node* d = doneImg.Get();
    if (!d) return;
    doneSeq.Kill();
    d->SetActive(true);
    // A previous run leaves the picture moved, full size and transparent, so position, scale and
    // colour are reset before replaying.
    d->SetAnchoredPosition(startPosDoneImg);
    d->SetLocalScale(0.f);
    Image* img = d->GetComponent<Image>();
    if (img) img->SetColor(Color::White());
    doneSeq = Tw::NewSequence();
    // The steps take 0.25 + 0.6 + 0.3 = 1.15 seconds; the joined fade runs alongside the slide.
    doneSeq.Append(Tw::Scale(d, 1.f, 0.25f))
        .AppendInterval(0.6f)
        .Append(Tw::AnchorPos(d, {-30, startPosDoneImg.y}, 0.3f));
    if (img) doneSeq.Join(Tw::Fade(img, 0, 0.3f));
    doneSeq.SetUnscaled().SetTarget(d);
}
