/*
 * Plays the flight of an item's picture: it pops up, pauses, moves to its destination and normally
 * fades out. ShowAnim starts from the anchored origin and ShowAnimMinor from a given world
 * position, and both drive the single member sequence, whose last step is OnAnimSequenceComplete.
 * That step hides everything, runs the caller's callback and punches the target. A new start
 * overwrites the stored callback and blanks the count text, so SetCount has to come after the show
 * call.
 */
#include "ui/CollectionAnimCtr.h"

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetTweens.h"
#include "ui/CommonUtilities.h"

using namespace eng;

Node* CollectionAnimCtr::Self() const {
    Node* n = rTransform.Get();
    return n ? n : GetNode();
}

void CollectionAnimCtr::Awake() {
    if (!rTransform) rTransform = GetNode();
    // An icon already in flight stays visible; it is hidden here only while no sequence is active.
    if (!sequence.IsActive())
        if (Node* c = itemContainer.Get()) c->SetActive(false);
    Self()->SetAnchoredPosition({0, 0});
    if (Label* c = countText.Get()) {
        c->SetText("");
        c->GetNode()->SetActive(false);
    }
    HideFlankers();
}

void CollectionAnimCtr::HideFlankers() {
    for (auto& f : flankerImgs)
        if (Image* img = f.Get()) img->GetNode()->SetActive(false);
}

// Replaces the container's content and leaves it inactive. The show methods switch it on again
// once they are ready to animate.
void CollectionAnimCtr::RebuildIcon(Collectable::Type cType) {
    collectableType = cType;
    Node* c = itemContainer.Get();
    if (!c) return;
    c->SetActive(false);
    CommonUtilities::CreateCollectableChild(cType, c, true);
}

void CollectionAnimCtr::ShowAnim(Collectable::Type cType, Vec3 toPos, std::function<void()> callback, bool showMultiple,
                                 float xOffset) {
    ShowAnim(cType, toPos, 1.f, std::move(callback), showMultiple, xOffset);
}

void CollectionAnimCtr::ShowAnim(Collectable::Type cType, Vec3 toPos, float toScale, std::function<void()> callback,
                                 bool showMultiple, float /*xOffset*/) {
    // A repeat of the same type reuses the icon already in the container.
    if (cType != collectableType) RebuildIcon(cType);
    AnimStart(toPos, toScale, std::move(callback), showMultiple);
}

void CollectionAnimCtr::ShowAnim(const SpritePtr& sprite, Vec3 toPos, std::function<void()> callback) {
    ShowAnim(sprite, toPos, 1.f, std::move(callback));
}

void CollectionAnimCtr::ShowAnim(const SpritePtr& sprite, Vec3 toPos, float toScale, std::function<void()> callback) {
    // NONE records that the container now holds a caller's picture, so the next show with a real
    // item type sees a difference and rebuilds the icon instead of reusing this picture.
    collectableType = Collectable::Type::NONE;
    if (Node* c = itemContainer.Get()) {
        c->SetActive(false);
        CommonUtilities::RemoveAllChildren(c);
        Node* pic = c->CreateChild("Picture");
        pic->SetStretch();
        pic->AddComponent<Image>()->SetSprite(sprite);
    }
    AnimStart(toPos, toScale, std::move(callback), false);
}

void CollectionAnimCtr::AnimStart(Vec3 toPos, float toScale, std::function<void()> callback, bool showMultiple) {
    callbackAction = std::move(callback);
    inUse = true;
    if (Label* c = countText.Get()) c->SetText("");
    Node* self = Self();
    // The old sequence must stop before position, scale and alpha are reset, or its next step
    // would overwrite them.
    sequence.Kill();
    self->SetAnchoredPosition({0, 0});
    self->SetLocalScale(0.3f);
    CanvasGroup* cg = gCanvas.Get();
    if (cg) cg->SetAlpha(0);
    if (Node* c = itemContainer.Get()) c->SetActive(true);
    if (showMultiple) ShowFlankers(2);
    // The last step goes through a Ref and tests it, so nothing is called on this component if it
    // is gone by then.
    Ref<CollectionAnimCtr> me(this);
    sequence = Tw::NewSequence();
    // With a canvas group the whole run takes 0.4 + 0.8 + 1.0 + 0.2 = 2.4 seconds. Without one
    // both fades are left out and it ends after 2.2.
    sequence.Append(Tw::Scale(self, 2.f, 0.4f));
    if (cg) sequence.Join(Tw::Fade(cg, 1, 0.4f));
    sequence.AppendInterval(0.8f)
        .Append(Tw::Move(self, toPos.xy(), 1.f).SetEase(Ease::InBack))
        .Join(Tw::Scale(self, toScale, 1.f));
    if (cg) sequence.Append(Tw::Fade(cg, 0, 0.2f));
    sequence.AppendCallback([me] { if (me) me->OnAnimSequenceComplete(); }).SetTarget(self);
}

