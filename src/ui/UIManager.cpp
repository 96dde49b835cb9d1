/*
 * Runs the UI as one stack of open screens and popups, screenQueue, whose top is the entry in
 * front. OpenScreen creates an entry from its table row and pushes it; a closing entry reports
 * back through PopupToBackground or ScreenToBackground, which take it out and bring the next one
 * forward. Entries are held by Ref, so destroyed ones read as null and are pruned before the stack
 * is used. emptyHandled makes sure an emptied stack is dealt with once, with focus going back to
 * the scene controller. Drawing, toasts and overlays are forwarded to the bridge, and data service
 * events arrive through listeners set up in Awake.
 */
#include "ui/UIManager.h"

#include <algorithm>

#include "backend/KSConfig.h"
#include "backend/Localization.h"
#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Singleton.h"
#include "engine/core/Templates.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Json.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Label.h"
#include "profile/DataManager.h"
#include "backend/AnalyticsCtr.h"
#include "ui/CollectionAnimCtr.h"
#include "ui/CommonUtilities.h"
#include "ui/CtrBase.h"
#include "ui/DataSyncIndicator.h"
#include "ui/FloaterText.h"
#include "ui/HUDCurrency.h"
#include "ui/KestruneBridgeCtr.h"
#include "ui/MiniDialog.h"
#include "ui/PanelBase.h"
#include "ui/PopLowResource.h"
#include "ui/AttentionPointList.h"
#include "ui/PopupBase.h"
#include "ui/RewardsClaimScreenCtr.h"
#include "profile/UIData.h"

using namespace eng;

UIManager* UIManager::Instance() { return Singleton<UIManager>::Instance(); }
bool UIManager::Exists() { return Singleton<UIManager>::Exists(); }

void UIManager::Awake() {
    GetNode()->SetStretch();
    GetNode()->sortingOrder = 100;  // above every scene
    // The layer has to exist before ListenToData, because starting the data service can raise
    // events at once that open screens or show toasts, and those need the bridge's containers. A
    // bridge that is already set is kept.
    if (!ABridge) CreateBridge();
    ListenToData();
}

void UIManager::ListenToData() {
    // Listening before the service's start-up runs: what a first launch or the load completion
    // grants or raises reaches the screens too.
    DataManager* dm = DataManager::InstanceWithoutStartUp();
    if (!dm) return;
    // Keyed by this manager: its listeners drop out by themselves once it is destroyed.
    dm->rewardsGranted.Add({this, "UIManager.rewardsGranted"}, [this](const DataManager::RewardsGranted& r) {
        // The form tells which field of the event carries the rewards: Single and List read
        // rewards, ByKind reads rewardsByKind. The emptiness test guards front(), which is
        // undefined on an empty vector.
        switch (r.form) {
            case DataManager::RewardsGranted::Form::Single:
                if (!r.rewards.empty()) ShowRewardsCollected(r.rewards.front(), r.headerText, r.rewardUI);
                break;
            case DataManager::RewardsGranted::Form::List: ShowRewardsCollected(r.rewards, r.headerText, r.rewardUI); break;
            case DataManager::RewardsGranted::Form::ByKind:
                ShowRewardsCollected(r.rewardsByKind, r.headerText, r.rewardUI);
                break;
        }
    });
    dm->currencyChanged.Add({this, "UIManager.currencyChanged"}, [this] { HUDCurrencyUpdate(); });
    dm->attentionScreen.Add({this, "UIManager.attentionScreen"}, [](Screen screen) {
        if (auto* badges = AttentionPointList::Instance()) badges->RegisterScreen(screen);
    });
    dm->sceneSwitching.Add({this, "UIManager.sceneSwitching"}, [this] { OnSceneSwitch(); });
    dm->messageToast.Add({this, "UIManager.messageToast"}, [this](const std::string& message, DataManager::ToastKind kind) {
        // The cast goes by number, so ToastKind and MessageType must keep the same values in the
        // same order; a change to one enum has to be made in the other.
        ShowMessageToast(message, static_cast<ToastMessageCtr::MessageType>(kind));
    });
    dm->screenRequested.Add({this, "UIManager.screenRequested"}, [this](Screen screen, int32_t index) { OpenScreen(screen, index); });
    DataManager::Instance();  // starts the service up when it is new
}

void UIManager::CreateBridge() {
    Node* n = Templates::Instantiate("KestruneBridge", GetNode());
    if (!n) {
        LOG_ERROR("UIManager: the UI layer template 'KestruneBridge' is missing; screens cannot open");
        return;
    }
    ABridge = n->GetComponent<KestruneBridgeCtr>();
    aBridgeRT = n;
    if (KestruneBridgeCtr* b = ABridge.Get()) {
        // These widgets are copied out of the bridge once, so a bridge that replaces them later
        // would have to update these fields too.
        hudCurrency = b->hudCurrency;
        miniDialog = b->miniDialog;
    }
}

KestruneBridgeCtr* UIManager::Bridge() const { return ABridge.Get(); }

