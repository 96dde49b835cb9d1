#include "content/GameFramePacing.h"

#include "engine/app/FramePacing.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "match/LudoGameManager.h"
#include "match/LudoPlayer.h"
#include "match/LudoToken.h"
#include "match/MatchTimers.h"
#include "match/PlayerUICtr.h"
#include "match/UICtr.h"
#include "ui/UIManager.h"

namespace content {

// When the game's behaviours need a frame (see FramePacing; classes not named here get every frame).
void RegisterFramePacing() {
    using eng::Behaviour;
    using eng::FramePacing;
    constexpr double every = FramePacing::kEveryFrame, onEvents = FramePacing::kOnEvents;
    // No Update of their own, or one that only follows what changed in the same frame (the safe
    // area changes with the window's size, which is an event).
    FramePacing::SetOnEvents({"DataManager", "AttentionPointList", "LudoBoard", "CtrGame", "ToastMessageCtr",
                              "SoundManager", "KestruneBridgeCtr", "AnalyticsCtr", "CollectionAnimCtr",
                              "DataSyncIndicator", "DemoCounter"});
    // The UI kit's widgets, screens and popups have no Update: they change with input, tweens and
    // calls from the data and the screen manager.
    FramePacing::SetOnEvents({"UIWidgetBase", "UIBase", "PopupBase", "PanelBase", "CtrBase", "HUDCurrency",
                              "HUDMenuCtr", "MiniDialog", "FloaterText", "KSButton", "AttentionBadgeCtr",
                              "CollectableRequiredListCtr", "RewIconCtr", "RewardContainer",
                              "RewardsClaimScreenCtr", "PopLowResource", "PopNarration", "PopPause"});
    // Touch feedback and the back key come with input; the FTUE overlay follows its target every
    // tenth frame while it is in use.
    FramePacing::SetPolicy("UIManager", [=](const Behaviour& b) {
        return static_cast<const UIManager&>(b).isFTUEOverlayUsed >= 0 ? every : onEvents;
    });
    // The turn clock and the match length add up game time: ten frames a second keep them exact
    // while a seat waits for its roll; rolling, moving and turn changes get every frame.
    FramePacing::SetPolicy("LudoGameManager", [=](const Behaviour& b) {
        switch (static_cast<const LudoGameManager&>(b).gameState) {
            case GameState::GAME_OVER: return onEvents;
            case GameState::AWAITING_DICE_ROLL: return FramePacing::kKeepTime;
            default: return every;
        }
    });
    // Calls fall due on game time and run in the order of their due times whatever the frame
    // length; the phases that show them moving ask for every frame themselves.
    FramePacing::SetPolicy("MatchTimers", [=](const Behaviour& b) {
        return static_cast<const MatchTimers&>(b).PendingCount() > 0 ? FramePacing::kKeepTime : onEvents;
    });
    // The turn's bar is filled from the game clock: ten steps a second land on the same values.
    FramePacing::SetPolicy("PlayerUICtr", [=](const Behaviour& b) {
        return static_cast<const PlayerUICtr&>(b).TimerRunning() ? FramePacing::kKeepTime : onEvents;
    });
    // A token glides and hops while it moves; its highlight turns and pulses while shown.
    FramePacing::SetPolicy("LudoToken", [=](const Behaviour& b) {
        const auto& t = static_cast<const LudoToken&>(b);
        const bool debugJump = t.goTarget || t.goStart || t.goPrison || t.goEnd || t.endArea;
        return t.IsMoving() || t.HighlightShown() || debugJump ? every : onEvents;
    });
    // The cell selectors of a touch seat turn and pulse while shown.
    FramePacing::SetPolicy("UICtr", [=](const Behaviour& b) {
        const auto& ui = static_cast<const UICtr&>(b);
        const LudoGameManager* gm = LudoGameManager::instance;
        const LudoPlayer* cur = gm ? gm->GetCurPlayer() : nullptr;
        if (!cur || cur->pControl != PlayerControl::Touch) return onEvents;
        for (const eng::Node* btn : ui.cellTouchBtnList)
            if (btn && btn->ActiveSelf()) return every;
        return onEvents;
    });
}

}  // namespace content
