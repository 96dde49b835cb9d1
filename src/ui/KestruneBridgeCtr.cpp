/*
 * Runs the shared UI layer around the screens: backgrounds, top bars, safe-area insets, the
 * transition curtain, the tutorial overlay and the pools of floaters and collection animations.
 * Awake puts all of it in a hidden, neutral state and computes the first insets. Update then
 * watches the safe area and passes changes on to the main container and the current scene
 * controller. The UI manager is told when the back key is allowed, and it receives the tutorial
 * touch that scripted sequences wait for.
 */
#include "ui/KestruneBridgeCtr.h"

#include "backend/KSConfig.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetTweens.h"
#include "ui/CollectionAnimCtr.h"
#include "ui/CtrBase.h"
#include "ui/FloaterText.h"
#include "ui/HUDCurrency.h"
#include "ui/HUDMenuCtr.h"
#include "ui/KSButton.h"
#include "ui/MiniDialog.h"

using namespace eng;

namespace {
const char* ReleaseName(KSConfig::ReleaseType t) {
    switch (t) {
        case KSConfig::ReleaseType::Dev: return "Dev";
        case KSConfig::ReleaseType::QA: return "QA";
        case KSConfig::ReleaseType::ProductionQA: return "ProductionQA";
        case KSConfig::ReleaseType::Production: return "Production";
    }
    return "?";
}
}  // namespace

void KestruneBridgeCtr::Awake() {
    if (Label* env = environmentText.Get()) {
        const bool production = KSConfig::releaseType == KSConfig::ReleaseType::Production;
        // The environment line is for test builds and stays hidden in production.
        env->GetNode()->SetActive(!production);
        if (!production)
            env->SetText(std::string("ENV: ") + ReleaseName(KSConfig::releaseType) + " - " + Device::AppVersion());
    }
    ShowBGAndHUD(UIManager::MenuScreenBG::None, UIManager::HUDMenuType::None, "");
    // No bar is visible yet, but SetScreenTitle writes to currentHUD, so it needs a bar to start
    // with.
    currentHUD = HUD_BackTitle;
    if (ToastMessageCtr* t = toast.Get()) t->GetNode()->SetActive(true);
    for (Node* n : {HUDTouchOverlay.Get(), LoadingIndicator.Get(), FTUE_Overlay.Get()})
        if (n) n->SetActive(false);
    if (CanvasGroup* cg = TransitionOverlayCG.Get()) cg->GetNode()->SetActive(false);
    if (MiniDialog* d = miniDialog.Get()) {
        d->Reset();
        d->SetVisible(false);
    }
    // No second camera draws a far-away space in this 2D layer: the item space stays where the UI
    // shows it, hidden until an item is placed.
    if (Node* s = UI3DSpace.Get()) s->SetActive(false);
    // The insets are stored here so that RefreshSafeArea has a value to compare with on the first
    // update.
    safeAreaInsets = SafeAreaInsets();
    ApplyContainerInsets();
}

// The safe area is polled on each update; the containers are touched only when it has changed.
void KestruneBridgeCtr::Update() { RefreshSafeArea(); }

void KestruneBridgeCtr::ShowBGAndHUD(UIManager::MenuScreenBG bgType, UIManager::HUDMenuType hud,
                                     const std::string& title) {
    SetBG(bgType);
    SetHUD(hud, title);
}

void KestruneBridgeCtr::SetBG(UIManager::MenuScreenBG bgType) {
    // Both backgrounds are switched off first, so at most one is visible after any call.
    if (Node* b = BG_Default.Get()) b->SetActive(false);
    if (Node* b = BG_TransparentTouchBlock.Get()) b->SetActive(false);
    if (bgType == UIManager::MenuScreenBG::None) return;
    // Types other than None and TransparentTouchBlock fall back to the default background.
    Node* show = bgType == UIManager::MenuScreenBG::TransparentTouchBlock ? BG_TransparentTouchBlock.Get() : BG_Default.Get();
    if (show) show->SetActive(true);
}