std::string UIManager::ScreenName(Screen screen) {
    // Indexed by the enum's number: the 62 names stand for values 0 to 61 and must follow the
    // order of Screen exactly. A name inserted in the middle shifts every later one, which changes
    // log and analytics names and what ScreenFromName returns.
    static const char* const names[] = {
        "NONE", "HOME", "TAB_SHOP_GOLD", "TAB_SHOP_GEM", "TAB_SHOP_ENERGY", "SETTINGS", "LEADERBOARD_WEEKLY",
        "REWARDS_LOOTBOX", "DAILY_REWARDS", "OFFER_PACK", "PLAYER_LOGIN", "PLAYER_PROFILE", "SEASON_PURCHASE",
        "SEASON_CHALLENGES", "SEASON_REWARDS", "OFFLINE_EARNING", "MAILBOX", "ExitConfirm", "SinglePlayerPlayConfirm",
        "PLAYER_NAME_EDIT_POP", "REWARD_CLAIM_POPUP", "GENERIC_POPUP", "RATE_THE_APP", "APP_UPDATE",
        "MAINTENANCE_ACTIVE", "ERROR_POPUP", "LEVEL_UP", "TIER_UP", "NO_INTERNET", "BUY_BUILDING", "RESULT_SCREEN",
        "STAGES_LIST", "RESOURCE_LOW_POPUP", "MG_CARD_SELECTOR", "MG_ROULETTE", "MG_3", "MG_4", "MG_5", "MG_6",
        "DAILY_CHALLENGES", "STAGE_UNLOCKED", "CHEATS", "NARRATIVE_MINOR", "NARRATIVE_FULLSCREEN_UNUSED",
        "COMBAT_ISLAND", "COMBAT_MULTIPLAYER_UNUSED", "COMBAT_CLAN_UNUSED", "COMBAT_TEAM_EDIT",
        "TRANSPORT_SHIP_EDIT", "UPGRADE_CONFIRM", "UPGRADED_FXSCREEN", "FRIENDS", "PAUSE", "AdMidroll",
        "TutorialScreenLudo", "TutorialScreenSnL", "STORE_TAB_BOARD_LUDO", "STORE_TAB_BOARD_SnL", "STORE_TAB_DICE",
        "STORE_TAB_TOKEN", "STORE_TAB_BACKGROUND_LUDO", "STORE_TAB_BACKGROUND_SnL"};
    const int v = static_cast<int>(screen);
    if (v >= 0 && v < static_cast<int>(sizeof names / sizeof names[0])) return names[v];
    if (screen == Screen::REWARDED_ADS_VIEW_POPUP) return "REWARDED_ADS_VIEW_POPUP";
    if (screen == Screen::MAX) return "MAX";
    // A value without a name comes back as its number in text, so logs still show something
    // usable.
    return std::to_string(v);
}

UIManager::Screen UIManager::ScreenFromName(const std::string& name) {
    // The bound is the last index of the table in ScreenName and must grow with it. The match is
    // case-sensitive: "SETTINGS" gives value 5, while "settings" or a number as text gives NONE.
    for (int v = 0; v <= 61; ++v)
        if (ScreenName(static_cast<Screen>(v)) == name) return static_cast<Screen>(v);
    if (name == "REWARDED_ADS_VIEW_POPUP") return Screen::REWARDED_ADS_VIEW_POPUP;
    return Screen::NONE;
}

// ---------------------------------------------------------------- per frame

void UIManager::Update() {
    // 0. Entries destroyed from outside leave the stack (and an emptied stack is handled) at once.
    PruneDeadEntries();
    // 1. Touch feedback for widgets that follow the finger.
    const bool down = Input::PointerHeld();
    const Vec2 pos = Input::PointerPosition();
    // Stays -1 when there is nothing to report. A press at (10,10) gives Began, the next frame at
    // (12,10) gives Moved, a frame without movement gives no event, and lifting gives Ended. On
    // the frame of the press, Began wins over Moved.
    int phase = -1;
    if (down && !touchWasDown) phase = kTouchBegan;
    else if (down && !(pos == lastTouch)) phase = kTouchMoved;
    else if (!down && touchWasDown) phase = kTouchEnded;
    if (phase >= 0) {  // the layer's transform is looked at only when there is a touch to report
        Vec2 local = pos;
        // Listeners get coordinates local to the UI layer; without a layer they get the raw
        // pointer position.
        if (Node* rt = aBridgeRT.Get()) local = rt->WorldToLocal(pos);
        touchEvent.Invoke(Vec3(local.x, local.y, 0), phase);
    }
    // Stored on every frame, even when no event was sent, since the next frame's phase is worked
    // out by comparing with these two values.
    touchWasDown = down;
    lastTouch = pos;
    // 2. The device's back key.
    if (Input::BackPressed()) CloseForegroundScreen(false);
    // 3. The FTUE overlay follows its target every 10th frame.
    if (isFTUEOverlayUsed >= 0) {
        // A countdown, off while negative. FTUEOverlayShow sets 5, so the first position check
        // comes on the fifth Update after it; the reset to 10 then spaces the later checks ten
        // frames apart.
        --isFTUEOverlayUsed;
        if (isFTUEOverlayUsed <= 0) {
            isFTUEOverlayUsed = 10;
            if (KestruneBridgeCtr* b = Bridge()) b->CheckFTUEOverlayPosition();
            else FTUEOverlayHide();
        }
    }
}

