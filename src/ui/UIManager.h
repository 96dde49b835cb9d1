#pragma once
// The screen and popup manager: the open-entry stack, the back key, the pending screen, the
// ready-made dialogs and the forwarding to the persistent UI layer.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Types.h"
#include "profile/Collectable.h"
#include "profile/UIManagerTypes.h"
#include "ui/StackX.h"
#include "ui/ToastMessageCtr.h"
#include "ui/UIWidgetBase.h"

class UIBase;
class PopupBase;
class PanelBase;
class ScreenData;
class CollectableData;
class KestruneBridgeCtr;
class HUDCurrency;
class MiniDialog;
class FloaterText;
class CollectionAnimCtr;
class DataSyncIndicator;
class RewardsClaimScreenCtr;
namespace eng { class Node; }

class UIManager : public UIWidgetBase, public UIManagerTypes {
    ENG_CLASS(UIManager, UIWidgetBase)
public:
    // One reward display request, as recorded (oldest first).
    struct RewardShown {
        std::vector<CollectableQty> rewards;
        std::string headerText;
        RewardUIType rewardUI = RewardUIType::None;
    };
    enum class UIState : int32_t { Active = 0, Highlighted = 1, Inactive = 2 };

    // Touch phases raised by touchEvent.
    static constexpr int kTouchBegan = 0, kTouchMoved = 1, kTouchEnded = 3;

    // Creates the manager (and the UI layer from the template "KestruneBridge") on first use.
    static UIManager* Instance();
    static bool Exists();

    eng::Ref<KestruneBridgeCtr> ABridge;
    StackX<eng::Ref<UIBase>> screenQueue;   // top = entry in front
    eng::Ref<HUDCurrency> hudCurrency;
    bool isBackKeyAllowed = true;
    int32_t isFTUEOverlayUsed = 0;          // frames until the FTUE overlay is re-aligned; < 0 idle
    Screen nextScreenToOpen = Screen::NONE;
    std::string nextScreenParam;
    bool nextScreenParamIsInt = true;
    eng::Ref<eng::Node> aBridgeRT;
    eng::Event<eng::Vec3, int> touchEvent;  // (position in the layer's rect, phase)
    eng::Ref<MiniDialog> miniDialog;
    // Raised when the player touches what the FTUE overlay points at (scripted sequences wait on it).
    eng::Event<> ftueTouched;
    // What has been asked of the manager so far (diagnostics for tests).
    std::vector<RewardShown> rewardsShown;
    int hudCurrencyUpdateCount = 0;
    int sceneSwitchCount = 0;

    void Awake() override;
    void Update() override;

    // --- opening and closing
    UIBase* OpenScreen(Screen screen, int32_t index);
    UIBase* OpenScreen(Screen screen, const std::string& message);
    void CloseForegroundScreen(bool forceClose);
    void CloseScreen(UIBase* screenRef, bool forceClose);
    void CloseAndOpenScreen(UIBase* screenToClose, Screen screenIDToOpen, int32_t index);
    void CloseAndOpenScreen(UIBase* screenToClose, Screen screenIDToOpen, const std::string& param);
    void OnCloseOpenScreen(Screen screenToOpen, const std::string& param);
    void OnCloseOpenScreen(Screen screenToOpen, int32_t param);
    void OpenNextScreenIfQueued();
    UIBase* GetForegroundScreen();
    Screen GetCurrentScreen();
    int GetOpenScreenCount();
    bool IsScreenOpen(Screen screenID);
    ScreenType GetScreenType(Screen screen) const;
    const ScreenData* GetScreenData(Screen screen) const;
    void RemoveAllScreensAndPopups();
    void RemoveAllPopups();
    void OnSceneSwitch();
    void PopupToBackground(PopupBase* popupBase);
    void ScreenToBackground(PanelBase* panelBase);
    void ForegroundTop(UIBase* closed);
    bool CheckIfAllScreensClosed();
    void SetBackKeyEnabled(bool status) { isBackKeyAllowed = status; }
    bool IsBackKeyAllowed() const { return isBackKeyAllowed; }

    // --- ready-made dialogs
    PopupBase* ShowMessagePopup(const std::string& msg, const std::string& header);
    PopupBase* ShowConfirmationPopup(const std::string& msg, std::function<void()> callBackOnYes,
                                     std::function<void()> callBackOnNo);
    void ShowCollectableInfoPopup(Collectable::Type cType);
    void ShowResourceLowPopup(Collectable::Type collectable);
    void ShowRewardsCollected(const CollectableQty& reward, const std::string& headerText, RewardUIType rewardUI);
    void ShowRewardsCollected(const std::vector<CollectableQty>& rewards, const std::string& headerText,
                              RewardUIType rewardUI);
    void ShowRewardsCollected(const std::map<Collectable::Type, int32_t>& rewards, const std::string& headerText,
                              RewardUIType rewardUI);
    void ShowMessageToast(const std::string& message, ToastMessageCtr::MessageType messageType);
    static const CollectableData* GetCollectableData(Collectable::Type cType);
    void QuitApplication();

    // --- forwarded to the UI layer
    void HUDCurrencyShow(int32_t items);  // HUDCurrency::Items
    void HUDCurrencyUpdate();
    void ShowBGAndHUD(MenuScreenBG mMenuScreenBG, HUDMenuType mHUDMenuType, const std::string& mTitle);
    void SetBG(MenuScreenBG bg);
    void SetHUD(HUDMenuType hud, const std::string& title);
    void SetScreenTitle(const std::string& title);
    void OverlayCurtain(bool show, bool darkMode);
    void ShowLoadingIndicator(bool status);
    void FTUEOverlayShow(eng::Node* targetObject);
    void FTUEOverlayHide();
    void PlaceUI3DItem(eng::Node* objTransform, bool removeSiblings);
    void PlaceUI3DItem(eng::Node* objTransform, eng::Vec3 atPos, bool removeSiblings);
    void PlaceUI3DItemBottomAnchor(eng::Node* objTransform, bool removeSiblings);
    void Hide3DItemFromUI(bool remove3DObj);
    FloaterText* GetFloaterText();
    CollectionAnimCtr* GetCollectionAnim();
    DataSyncIndicator* GetDataSyncIndicator();

    // Name of a screen id ("GENERIC_POPUP"); the number as text for a value without a name.
    static std::string ScreenName(Screen screen);
    // Reads a screen id by name; NONE when the name matches nothing.
    static Screen ScreenFromName(const std::string& name);

private:
    UIBase* OpenScreenInternal(Screen screenID, const std::string& message, bool secondParamIsInt);
    // Drops entries destroyed behind the manager's back; true when that emptied the stack (and the
    // all-closed handling ran).
    bool PruneDeadEntries();
    size_t RemoveDeadEntries();  // the same without any handling; returns how many went
    void OnAllClosed(HUDMenuType hud);
    void CreateBridge();
    // Hears what the data service raises for the screens (rewards, currencies, badges, scene switch).
    void ListenToData();
    void NotifySceneFocus();
    KestruneBridgeCtr* Bridge() const;

    bool emptyHandled = true;  // the stack is empty and its bars and focus were already reset
    bool touchWasDown = false;
    eng::Vec2 lastTouch;
};
