/*
 * Keeps the currency pills in step with the player data. The amounts last shown are cached, and
 * SetCoin and SetGem animate from the cached amount to the current one, doing nothing when they
 * are equal. SetLife writes its text directly and swaps it for an infinity picture when the count
 * is negative. Awake publishes the bar as the shared instance and loads only the coins.
 */
#include "ui/HUDCurrency.h"

#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "engine/ui/Label.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"
#include "ui/CommonUtilities.h"

using namespace eng;

HUDCurrency* HUDCurrency::instance = nullptr;
ENG_ON_RESET(HUDCurrency) { HUDCurrency::instance = nullptr; }

Node* HUDCurrency::Pill(Label* label) {
    if (!label) return nullptr;
    Node* n = label->GetNode();
    // A label without a parent stands in for its own pill, so callers can hide the result either
    // way.
    return n->Parent() ? n->Parent() : n;
}

void HUDCurrency::Awake() {
    instance = this;
    if (Label* c = textCoin.Get()) c->SetText(CommonUtilities::CommafyNumber(static_cast<double>(curCountCoin), false));
    if (Node* p = Pill(textGem.Get())) p->SetActive(false);
    if (Node* p = Pill(textLife.Get())) p->SetActive(false);
    LoadData();
}

void HUDCurrency::OnDestroy() {
    // A newer bar may have replaced the pointer in its Awake; only the current owner clears it.
    if (instance == this) instance = nullptr;
}

void HUDCurrency::LoadData() {
    if (playerData()) SetCoin();
}

void HUDCurrency::Show() { GetNode()->SetActive(true); }
void HUDCurrency::Hide() { GetNode()->SetActive(false); }

void HUDCurrency::Show(Items items) {
    Node* coin = Pill(textCoin.Get());
    Node* gem = Pill(textGem.Get());
    Node* life = Pill(textLife.Get());
    for (Node* p : {coin, gem, life})
        if (p) p->SetActive(false);
    const bool showCoin = items == Items::GOLD_ONLY || items == Items::GOLD_LIFE || items == Items::GOLD_GEMS ||
                          items == Items::GOLD_GEMS_LIFE;
    const bool showGem = items == Items::GOLD_GEMS || items == Items::GOLD_GEMS_LIFE || items == Items::GEMS_ONLY ||
                         items == Items::GEMS_LIFE;
    if (coin) coin->SetActive(showCoin);
    if (gem) gem->SetActive(showGem);
}

void HUDCurrency::SetCoin() {
    PlayerData* pd = playerData();
    if (!pd || pd->gold == curCountCoin) return;
    ++coinAnimations;
    // With 100 shown and 250 owned, the label counts from 100 to 250 in half a second. The cache
    // jumps to 250 at once, so repeated calls do not restart the count.
    CommonUtilities::AnimatedCounterInt(textCoin.Get(), pd->gold, curCountCoin, 0.5f, "{0}", true, nullptr);
    curCountCoin = pd->gold;
}

void HUDCurrency::SetGem() {
    PlayerData* pd = playerData();
    if (!pd || pd->gem == curCountGems) return;
    ++gemAnimations;
    CommonUtilities::AnimatedCounterInt(textGem.Get(), pd->gem, curCountGems, 0.5f, "{0}", true, nullptr);
    curCountGems = pd->gem;
}

void HUDCurrency::SetLife() {
    DataManager* dm = dataManager();
    PlayerData* pd = playerData();
    if (!dm || !pd) return;
    const bool timerRuns = pd->IsLifeTimerActive();
    if (Label* t = textLifeTimer.Get()) t->GetNode()->SetActive(timerRuns);
    // The status update runs before life is read below, so the text uses the value that holds
    // after it.
    if (timerRuns) lifeTimerCount = pd->UpdateLifeStatusAndGetTimerValue();
    // A negative life count stands for unlimited lives; the cached count is then left as it was.
    if (pd->life < 0) {
        SetLifeInfinity(true);
    } else {
        SetLifeInfinity(false);
        curCountLife = pd->life;
        if (Label* l = textLife.Get()) l->SetText(std::to_string(pd->life) + "/" + std::to_string(dm->globalData.lifeMax));
    }
}

void HUDCurrency::SetLifeInfinity(bool status) {
    if (Label* l = textLife.Get()) l->GetNode()->SetActive(!status);
    if (Node* i = infinityImageLife.Get()) i->SetActive(status);
}

void HUDCurrency::SetOverlayImageActive(bool status) {
    if (Node* o = overlayImage.Get()) o->SetActive(status);
}