// ---------------------------------------------------------------- stack queries

bool UIManager::PruneDeadEntries() {
    // An entry whose object was destroyed behind the manager's back leaves the stack quietly.
    const Ref<UIBase> topBefore = screenQueue.Peek();
    // The result is true only when this call emptied the stack and ran OnAllClosed itself. It is
    // false when nothing was dead, when entries remain, or when the emptying had been handled
    // before.
    if (RemoveDeadEntries() == 0) return false;
    if (screenQueue.Empty()) {
        // Nothing is open any more: the same as when the last entry closes.
        if (emptyHandled) return false;
        OnAllClosed(HUDMenuType::None);
        return true;
    }
    // The entry that covered the new top is gone: it comes back to the front.
    if (!topBefore)
        if (UIBase* top = screenQueue.Peek().Get()) {
            // Reached only if the former top itself was destroyed. With A, B and C stacked and C
            // destroyed, B is activated and told it is in front; if only A is destroyed, C is
            // still on top and gets no second call.
            top->GetNode()->SetActive(true);
            top->OnForeground(nullptr, false);
        }
    return false;
}

// Drops dead entries without telling anyone. PruneDeadEntries adds the notifications, while
// ScreenToBackground calls this directly so that it can pick the top bar itself.
size_t UIManager::RemoveDeadEntries() {
    return screenQueue.RemoveAll([](const Ref<UIBase>& e) { return !e; });
}

// Not a pure read: pruning can call OnForeground on an uncovered entry or run the empty-stack
// handling. The same goes for the other queries that prune, so be careful when calling them from
// those callbacks.
UIBase* UIManager::GetForegroundScreen() {
    PruneDeadEntries();
    return screenQueue.Peek().Get();
}

UIManager::Screen UIManager::GetCurrentScreen() {
    UIBase* top = GetForegroundScreen();
    return top ? top->screenID : Screen::NONE;
}

int UIManager::GetOpenScreenCount() {
    PruneDeadEntries();
    return static_cast<int>(screenQueue.Count());
}

bool UIManager::IsScreenOpen(Screen screenID) {
    PruneDeadEntries();
    for (const auto& e : screenQueue)
        if (UIBase* b = e.Get(); b && b->screenID == screenID) return true;
    return false;
}

const ScreenData* UIManager::GetScreenData(Screen screen) const {
    DataManager* dm = DataManager::Instance();
    return dm ? dm->uiData.GetScreenData(screen) : nullptr;
}

UIManager::ScreenType UIManager::GetScreenType(Screen screen) const {
    const ScreenData* row = GetScreenData(screen);
    if (!row) {
        LOG_ERROR("Screen Data Not Found : " << ScreenName(screen));
        // OpenScreenInternal treats NONE as a failed open, so a screen without a table row is
        // never created.
        return ScreenType::NONE;
    }
    return row->ScreenType;
}

const CollectableData* UIManager::GetCollectableData(Collectable::Type cType) {
    DataManager* dm = DataManager::Instance();
    return dm ? dm->uiData.GetCollectableData(cType) : nullptr;
}

// ---------------------------------------------------------------- opening

UIBase* UIManager::OpenScreen(Screen screen, int32_t index) {
    // The number travels as text and is parsed back just before the entry's integer Open is
    // called, so both overloads share one path.
    return OpenScreenInternal(screen, std::to_string(index), true);
}

UIBase* UIManager::OpenScreen(Screen screen, const std::string& message) {
    int32_t v = 0;
    // Text that reads wholly as an integer goes to the entry's integer Open: "3" arrives as the
    // number 3, "abc" as a string.
    return OpenScreenInternal(screen, message, UIBase::TryParseInt(message, v));
}