void KestruneBridgeCtr::SetHUD(UIManager::HUDMenuType hudType, const std::string& title) {
    using H = UIManager::HUDMenuType;
    // Everything is cleared before the new type is applied, so no case has to know which bar was
    // shown before.
    for (auto* bar : {HUD_BackTitle.Get(), HUD_Title.Get()})
        if (bar) bar->GetNode()->SetActive(false);
    if (HUDCurrency* c = hudCurrency.Get()) c->SetOverlayImageActive(false);
    if (Node* o = HUDTouchOverlay.Get()) o->SetActive(false);
    UIManager* ui = UIManager::Exists() ? UIManager::Instance() : nullptr;
    auto showBar = [&](const Ref<HUDMenuCtr>& bar) {
        if (HUDMenuCtr* b = bar.Get()) {
            b->GetNode()->SetActive(true);
            // The shown bar becomes the target of later SetScreenTitle calls. An empty title keeps
            // the text the bar already has.
            currentHUD = bar;
            if (!title.empty()) b->SetTitle(title);
        }
    };
    switch (hudType) {
        case H::None:
            if (ui) ui->SetBackKeyEnabled(true);
            break;
        case H::TitleCurrency_NoBack:
            showBar(HUD_Title);
            if (ui) ui->SetBackKeyEnabled(false);
            break;
        case H::TitleCurrency_NonInteractive:
            showBar(HUD_Title);
            if (ui) ui->SetBackKeyEnabled(false);
            // The touch overlay is what sets this type apart from the one without a back button.
            if (Node* o = HUDTouchOverlay.Get()) o->SetActive(true);
            break;
        case H::Currency:
            // No title bar is shown here, so currentHUD still refers to the previous one.
            if (ui) ui->SetBackKeyEnabled(false);
            break;
        // Any remaining type gets the bar with the back button, and the back key works along with
        // it.
        default:
            showBar(HUD_BackTitle);
            if (ui) ui->SetBackKeyEnabled(true);
            break;
    }
}

void KestruneBridgeCtr::SetScreenTitle(const std::string& titleText) {
    if (titleText.empty()) return;
    if (HUDMenuCtr* h = currentHUD.Get()) h->SetTitle(titleText);
}

// The padding replaces the earlier request and does not add to it; four zeros remove it.
void KestruneBridgeCtr::SetContainerPadding(float top, float right, float bottom, float left) {
    paddingTop = top;
    paddingRight = right;
    paddingBottom = bottom;
    paddingLeft = left;
    ApplyContainerInsets();
}

KestruneBridgeCtr::Insets KestruneBridgeCtr::SafeAreaInsets() {
    const Rect& a = Screen::safeArea;
    // A scale of zero or less would break the division, so 1 is used instead.
    const float scale = Screen::scale > 0 ? Screen::scale : 1.f;
    // Converts window pixels to reference units and turns negative margins into 0.
    auto clear = [scale](float px) { return px > 0 ? px / scale : 0.f; };
    Insets in;
    in.top = clear(a.y);
    in.left = clear(a.x);
    in.right = clear(static_cast<float>(Screen::width) - (a.x + a.w));
    // For a height of 2400, a safe area from y 100 with height 2240 and a scale of 2, the top
    // inset is 100 / 2 = 50 and the bottom inset is (2400 - 2340) / 2 = 30.
    in.bottom = clear(static_cast<float>(Screen::height) - (a.y + a.h));
    return in;
}

void KestruneBridgeCtr::RefreshSafeArea() {
    const Insets now = SafeAreaInsets();
    if (now == safeAreaInsets) return;
    safeAreaInsets = now;
    ApplyContainerInsets();
}

