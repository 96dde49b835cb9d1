#pragma once
// The currency bar in the top bar: coin, gem and life pills with counting animations.
#include "ui/UIWidgetBase.h"

namespace eng { class Node; class Label; }

class HUDCurrency : public UIWidgetBase {
    ENG_CLASS(HUDCurrency, UIWidgetBase)
public:
    enum class Items : int32_t {
        NONE = 0, GOLD_ONLY = 1, GEMS_ONLY = 2, LIFE_ONLY = 3, GOLD_GEMS = 4, GOLD_LIFE = 5, GEMS_LIFE = 6,
        GOLD_GEMS_LIFE = 7, MAX = 8
    };

    static HUDCurrency* instance;

    eng::Ref<eng::Label> textCoin, textGem, textLife, textLifeTimer;
    eng::Ref<eng::Node> infinityImageLife;
    eng::Ref<eng::Node> overlayImage;
    int64_t curCountCoin = 0, curCountGems = 0, curCountLife = 0;
    int32_t lifeTimerCount = 10000;
    int coinAnimations = 0, gemAnimations = 0;  // counting animations started (diagnostics)

    void Awake() override;
    void OnDestroy() override;

    void LoadData();
    void Show();
    void Hide();
    void Show(Items items);
    void SetCoin();
    void SetGem();
    void SetLife();
    void SetLifeInfinity(bool status);
    void SetOverlayImageActive(bool status);
    void UpdateLifeTimer() {}
    void SetLife(int32_t /*value*/, int32_t /*secondsToUpdate*/) {}

    // The pill (parent of the label) of each counter.
    static eng::Node* Pill(eng::Label* label);
};