UIBase* UIManager::OpenScreenInternal(Screen screenID, const std::string& message, bool secondParamIsInt) {
    PruneDeadEntries();
    // Taken before the entry's own Open runs, since that may open or close others. The scene's
    // OnBlur below needs both facts: the stack was empty at the start, and this entry is now alone
    // in it.
    const size_t countAtStart = screenQueue.Count();
    const std::string name = ScreenName(screenID);
    // Logged before any check, so requests that fail and requests for a screen that is already
    // open are counted as well.
    if (AnalyticsCtr* a = AnalyticsCtr::Instance()) {
        a->LogEventWithParams("OPEN_SCREEN", {{"screenName", name}}, true);
        a->LogOnSelfServer("OPEN_SCREEN", "screenID:" + name, "");
    }

    // HOME is a scene and not a stack entry: everything open is removed and the home scene is
    // loaded. The null result here does not mean failure.
    if (screenID == Screen::HOME) {
        RemoveAllScreensAndPopups();
        if (DataManager* dm = dataManager()) dm->LoadScene(KSConfig::scene_home, false);
        else LOG_ERROR("UIManager: no data service to load " << KSConfig::scene_home);
        return nullptr;
    }

    // Already open: close what lies above it, one entry at a time, until it is in front.
    for (const auto& e : screenQueue) {
        UIBase* match = e.Get();
        if (!match || match->screenID != screenID) continue;
        // A copy, not the loop's reference: the closing below changes the stack, which can leave e
        // dangling. The outer loop is not resumed after that either, because the function returns.
        const Ref<UIBase> matchRef = e;
        // Limits the loop to one pass per entry plus one. With A, B and C stacked, asking for A
        // closes C, then B, and stops when A is on top.
        size_t guard = screenQueue.Count() + 1;
        while (guard-- > 0) {
            PruneDeadEntries();
            if (screenQueue.Empty() || screenQueue.Peek() == matchRef) break;
            const size_t before = screenQueue.Count();
            const Ref<UIBase> topBefore = screenQueue.Peek();
            CloseForegroundScreen(false);
            PruneDeadEntries();
            // The entry in front did not close (back key disallowed, or it refused): stop here.
            if (screenQueue.Count() >= before && screenQueue.Peek() == topBefore) break;
        }
        // The open entry is returned as it is; the message passed in this time is not delivered to
        // it.
        return matchRef.Get();
    }

    const ScreenType type = GetScreenType(screenID);
    const ScreenData* row = GetScreenData(screenID);
    KestruneBridgeCtr* bridge = Bridge();
    if (type == ScreenType::NONE || !row || !bridge) {
        LOG_ERROR("Unable to Open Screen : " << name);
        return nullptr;
    }

    UIBase* entry = nullptr;
    const bool isPopup = type == ScreenType::POPUP;
    // Popups and full screens live under separate containers, which lets RemoveAllPopups empty one
    // without touching the other.
    Node* parent = isPopup ? bridge->ContainerPopup.Get() : bridge->ContainerScreen.Get();
    Node* created = Templates::Instantiate(row->ScreenPrefab, parent);
    if (!created) {
        LOG_ERROR("Unable to Open Screen : " << name);
        return nullptr;
    }
    if (isPopup) {
        PopupBase* popup = created->GetComponent<PopupBase>();
        // Set before Open, so the popup's own Open can still replace the table's title.
        if (popup) popup->SetHeader(row->ScreenTitle);
        entry = popup;
    } else {
        // The controller is looked up by the class name in the row. If the name is empty, not
        // found or not a UIBase, the template's PanelBase is used instead.
        Component* c = row->ScreenController.empty() ? nullptr : created->GetComponent(row->ScreenController);
        entry = dynamic_cast<UIBase*>(c);
        if (!entry) entry = created->GetComponent<PanelBase>();
    }
    if (!entry) {
        LOG_ERROR("UIManager: template '" << row->ScreenPrefab << "' of " << name << " has no "
                                          << (isPopup ? "PopupBase" : row->ScreenController) << " controller");
        LOG_ERROR("Unable to Open Screen : " << name);
        // Without this the created node would stay visible with no stack entry through which it
        // could be closed.
        created->Destroy();
        return nullptr;
    }
    // Must be set before the entry is pushed: hiding screens, RemoveAllPopups and ForegroundTop
    // all tell popups from full screens by this field.
    entry->uiType = type;
    if (!isPopup) {
        ShowBGAndHUD(row->BgType, row->HudType, row->ScreenTitle);
        // Only full screens are hidden, and only when another full screen opens; a popup leaves
        // what lies under it visible. The new entry is not in the stack yet, so it is not hidden
        // itself. ForegroundTop activates a hidden screen again.
        for (const auto& e : screenQueue)
            if (UIBase* b = e.Get(); b && b->uiType == ScreenType::SCREEN) b->GetNode()->SetActive(false);
    }
    const Ref<UIBase> entryRef(entry);
    if (secondParamIsInt) {
        int32_t v = -1;
        UIBase::TryParseInt(message, v);
        entry->Open(screenID, v);
    } else {
        entry->Open(screenID, message);
    }
    if (!entryRef) return nullptr;  // its own Open destroyed it

    PruneDeadEntries();
    // Read after Open and after pruning, because Open may have changed what is in front.
    UIBase* previous = screenQueue.Peek().Get();
    if (previous) previous->OnBackground(entry);
    screenQueue.Push(entryRef);
    // The stack has an entry again, so its next emptying has to be handled.
    emptyHandled = false;
    // The scene loses focus when the first entry goes over an empty stack; it reads the entry in front.
    if (countAtStart == 0 && screenQueue.Count() == 1)
        if (CtrBase* ctr = CtrBase::Current()) ctr->OnBlur(entry);
    // Comes after the push, so an entry that asks for the foreground screen from this callback
    // finds itself.
    entry->OnForeground(previous, true);
    return entryRef.Get();
}

// ---------------------------------------------------------------- closing

void UIManager::CloseForegroundScreen(bool forceClose) {
    // The lock stops the back key and ordinary closing with a toast; forceClose passes it.
    if (!isBackKeyAllowed && !forceClose) {
        ShowMessageToast(Localize("BACK_KEY_NOT_ALLOWED"), ToastMessageCtr::MessageType::Warning);
        return;
    }
    PruneDeadEntries();
    if (!screenQueue.Empty()) {
        // The entry decides what the back key does, so it may still be open after this call.
        // OpenScreenInternal allows for that when it closes entries one by one.
        if (UIBase* top = screenQueue.Peek().Get()) top->OnBackKey();
        // The closing entry's transition-out already handled an emptied stack (once, with its own bar).
        if (!emptyHandled) CheckIfAllScreensClosed();
    } else if (CtrBase* ctr = CtrBase::Current()) {
        // With nothing open, the back key belongs to the scene's controller.
        ctr->OnBackKey();
    }
}