void KestruneBridgeCtr::ApplyContainerInsets() {
    // A requested padding (an advert banner's room) comes on top of what the device keeps clear.
    Insets in;
    in.top = safeAreaInsets.top + paddingTop;
    in.right = safeAreaInsets.right + paddingRight;
    in.bottom = safeAreaInsets.bottom + paddingBottom;
    in.left = safeAreaInsets.left + paddingLeft;
    // The sum is kept because a scene controller reads it half a second after its Awake, when it
    // may have missed this call.
    containerInsets = in;
    if (Node* m = mainContainer.Get()) m->SetStretch(in.left, in.bottom, in.right, in.top);
    if (CtrBase* ctr = CtrBase::Current()) ctr->ApplyInsets(in.top, in.right, in.bottom, in.left);
}

void KestruneBridgeCtr::OverlayCurtain(bool show, bool darkMode) {
    // A running fade is not interrupted. A request for the opposite state is stored as 1 for show
    // or 0 for hide and is carried out when the fade ends.
    if (curtainFade.IsActive()) {
        if (show != transitionOverlayVisible) overlayRequest = show ? 1 : 0;
        return;
    }
    CurtainFade(show, darkMode);
}

void KestruneBridgeCtr::CurtainFade(bool show, bool darkMode) {
    // Asking for the state already reached does nothing, so the curtain does not flash.
    if (show == transitionOverlayVisible) return;
    CanvasGroup* cg = TransitionOverlayCG.Get();
    if (!cg) return;
    // The flag holds the state being faded to, not the one on screen, which lets OverlayCurtain
    // compare new requests during the fade.
    transitionOverlayVisible = show;
    if (Node* d = OvrTypeDark.Get()) d->SetActive(darkMode);
    if (Node* n = OvrTypeNormal.Get()) n->SetActive(!darkMode);
    // The node must be active before it can be seen fading in. When hiding it stays active until
    // OnCurtainFadeDone.
    if (show) cg->GetNode()->SetActive(true);
    cg->SetAlpha(show ? 0.f : 1.f);
    Ref<KestruneBridgeCtr> self(this);
    curtainFade = Tw::Fade(cg, show ? 1.f : 0.f, kCurtainFade).SetEase(Ease::Linear).OnComplete([self] {
        if (self) self->OnCurtainFadeDone();
    });
}

void KestruneBridgeCtr::OnCurtainFadeDone() {
    curtainFade = {};
    if (overlayRequest >= 0) {
        const bool show = overlayRequest == 1;
        // The request is cleared before the next fade starts, so it runs once; -1 means nothing is
        // waiting.
        overlayRequest = -1;
        CurtainFade(show, false);
        return;
    }
    // A fully transparent curtain is switched off only now, once no further fade is due.
    if (!transitionOverlayVisible)
        if (CanvasGroup* cg = TransitionOverlayCG.Get()) cg->GetNode()->SetActive(false);
}

void KestruneBridgeCtr::ShowLoadingIndicator(bool status) {
    if (Node* l = LoadingIndicator.Get()) l->SetActive(status);
}

bool KestruneBridgeCtr::IsFTUEOverlayVisible() const {
    Node* o = FTUE_Overlay.Get();
    return o && o->ActiveSelf();
}

void KestruneBridgeCtr::AlignOverlayToTarget() {
    Node* o = FTUE_Overlay.Get();
    Node* t = ftuePointerTarget.Get();
    if (!o || !t) return;
    const Rect r = t->LocalRect();
    // The rectangle's centre is used, not the node's origin, so the overlay fits whatever the
    // target's pivot is.
    const Vec2 centre = t->LocalToWorld().Apply(r.Center());
    const Vec2 scale = t->WorldScale();
    // The size follows the target's world scale: a 100 by 40 target at scale 0.5 gives a 50 by 20
    // overlay.
    o->SetSizeDelta({r.w * scale.x, r.h * scale.y});
    o->SetWorldPosition(centre);
}

