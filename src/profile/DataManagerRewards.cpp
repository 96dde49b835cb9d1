// The data service's daily rewards, store purchases and rewarded-advert rewards, its one-second
// timer and broadcast channel, and its small accessors.
#include <charconv>
#include <string>

#include "backend/AnalyticsCtr.h"
#include "backend/Localization.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "profile/DataManager.h"
#include "profile/ProfileDate.h"
#include "world/StageDataHandler.h"

namespace {

// The end of a rewarded-advert event name: the item's name, and "_" + the count once it is known.
std::string RewardText(const CollectableQty& reward) {
    std::string text = Collectable::TypeName(reward.Item);
    // A negative count means that the amount is not decided yet, so only the name is written. A
    // count of 0 is known and still gives "_0".
    if (reward.count >= 0) text += "_" + std::to_string(reward.count);
    return text;
}

void LogAdEvent(const std::string& prefix, const CollectableQty& reward) {
    // Without an analytics service the event is dropped silently; the advert flow does not depend
    // on it.
    if (AnalyticsCtr* a = AnalyticsCtr::Instance()) a->LogEvent(prefix + RewardText(reward), true);
}

std::string Text(const std::string& key) {
    // Loads the texts on first use, so callers need not care whether localization was started.
    if (!Localization::IsLoaded()) Localization::Init();
    return Localization::GetString(key);
}

// "Not enough {0}!" with the name put in.
std::string FillFormat(std::string format, const std::string& value) {
    const std::string mark = "{0}";
    // The search resumes behind the inserted value. A value that itself contained "{0}" would
    // otherwise be found and replaced again without end.
    for (size_t at = format.find(mark); at != std::string::npos; at = format.find(mark, at + value.size()))
        format.replace(at, mark.size(), value);
    return format;
}

const StageData* LastUnlockedStage() {
    StageDataHandler* stages = StageDataHandler::Exists() ? StageDataHandler::Instance() : nullptr;
    return stages ? stages->stageDataLastUnlocked.get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- daily rewards

void DataManager::ClaimDailyReward(bool isDouble) {
    if (!playerData) return;
    // A negative id means that there is nothing to claim now; any other id selects the reward list
    // below.
    const int32_t id = playerData->GetDailyRewardClaimID();
    if (id < 0) {
        ShowMessageToast("Reward Already Claimed!", ToastKind::Warning);
        return;
    }
    const RewardsListAndIndex list = globalData.GetDailyRewardsList(id);
    // Checked before the profile changes, so a gap in the configuration does not use up the
    // player's claim.
    if (list.rewardIndex < 0 || list.rewardIndex >= static_cast<int32_t>(list.rewardsList.size())) {
        LOG_ERROR("DataManager: ClaimDailyReward: the configuration has no daily reward for claim " << id
                                                                                                    << "; nothing granted");
        ShowMessageToast("Rewards Data Not Available", ToastKind::Warning);
        return;
    }
    // The claim is advanced and dated before the reward is added; the id read above still names
    // the reward being paid.
    ++playerData->loginBonusClaimID;
    playerData->dtLoginBonusClaimedStr = ProfileDate::NowText();
    const CollectableQty& reward = list.rewardsList[static_cast<size_t>(list.rewardIndex)];
    // Doubled in 64 bits and then capped: 1,500,000,000 becomes 3,000,000,000, which does not fit
    // an int32_t and is granted as 2,147,483,647.
    const int64_t count = isDouble ? int64_t(reward.count) * 2 : reward.count;
    const int32_t granted = count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
    AddRewardToPlayerData(reward.Item, granted, true, UIManagerTypes::RewardUIType::Popup, "YOUR REWARDS");
    currencyChanged.Invoke();
    if (isDouble) ShowMessageToast("Rewards Doubled!", ToastKind::Good);
    StorePlayerData(true);
}

// The outcome of the advert offered for doubling. If it was not finished nothing happens here, and
// the reward can still be claimed.
void DataManager::DailyRewardClaimDouble(RewardedAdProvider::AdPlayStatus result_2) {
    if (result_2 != RewardedAdProvider::AdPlayStatus::Finished) return;
    ++rewardedAdsWatched;
    ClaimDailyReward(true);
    // Counts the advert watched, whether or not ClaimDailyReward found something to pay.
    ChallengeDailyUpdate(Challenge::Type::WATCH_AD, 1);
}

// ---------------------------------------------------------------- store

void DataManager::StoreItemPurchase(const std::string& productId) {
    if (!playerData) return;
    size_t index = 0;
    const char* first = productId.data();
    const char* last = first + productId.size();
    // The product id is the item's position in storeItems, written as a decimal number. The whole
    // text must be used up: "3" is accepted, while "3x", "-1", an empty text and a number too
    // large for size_t are refused.
    const auto [end, ec] = std::from_chars(first, last, index);
    if (productId.empty() || ec != std::errc() || end != last || index >= globalData.storeItems.size()) {
        LOG_WARN("DataManager: StoreItemPurchase: '" << productId << "' is not a product of the store ("
                                                     << globalData.storeItems.size() << " items)");
        ShowMessageToast(Text("Store_Invalid_Product_ID"), ToastKind::Normal);
        return;
    }
    const StoreItem& item = globalData.storeItems[index];
    if (item.cost.Item == Collectable::Type::REALMONEY) return;  // not sold here
    // Refused before any payment. The check also guarantees that rewards.front() exists for the
    // analytics call at the end.
    if (item.rewards.empty()) {
        LOG_ERROR("DataManager: StoreItemPurchase: store item " << index << " ('" << item.title
                                                                << "') grants nothing; it is not sold");
        ShowMessageToast(Text("Store_Invalid_Product_ID"), ToastKind::Normal);
        return;
    }
    std::string eventName;
    // A balance equal to the price is enough: 100 owned buys an item that costs 100.
    if (playerData->GetCurrencyQty(item.cost.Item) < item.cost.count) {
        ShowMessageToast(FillFormat(Text("NOT_ENOUGH_CURRENCY"), Localization::GetCurrencyName(item.cost.Item)),
                         ToastKind::Normal);
        eventName = "NoBuyLowCur";
    } else {
        // The price is taken before the rewards are added, and listeners hear of the currency
        // change only after both steps.
        playerData->CurrencyDeduct(item.cost);
        AddRewardToPlayerData(item.rewards, UIManagerTypes::RewardUIType::Popup, "PURCHASE SUCCESSFUL");
        currencyChanged.Invoke();
        eventName = "BuyStoreItem";
    }
    // Reports the refused purchase as well as the completed one; the event name tells them apart,
    // and the first reward's type stands for the item.
    if (AnalyticsCtr* a = AnalyticsCtr::Instance())
        a->LogOnSelfServer(eventName, Collectable::TypeName(item.rewards.front().Item), "");
}

// ---------------------------------------------------------------- rewarded adverts

int32_t DataManager::GetAvailableRewardCountFromAds(Collectable::Type currency) {
    using T = Collectable::Type;
    // Gold is drawn anew on each call, from 80 to 199 with both ends possible. To show an amount
    // and later grant the same one, call this once and pass the count on in a CollectableQty.
    switch (currency) {
        case T::GOLD: return eng::Random::IntInclusive(80, 199);
        case T::ROULETTE_TICKET:
        case T::LOOTBOX_SMALL:
        case T::LOOTBOX_MEDIUM:
        case T::LOOTBOX_LARGE: {
            const StageData* stage = LastUnlockedStage();
            if (!stage) {
                LOG_WARN("DataManager: no stage is loaded; an advert grants no " << Collectable::TypeName(currency));
                return 0;
            }
            // The three lootbox sizes share one count per stage.
            return currency == T::ROULETTE_TICKET ? stage->adRewardRoulette : stage->adRewardLootbox;
        }
        // Other currencies have no default amount, so an advert for them must be requested with an
        // explicit count; with 0 GetRewardFromAd grants nothing.
        default: return 0;
    }
}

// The count of -1 leaves the amount open until the advert has finished, when GetRewardFromAd looks
// it up.
void DataManager::GetRewardFromAdFor(Collectable::Type currency) { GetRewardFromAdFor(CollectableQty(currency, -1)); }

void DataManager::GetRewardFromAdFor(const CollectableQty& curQty) {
    // There is one slot for the pending reward, read back when the advert ends, so a new request
    // replaces the one before.
    rewardedAdCurrency = curQty;
    LogAdEvent("REWARDED_AD_REQUESTED_FOR_", curQty);
    RewardedAdProvider* provider = GetRewardedAdProvider();
    // The request ends here with a toast; rewardedAdCompleted is not raised on this path.
    if (!provider) {
        LOG_WARN("DataManager: a rewarded video for " << RewardText(curQty) << " was asked for, but no advert service is registered");
        ShowMessageToast("Ad Unavailable", ToastKind::Normal);
        return;
    }
    // The callback holds a reference instead of a bare this, because the advert ends at some later
    // time. The result is dropped if the reference no longer yields a DataManager.
    eng::Ref<eng::Component> self(this);
    provider->ShowRewardedVideo(
        [self](RewardedAdProvider::AdPlayStatus status) {
            if (auto* dm = dynamic_cast<DataManager*>(self.Get())) dm->GetRewardFromAd(status);
        },
        "");
}

void DataManager::GetRewardFromAd(RewardedAdProvider::AdPlayStatus result_2) {
    // A copy, because the pending slot is cleared before the listeners receive the reward.
    CollectableQty reward = rewardedAdCurrency;
    if (result_2 != RewardedAdProvider::AdPlayStatus::Finished) {
        LogAdEvent("REWARDED_AD_CANCELED_FOR_", reward);
        rewardedAdCompleted.Invoke(false, reward);
        return;
    }
    ++rewardedAdsWatched;
    ChallengeDailyUpdate(Challenge::Type::WATCH_AD, 1);
    // Settled before the event is logged, so the watched event carries the amount, while the
    // requested one may have had the name only.
    if (reward.count < 0) reward.count = GetAvailableRewardCountFromAds(reward.Item);
    LogAdEvent("REWARDED_AD_WATCHED_FOR_", reward);
    // An advert for a life leads back to the confirmation for starting a match; the screen is
    // requested before the life is added.
    if (reward.Item == Collectable::Type::LIFE) screenRequested.Invoke(UIManagerTypes::Screen::SinglePlayerPlayConfirm, -1);
    if (reward.Item == Collectable::Type::NONE || reward.count <= 0) {
        LOG_ERROR("DataManager: a finished rewarded video for " << RewardText(reward) << " has nothing to grant");
    } else {
        // Roulette tickets are added without a popup; other rewards are shown in one.
        const auto rewardUI = reward.Item == Collectable::Type::ROULETTE_TICKET ? UIManagerTypes::RewardUIType::None
                                                                                : UIManagerTypes::RewardUIType::Popup;
        AddRewardToPlayerData(reward.Item, reward.count, true, rewardUI, "YOUR REWARDS");
        currencyChanged.Invoke();
    }
    // Cleared before the listeners run. A listener that requests another advert fills the slot
    // anew, and clearing it afterwards would wipe that request.
    rewardedAdCurrency = CollectableQty();
    // True means that the advert was finished, even if there was nothing to grant; the reward
    // passed on holds the settled count.
    rewardedAdCompleted.Invoke(true, reward);
}

// ---------------------------------------------------------------- timer and broadcast

void DataManager::TimerSecondListenerAdd(const eng::ListenerKey& key, std::function<void()> listener) {
    // Removing the key first makes a repeated registration replace the old listener, so one key is
    // not called twice per tick.
    timerSecond.Remove(key);
    timerSecond.Add(key, std::move(listener));
}

void DataManager::TimerSecondListenerRemove(const eng::ListenerKey& key) { timerSecond.Remove(key); }

void DataManager::Broadcast(const std::string& message, BroadcastSourceType bType, int32_t sourceID) {
    broadcast.Invoke(message, bType, sourceID);
}

void DataManager::BroadcastListenerAdd(const eng::ListenerKey& key,
                                       std::function<void(const std::string&, BroadcastSourceType, int32_t)> action) {
    // Replaces an earlier listener of the same key, as for the timer above.
    broadcast.Remove(key);
    broadcast.Add(key, std::move(action));
}

void DataManager::BroadcastListenerRemove(const eng::ListenerKey& key) { broadcast.Remove(key); }

eng::Routine DataManager::TimerSecondRoutine() {
    for (;;) {
        // Invoked before the first wait, so listeners already registered get a tick as soon as the
        // routine starts.
        timerSecond.Invoke();
        co_await eng::Wait(1.0);  // game time: stops while the time scale is 0
    }
}

// ---------------------------------------------------------------- small accessors

SceneController::BaseAction DataManager::GetHomeAction(bool resetValue) {
    // Read before the reset, so a caller passing true receives the pending action once and later
    // calls get NONE until it is set again.
    const SceneController::BaseAction action = homeAction;
    if (resetValue) homeAction = SceneController::BaseAction::NONE;
    return action;
}

eng::SpritePtr DataManager::BotIconGet(int32_t botID) const {
    // An id outside the configured bots yields null, which callers must be ready to draw without.
    if (botID < 0 || botID >= static_cast<int32_t>(globalData.bots.size())) return nullptr;
    return gameAssetData.BotAvatar(globalData.bots[static_cast<size_t>(botID)].icon);
}

std::vector<StageEntry> DataManager::GetStageEntry() const {
    if (!playerData) return {};
    // The group comes from the stored profile and the list from the configuration, so the index is
    // checked before use; a mismatch gives an empty list.
    const int32_t group = playerData->lastUnlockedStageID.group;
    if (group < 0 || group >= static_cast<int32_t>(globalData.stageGroupData.size())) return {};
    return globalData.stageGroupData[static_cast<size_t>(group)].stageEntries;
}

std::vector<InGameCollectionSpawner> DataManager::GetInGameCollectionData() const {
    const StageData* stage = LastUnlockedStage();
    // A stage without levels is turned away before the lookup by lastPlayedLevel.
    if (!stage || stage->levels.empty()) return {};
    return stage->GetStageLevelData(lastPlayedLevel).InGameCollectionData;
}