void UIManager::CloseScreen(UIBase* screenRef, bool forceClose) {
    Ref<UIBase> target(screenRef);
    Ref<UIManager> self(this);
    // The work is put off with a delayed call, so it does not run inside the caller's own code.
    // Manager and target are captured as Refs, since either may be destroyed before it runs, and
    // the back key lock is read at that later moment.
    Tw::DelayedCall(0, [self, target, forceClose] {
        UIManager* ui = self.Get();
        if (!ui) return;
        if (!ui->isBackKeyAllowed && !forceClose) {
            ui->ShowMessageToast(Localize("BACK_KEY_NOT_ALLOWED"), ToastMessageCtr::MessageType::Warning);
            return;
        }
        ui->PruneDeadEntries();
        // Finds the target at any depth, not just in front, and calls Close rather than OnBackKey.
        // It returns straight after, because Close can change the stack being walked.
        for (size_t i = ui->screenQueue.Count(); i-- > 0;) {
            if (target.IsSet() && ui->screenQueue[i] == target) {
                if (UIBase* b = target.Get()) b->Close();
                if (!ui->emptyHandled) ui->CheckIfAllScreensClosed();
                return;
            }
        }
        // The target is no longer in the stack, so the request is passed to the scene as a back
        // key.
        if (CtrBase* ctr = CtrBase::Current()) ctr->OnBackKey();
    }, true);
}

void UIManager::CloseAndOpenScreen(UIBase* screenToClose, Screen screenIDToOpen, int32_t index) {
    Ref<UIBase> target(screenToClose);
    Ref<UIManager> self(this);
    // Closing and opening share one delayed call, so Close is always called first. The new screen
    // opens even if the old one is already gone, and the back key lock is not consulted.
    Tw::DelayedCall(0, [self, target, screenIDToOpen, index] {
        if (UIBase* b = target.Get()) b->Close();
        if (UIManager* ui = self.Get()) ui->OpenScreen(screenIDToOpen, index);
    }, true);
}

void UIManager::CloseAndOpenScreen(UIBase* screenToClose, Screen screenIDToOpen, const std::string& param) {
    Ref<UIBase> target(screenToClose);
    Ref<UIManager> self(this);
    Tw::DelayedCall(0, [self, target, screenIDToOpen, param] {
        if (UIBase* b = target.Get()) b->Close();
        // Passed as a string, never converted.
        if (UIManager* ui = self.Get()) ui->OpenScreenInternal(screenIDToOpen, param, false);
    }, true);
}

void UIManager::OnCloseOpenScreen(Screen screenToOpen, const std::string& param) {
    // There is one slot: a second request made before the first is used replaces it. It is used
    // when the entry in front goes to the background or when all popups are removed.
    nextScreenToOpen = screenToOpen;
    nextScreenParam = param;
    nextScreenParamIsInt = false;
}

void UIManager::OnCloseOpenScreen(Screen screenToOpen, int32_t param) {
    nextScreenToOpen = screenToOpen;
    nextScreenParam = std::to_string(param);
    nextScreenParamIsInt = true;
}

void UIManager::OpenNextScreenIfQueued() {
    if (nextScreenToOpen == Screen::NONE) return;
    // Clear the slot first: the opened entry may queue the next one itself.
    const Screen screen = nextScreenToOpen;
    const std::string param = nextScreenParam;
    const bool isInt = nextScreenParamIsInt;
    nextScreenToOpen = Screen::NONE;
    nextScreenParam.clear();
    if (isInt) {
        int32_t v = -1;
        UIBase::TryParseInt(param, v);
        OpenScreen(screen, v);
    } else {
        // Goes through the string overload, so a queued "7" is still read as the integer 7.
        // CloseAndOpenScreen is the one that keeps such a text as text.
        OpenScreen(screen, param);
    }
}

bool UIManager::CheckIfAllScreensClosed() {
    if (PruneDeadEntries()) return true;  // pruning emptied the stack and handled it
    // emptyHandled is not looked at here, so a caller that may follow an already handled emptying
    // tests it first, as CloseForegroundScreen does. Otherwise the scene would get OnFocus twice.
    if (!screenQueue.Empty()) return false;
    OnAllClosed(HUDMenuType::None);
    return true;
}

void UIManager::OnAllClosed(HUDMenuType hud) {
    // Set before the scene is told: OnFocus may open a screen, which clears the flag, and setting
    // it afterwards would mark the new stack as already handled.
    emptyHandled = true;
    ShowBGAndHUD(MenuScreenBG::None, hud, "");
    // A lock set by an entry that is now closed must not outlive it, or the scene would lose its
    // back key.
    isBackKeyAllowed = true;
    NotifySceneFocus();
}