void KestruneBridgeCtr::FTUEOverlayShow(Node* targetObject) {
    Node* o = FTUE_Overlay.Get();
    if (!o) return;
    o->SetActive(true);
    if (UIManager::Exists()) UIManager::Instance()->SetBackKeyEnabled(false);
    // The target is stored before aligning, because AlignOverlayToTarget reads it from the field.
    ftuePointerTarget = targetObject;
    AlignOverlayToTarget();
    Ref<KestruneBridgeCtr> self(this);
    // The handler holds a checked reference, so a touch after this object is gone does nothing.
    auto handler = [self] { if (self) self->OnFTUETouched(); };
    if (targetObject) {
        if (Button* b = targetObject->GetComponent<Button>()) {
            // The key lets OnFTUETouched remove exactly this listener and leave the button's
            // others in place.
            b->onClick.Add(ListenerKey(this, "ftue"), handler);
        } else if (KSButton* k = targetObject->GetComponent<KSButton>()) {
            k->callbackOnClick = handler;
        } else if (Image* area = FTUEIntendedTouchArea.Get()) {
            // A target that is no button cannot report a click itself, so the intended touch area
            // takes the touch. The same happens below when there is no target.
            area->raycastTarget = true;
        }
    } else if (Image* area = FTUEIntendedTouchArea.Get()) {
        area->raycastTarget = true;
    }
    if (Node* p = FTUE_Pointer.Get())
        if (!pointerLoop.IsActive())
            pointerLoop = Tw::LocalMove(p, {-40, 40}, 0.25f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).SetUnscaled();
}

void KestruneBridgeCtr::OnFTUETouched() {
    // The hooks set by FTUEOverlayShow are undone before the event is raised, so a listener can
    // show the next overlay without its new hooks being removed.
    if (Image* area = FTUEIntendedTouchArea.Get()) area->raycastTarget = false;
    if (Node* t = ftuePointerTarget.Get()) {
        if (Button* b = t->GetComponent<Button>()) b->onClick.Remove(ListenerKey(this, "ftue"));
        else if (KSButton* k = t->GetComponent<KSButton>()) k->callbackOnClick = nullptr;
    }
    if (Node* o = FTUE_Overlay.Get()) o->SetActive(false);
    // The scripted sequence that waits for this touch resumes when it arrives (scripted sequences).
    if (UIManager::Exists()) UIManager::Instance()->ftueTouched.Invoke();
}

void KestruneBridgeCtr::FTUEOverlayHide() {
    if (UIManager::Exists()) UIManager::Instance()->SetBackKeyEnabled(true);
    if (Node* o = FTUE_Overlay.Get()) o->SetActive(false);
}

void KestruneBridgeCtr::CheckFTUEOverlayPosition() {
    // A target that was destroyed, or an overlay that is already hidden, ends the tutorial overlay
    // instead of leaving it at an old position.
    if (!IsFTUEOverlayVisible() || !ftuePointerTarget) {
        if (UIManager::Exists()) UIManager::Instance()->FTUEOverlayHide();
        else FTUEOverlayHide();
        return;
    }
    // A target that moves or changes size is followed each time this check is called.
    AlignOverlayToTarget();
}

void KestruneBridgeCtr::OnBackKey() {
    if (UIManager::Exists()) UIManager::Instance()->CloseForegroundScreen(false);
}

// Returns the first idle floater, or null when all are busy, so callers must check the result. It
// does not reserve the floater; that happens when a text is shown.
FloaterText* KestruneBridgeCtr::GetFloaterText() {
    for (auto& f : floaterText)
        if (FloaterText* t = f.Get())
            if (t->isFree()) return t;
    return nullptr;
}

// Works like the floater search: the first unused animation, or null when none is left.
CollectionAnimCtr* KestruneBridgeCtr::GetCollectionAnim() {
    for (auto& c : collectionAnim)
        if (CollectionAnimCtr* a = c.Get())
            if (!a->IsInUse()) return a;
    return nullptr;
}