void CollectionAnimCtr::ShowAnimMinor(Collectable::Type cType, Vec3 fromPos, Vec3 toPos, std::function<void()> callback,
                                      bool showMultiple) {
    ShowAnimMinor(cType, fromPos, toPos, 0.7f, 0.2f, true, std::move(callback), showMultiple);
}

void CollectionAnimCtr::ShowAnimMinor(Collectable::Type cType, Vec3 fromPos, Vec3 toPos, float dur, float endScale,
                                      bool canFade, std::function<void()> callback, bool showMultiple) {
    inUse = true;
    HideFlankers();
    if (Label* c = countText.Get()) c->SetText("");
    if (showMultiple) ShowFlankers(dur + 0.6f);
    if (cType != collectableType) RebuildIcon(cType);
    callbackAction = std::move(callback);
    if (Node* c = itemContainer.Get()) c->SetActive(true);
    Node* self = Self();
    sequence.Kill();
    CanvasGroup* cg = gCanvas.Get();
    if (cg) cg->SetAlpha(0);
    self->SetWorldPosition(fromPos.xy());
    self->SetLocalScale(0.2f);
    Ref<CollectionAnimCtr> me(this);
    sequence = Tw::NewSequence();
    // With the short overload's flight time of 0.7 this lasts 0.4 + 0.15 + 0.7 + 0.3 = 1.55
    // seconds. If canFade is false the icon stays opaque until the container is hidden at the end.
    sequence.Append(Tw::Scale(self, 0.6f, 0.4f));
    if (cg) sequence.Join(Tw::Fade(cg, 1, 0.2f));
    sequence.AppendInterval(0.15f)
        .Append(Tw::Move(self, toPos.xy(), dur).SetEase(Ease::InBack))
        .Join(Tw::Scale(self, endScale, dur));
    if (canFade && cg) sequence.Append(Tw::Fade(cg, 0, 0.3f));
    sequence.AppendCallback([me] { if (me) me->OnAnimSequenceComplete(); }).SetTarget(self);
}

void CollectionAnimCtr::ShowFlankers(float duration) {
    SpritePtr pic;
    if (Node* c = itemContainer.Get())
        if (Image* first = c->GetComponentInChildren<Image>(true)) pic = first->GetSprite();
    for (auto& f : flankerImgs) {
        Image* img = f.Get();
        if (!img) continue;
        Node* n = img->GetNode();
        if (pic) img->SetSprite(pic);
        n->SetActive(true);
        n->SetAnchoredPosition({0, 0});
        const int a = CommonUtilities::Rand(50, 30), c = CommonUtilities::Rand(50, 30);
        const int b = CommonUtilities::Rand(100, 0), d = CommonUtilities::Rand(100, 0);
        const int e = CommonUtilities::Rand(10, 0);
        // The random part makes the copies return at different moments. With a duration of 2 and e
        // = 6, base is 2.2, giving 0.55 seconds outwards and 1.32 back.
        const float base = e / 30.f + duration;
        // The drawn distances a and c start at 30, so a copy always leaves the centre, while b and
        // d only pick the sign on each axis.
        const Vec2 offset{b <= 50 ? -static_cast<float>(a) : static_cast<float>(a),
                          d <= 50 ? -static_cast<float>(c) : static_cast<float>(c)};
        Sequence s = Tw::NewSequence();
        s.Append(Tw::AnchorPos(n, offset, base * 0.25f)).Append(Tw::AnchorPos(n, {0, 0}, base * 0.6f)).SetTarget(n);
    }
}

void CollectionAnimCtr::OnAnimSequenceComplete() {
    inUse = false;
    if (Node* c = itemContainer.Get()) c->SetActive(false);
    if (Label* c = countText.Get()) c->GetNode()->SetActive(false);
    HideFlankers();
    // Run from a local copy, so the function being executed outlives any change to callbackAction
    // made meanwhile.
    if (auto cb = callbackAction) cb();
    sequence.Kill();
    // A target that is already tweening is not punched again, so icons landing close together do
    // not pile up changes to its scale.
    if (Node* t = targetTransform.Get())
        if (!Tw::IsTweening(t)) Tw::PunchScale(t, {0.5f, 0.5f}, 0.25f, 10, 1);
    targetTransform.Reset();
}

// Also turns the label on. A value of 5 reads "+5", 0 reads "+0" and -3 reads "-3".
void CollectionAnimCtr::SetCount(int64_t value) {
    Label* c = countText.Get();
    if (!c) return;
    c->GetNode()->SetActive(true);
    c->SetText(value >= 0 ? std::string("+").append(std::to_string(value)) : std::to_string(value));
}