void UIManager::NotifySceneFocus() {
    if (CtrBase* ctr = CtrBase::Current()) ctr->OnFocus();
}

// Brings the entry now in front back after `closed` went to the background, with its background and bar.
void UIManager::ForegroundTop(UIBase* closed) {
    UIBase* top = screenQueue.Peek().Get();
    if (!top) return;
    top->GetNode()->SetActive(true);
    top->OnForeground(closed, false);
    // OnForeground can close, destroy or open entries, so the top is read again and the bar is
    // chosen for whatever is in front now.
    PruneDeadEntries();
    top = screenQueue.Peek().Get();
    if (!top) return;
    // A popup on top hides the bar but leaves the background alone, as the screen under it is
    // still visible. A full screen gets back the background, bar and title from its table row.
    if (top->uiType == ScreenType::POPUP) {
        SetHUD(HUDMenuType::None, "");
    } else if (const ScreenData* row = GetScreenData(top->screenID)) {
        ShowBGAndHUD(row->BgType, row->HudType, row->ScreenTitle);
    }
}

void UIManager::PopupToBackground(PopupBase* popupBase) {
    PruneDeadEntries();
    const Ref<UIBase> closing(popupBase);
    bool wasTop = false;
    if (!screenQueue.Empty()) {
        // A null popup stands for the entry in front.
        if (!closing.IsSet() || screenQueue.Peek() == closing) {
            screenQueue.Pop();
            wasTop = true;
        } else {
            // Closing an entry below the top (its own button): take it out, leave the front alone.
            screenQueue.RemoveAll([&](const Ref<UIBase>& e) { return e == closing; });
            // The entry in front has not changed, so it gets no callback, and a queued next screen
            // goes on waiting.
            return;
        }
        // Opened before the emptiness check: if the last popup closes with a screen queued, the
        // stack is filled again and the scene is not told that everything closed.
        OpenNextScreenIfQueued();
    }
    // A last popup leaves no top bar, whereas a last full screen leaves the currency bar, see
    // ScreenToBackground.
    if (CheckIfAllScreensClosed()) return;
    if (!wasTop) return;
    ForegroundTop(popupBase);
}

void UIManager::ScreenToBackground(PanelBase* panelBase) {
    PruneDeadEntries();
    const Ref<UIBase> closing(panelBase);
    if (!screenQueue.Empty()) {
        if (!closing.IsSet() || screenQueue.Peek() == closing) {
            screenQueue.Pop();
        } else {
            screenQueue.RemoveAll([&](const Ref<UIBase>& e) { return e == closing; });
            return;
        }
        // Here too the queued screen comes first, so the empty-stack handling below is skipped
        // when it opened.
        OpenNextScreenIfQueued();
    }
    // Dead entries below go quietly: a closing screen that empties the stack leaves the currency bar.
    RemoveDeadEntries();
    if (screenQueue.Empty()) {
        OnAllClosed(HUDMenuType::Currency);
        return;
    }
    ForegroundTop(panelBase);
}

void UIManager::RemoveAllScreensAndPopups() {
    ShowBGAndHUD(MenuScreenBG::None, HUDMenuType::None, "");
    if (KestruneBridgeCtr* b = Bridge()) {
        CommonUtilities::RemoveAllChildren(b->ContainerPopup.Get());
        CommonUtilities::RemoveAllChildren(b->ContainerScreen.Get());
    }
    screenQueue.Clear();
    // The stack was just cleared, so this runs the empty-stack handling even if nothing was open
    // before. Entries do not get OnBackKey or Close from this method.
    CheckIfAllScreensClosed();
}

void UIManager::RemoveAllPopups() {
    // Walks from the highest index down, so removing one entry does not shift those still to be
    // visited. Dead entries are dropped on the way.
    for (size_t i = screenQueue.Count(); i-- > 0;) {
        UIBase* b = screenQueue[i].Get();
        if (!b || b->uiType == ScreenType::POPUP) screenQueue.RemoveAt(i);
    }
    if (KestruneBridgeCtr* b = Bridge()) CommonUtilities::RemoveAllChildren(b->ContainerPopup.Get());
    OpenNextScreenIfQueued();
}

void UIManager::OnSceneSwitch() {
    ++sceneSwitchCount;
    RemoveAllScreensAndPopups();
}

// ---------------------------------------------------------------- ready-made dialogs

PopupBase* UIManager::ShowMessagePopup(const std::string& msg, const std::string& header) {
    // If a GENERIC_POPUP is already in the stack, OpenScreen returns that one, and the new message
    // goes to it instead of to a second popup. A failed open gives null, which the cast passes on.
    auto* popup = dynamic_cast<PopupBase*>(OpenScreen(Screen::GENERIC_POPUP, -1));
    if (popup) popup->ShowMessage(header, msg, nullptr);
    return popup;
}

