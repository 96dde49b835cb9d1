#pragma once
// The persistent UI layer above every scene: screen and popup containers, menu backgrounds, the
// top bars with the currency bar, the curtain, the loading indicator, the FTUE pointer overlay,
// toasts and the mini dialog, pools of floating texts and collection animators, and the space
// for a 3D item shown inside the UI.
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "ui/UIManager.h"
#include "ui/UIWidgetBase.h"

namespace eng { class Node; class Label; class CanvasGroup; class Image; }
class HUDMenuCtr;

class KestruneBridgeCtr : public UIWidgetBase {
    ENG_CLASS(KestruneBridgeCtr, UIWidgetBase)
public:
    eng::Ref<eng::Node> mainContainer;
    eng::Ref<eng::Label> environmentText;
    eng::Ref<eng::Node> ContainerScreen;
    eng::Ref<eng::Node> ContainerPopup;
    eng::Ref<eng::Node> HUDTouchOverlay;
    eng::Ref<ToastMessageCtr> toast;
    eng::Ref<eng::CanvasGroup> TransitionOverlayCG;
    bool transitionOverlayVisible = false;
    int32_t overlayRequest = -1;  // -1 none, else 0 (hide) or 1 (show)
    eng::Ref<eng::Node> OvrTypeDark, OvrTypeNormal;
    eng::Ref<eng::Node> FTUE_Overlay;
    eng::Ref<eng::Node> FTUE_Pointer;
    eng::Ref<eng::Image> FTUEIntendedTouchArea;
    eng::Ref<eng::Node> ftuePointerTarget;
    eng::Ref<HUDMenuCtr> currentHUD;
    eng::Ref<HUDCurrency> hudCurrency;
    eng::Ref<MiniDialog> miniDialog;
    eng::Ref<eng::Node> LoadingIndicator, BG_Default, BG_TransparentTouchBlock;
    eng::Ref<HUDMenuCtr> HUD_BackTitle, HUD_Title;
    eng::Ref<DataSyncIndicator> dataSyncIndicator;
    eng::Ref<eng::Node> UI3DSpace, UI3DContainer;
    std::vector<eng::Ref<FloaterText>> floaterText;
    std::vector<eng::Ref<CollectionAnimCtr>> collectionAnim;
    eng::Ref<eng::Node> eventSystemNode;
    // Insets of a rectangle from its parent's edges, reference px.
    struct Insets {
        float top = 0, right = 0, bottom = 0, left = 0;
        bool operator==(const Insets& o) const {
            return top == o.top && right == o.right && bottom == o.bottom && left == o.left;
        }
    };
    float paddingTop = 0, paddingRight = 0, paddingBottom = 0, paddingLeft = 0;  // requested, reference px
    Insets safeAreaInsets;   // what the device keeps clear (notch, rounded corners); zero on a desktop
    Insets containerInsets;  // applied to mainContainer: the safe area plus the requested padding

    static constexpr float kCurtainFade = 0.3f;  // seconds, scaled time

    void Awake() override;
    void Update() override;

    void ShowBGAndHUD(UIManager::MenuScreenBG bgType, UIManager::HUDMenuType hud, const std::string& title);
    void SetBG(UIManager::MenuScreenBG bgType);
    void SetHUD(UIManager::HUDMenuType hudType, const std::string& title);
    void SetScreenTitle(const std::string& titleText);
    void SetContainerPadding(float top, float right, float bottom, float left);
    // Reads the device's safe area again and re-applies the insets when it changed.
    void RefreshSafeArea();
    // The device's safe area (window pixels) as insets of the canvas (reference px).
    static Insets SafeAreaInsets();
    void OverlayCurtain(bool show, bool darkMode);
    bool IsCurtainFading() const { return curtainFade.IsActive(); }
    void ShowLoadingIndicator(bool status);
    void FTUEOverlayShow(eng::Node* targetObject);
    void FTUEOverlayHide();
    void CheckFTUEOverlayPosition();
    bool IsFTUEOverlayVisible() const;
    void OnBackKey();
    // The player touched what the overlay points at.
    void OnFTUETouched();
    FloaterText* GetFloaterText();
    CollectionAnimCtr* GetCollectionAnim();

private:
    void CurtainFade(bool show, bool darkMode);
    void OnCurtainFadeDone();
    void AlignOverlayToTarget();
    void ApplyContainerInsets();
    eng::Tween curtainFade;
    eng::Tween pointerLoop;
};