PopupBase* UIManager::ShowConfirmationPopup(const std::string& msg, std::function<void()> callBackOnYes,
                                             std::function<void()> callBackOnNo) {
    auto* popup = dynamic_cast<PopupBase*>(OpenScreen(Screen::GENERIC_POPUP, -1));
    // Neither callback is kept or called in this case, so a caller that waits for an answer has to
    // check for null.
    if (!popup) return nullptr;
    popup->Confirm("CONFIRM", msg, std::move(callBackOnYes), std::move(callBackOnNo));
    // A yes/no question: the buttons say so.
    if (eng::Label* l = popup->confirmBtnText.Get()) l->SetText("YES");
    // The labels are set after Confirm, so nothing it writes to the buttons can replace them.
    if (eng::Label* l = popup->closeBtnText.Get()) l->SetText("NO");
    return popup;
}

void UIManager::ShowCollectableInfoPopup(Collectable::Type cType) {
    // There are three outcomes: an item without a display row shows its type name as a toast, an
    // item without a description shows its coloured name as a toast, and the rest get a popup with
    // the description under that name.
    if (!GetCollectableData(cType)) {
        LOG_ERROR("UIManager: no display row for item " << Collectable::TypeName(cType));
        ShowMessageToast(Collectable::TypeName(cType), ToastMessageCtr::MessageType::Normal);
        return;
    }
    const std::string title = "<color=#ff0>" + Localization::GetCurrencyName(cType) + "</color>";
    const std::string desc = Localization::GetCurrencyDesc(cType);
    if (desc.empty()) ShowMessageToast(title, ToastMessageCtr::MessageType::Normal);
    else ShowMessagePopup(desc, title);
}

void UIManager::ShowResourceLowPopup(Collectable::Type collectable) {
    UIBase* entry = OpenScreen(Screen::RESOURCE_LOW_POPUP, -1);
    // The popup opens with the neutral index -1 and is told the resource afterwards. The error is
    // for a wrong controller only; a failed open has already been logged by OpenScreen.
    if (auto* pop = dynamic_cast<PopLowResource*>(entry)) pop->OpenForResource(collectable);
    else if (entry) LOG_ERROR("UIManager: RESOURCE_LOW_POPUP has no PopLowResource controller");
}

namespace {
bool IsPrimary(Collectable::Type t) {
    const CollectableData* row = UIManager::GetCollectableData(t);
    // An item without a display row counts as not primary, so its reward goes to the claim popup
    // even when a toast is preferred.
    return row && row->category == Collectable::Category::PRIMARY;
}
}  // namespace

void UIManager::ShowRewardsCollected(const CollectableQty& reward, const std::string& headerText,
                                      RewardUIType rewardUI) {
    // Recorded before anything is shown, so the list also holds rewards whose toast or popup could
    // not be displayed.
    rewardsShown.push_back({{reward}, headerText, rewardUI});
    if (rewardUI == RewardUIType::ToastPrefered && IsPrimary(reward.Item)) {
        if (KestruneBridgeCtr* b = Bridge())
            if (ToastMessageCtr* t = b->toast.Get()) t->ShowReward(reward);
        return;
    }
    if (auto* pop = dynamic_cast<RewardsClaimScreenCtr*>(OpenScreen(Screen::REWARD_CLAIM_POPUP, -1))) {
        pop->ShowRewards(reward);
        pop->SetHeader(headerText);
    }
}

void UIManager::ShowRewardsCollected(const std::vector<CollectableQty>& rewards, const std::string& headerText,
                                      RewardUIType rewardUI) {
    rewardsShown.push_back({rewards, headerText, rewardUI});
    // A toast has room for one reward. A list with one primary item becomes a toast; two items, or
    // one that is not primary, open the claim popup.
    if (rewardUI == RewardUIType::ToastPrefered && rewards.size() == 1 && IsPrimary(rewards[0].Item)) {
        if (KestruneBridgeCtr* b = Bridge())
            if (ToastMessageCtr* t = b->toast.Get()) t->ShowReward(rewards[0]);
        return;
    }
    if (auto* pop = dynamic_cast<RewardsClaimScreenCtr*>(OpenScreen(Screen::REWARD_CLAIM_POPUP, -1))) {
        pop->ShowRewards(rewards, "YOUR REWARDS!");
        // Comes after ShowRewards, so the caller's header is applied last.
        pop->SetHeader(headerText);
    }
}

void UIManager::ShowRewardsCollected(const std::map<Collectable::Type, int32_t>& rewards,
                                      const std::string& headerText, RewardUIType rewardUI) {
    // The map is flattened to a list for the record only. This form always uses the claim popup,
    // even for one primary item with a toast preferred.
    rewardsShown.push_back({CommonUtilities::RewardsListFromDictionary(rewards), headerText, rewardUI});
    if (auto* pop = dynamic_cast<RewardsClaimScreenCtr*>(OpenScreen(Screen::REWARD_CLAIM_POPUP, -1))) {
        pop->ShowRewards(rewards);
        pop->SetHeader(headerText);
    }
}

void UIManager::ShowMessageToast(const std::string& message, ToastMessageCtr::MessageType messageType) {
    KestruneBridgeCtr* b = Bridge();
    ToastMessageCtr* t = b ? b->toast.Get() : nullptr;
    if (!t) {
        LOG_WARN("UIManager: no toast widget for '" << message << "'");
        return;
    }
    t->ShowMessage(message, messageType, false);
}

void UIManager::QuitApplication() {
    // Logged before the quit request, so the event is handed over while the application is still
    // running.
    if (AnalyticsCtr* a = AnalyticsCtr::Instance()) a->LogEvent("GameExit", true);
    Application::RequestQuit(0);
}

// ---------------------------------------------------------------- forwarded to the layer

void UIManager::HUDCurrencyShow(int32_t items) {
    if (HUDCurrency* h = hudCurrency.Get()) h->Show(static_cast<HUDCurrency::Items>(items));
}

void UIManager::HUDCurrencyUpdate() {
    // Counts each request, including those made while there is no currency bar.
    ++hudCurrencyUpdateCount;
    if (HUDCurrency* h = hudCurrency.Get()) {
        h->SetCoin();
        h->SetGem();
        h->SetLife();
    }
}

// Like the forwarders below, this does nothing to the display while the UI layer is missing, so
// callers need not check for it.
void UIManager::ShowBGAndHUD(MenuScreenBG bg, HUDMenuType hud, const std::string& title) {
    if (KestruneBridgeCtr* b = Bridge()) b->ShowBGAndHUD(bg, hud, title);
}
void UIManager::SetBG(MenuScreenBG bg) {
    if (KestruneBridgeCtr* b = Bridge()) b->SetBG(bg);
}
void UIManager::SetHUD(HUDMenuType hud, const std::string& title) {
    if (KestruneBridgeCtr* b = Bridge()) b->SetHUD(hud, title);
}
void UIManager::SetScreenTitle(const std::string& title) {
    if (KestruneBridgeCtr* b = Bridge()) b->SetScreenTitle(title);
}
void UIManager::OverlayCurtain(bool show, bool darkMode) {
    if (KestruneBridgeCtr* b = Bridge()) b->OverlayCurtain(show, darkMode);
}
void UIManager::ShowLoadingIndicator(bool status) {
    if (KestruneBridgeCtr* b = Bridge()) b->ShowLoadingIndicator(status);
}
void UIManager::FTUEOverlayShow(Node* targetObject) {
    // Starts the countdown in Update that keeps the overlay on its target. If the layer is missing
    // when it runs out, Update switches the overlay off again.
    isFTUEOverlayUsed = 5;
    if (KestruneBridgeCtr* b = Bridge()) b->FTUEOverlayShow(targetObject);
}
void UIManager::FTUEOverlayHide() {
    isFTUEOverlayUsed = -1;
    if (KestruneBridgeCtr* b = Bridge()) b->FTUEOverlayHide();
}

void UIManager::PlaceUI3DItem(Node* objTransform, bool removeSiblings) {
    PlaceUI3DItem(objTransform, Vec3(0, 0, 0), removeSiblings);
}

void UIManager::PlaceUI3DItem(Node* objTransform, Vec3 atPos, bool removeSiblings) {
    KestruneBridgeCtr* b = Bridge();
    Node* container = b ? b->UI3DContainer.Get() : nullptr;
    if (!container || !objTransform) return;
    // The item may already be in the container, so it is left out of the removal.
    if (removeSiblings)
        for (size_t i = 0; i < container->ChildCount(); ++i)
            if (container->Child(i) != objTransform) container->Child(i)->Destroy();
    objTransform->SetParent(container, false);
    // Only x and y are used; the z of atPos has no effect.
    objTransform->SetAnchoredPosition(atPos.xy());
    if (Node* s = b->UI3DSpace.Get()) s->SetActive(true);
}

void UIManager::PlaceUI3DItemBottomAnchor(Node* objTransform, bool removeSiblings) {
    if (!objTransform) return;
    // Our items are flat: their rect stands in for the renderer's bounds.
    const float h = objTransform->Size().y * objTransform->LocalScale().y;
    // Moves the item down by half its scaled height: a height of 200 at scale 0.5 gives h = 100
    // and y = -50. If the height comes out as zero or negative, y is -3.
    PlaceUI3DItem(objTransform, h > 0 ? Vec3(0, -0.5f * h, 0) : Vec3(0, -3, 0), removeSiblings);
}

void UIManager::Hide3DItemFromUI(bool remove3DObj) {
    KestruneBridgeCtr* b = Bridge();
    if (!b) return;
    // If remove3DObj is false, the items stay in the hidden space and show again once
    // PlaceUI3DItem switches it on.
    if (remove3DObj) CommonUtilities::RemoveAllChildren(b->UI3DContainer.Get());
    if (Node* s = b->UI3DSpace.Get()) s->SetActive(false);
}

FloaterText* UIManager::GetFloaterText() {
    KestruneBridgeCtr* b = Bridge();
    // Null while there is no layer, as with the two getters below, so callers have to check.
    return b ? b->GetFloaterText() : nullptr;
}
CollectionAnimCtr* UIManager::GetCollectionAnim() {
    KestruneBridgeCtr* b = Bridge();
    return b ? b->GetCollectionAnim() : nullptr;
}
DataSyncIndicator* UIManager::GetDataSyncIndicator() {
    KestruneBridgeCtr* b = Bridge();
    return b ? b->dataSyncIndicator.Get() : nullptr;
}
