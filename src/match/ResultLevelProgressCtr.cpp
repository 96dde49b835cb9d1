/*
 * Fills the level bar once, in one of two ways depending on the unlock mark. Without an unlock it
 * sets static texts and an empty bar; with one it plays a single tween sequence that fills the
 * bar, moves the indicator to the next box and reveals the status text.
 */
#include "match/ResultLevelProgressCtr.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"

// Copies only x, so the indicator keeps its own height. This lines up only while both nodes share
// the same parent and anchors.
void ResultLevelProgressCtr::PutIndicatorOn(eng::Image* box) {
    if (!currentLevelIndicator || !box) return;
    const eng::Vec2 at = box->GetNode()->AnchoredPosition();
    currentLevelIndicator->GetNode()->SetAnchoredPosition({at.x, currentLevelIndicator->GetNode()->AnchoredPosition().y});
}

void ResultLevelProgressCtr::Show() {
    // Reading the unlock mark also clears it, so a second run would take the same match for one
    // without an unlock.
    if (shown) return;
    shown = true;
    PutIndicatorOn(prevLevelContainer);
    DataManager* dm = DataManager::Instance();
    const PlayerData* p = dm ? dm->GetPlayerData() : nullptr;
    unlocked = dm && dm->IsNewStageLevelUnlocked(true);
    const int level = p ? p->playLevelDisplay : 1;
    if (!unlocked) {
        if (lvlTextPrev) lvlTextPrev->SetText(std::to_string(level));
        if (lvlTextNext) lvlTextNext->SetText(std::to_string(level + 1));
        if (levelUnlockStatus) levelUnlockStatus->GetNode()->SetActive(false);
        if (levelProgressBar) levelProgressBar->SetValue(0);
        return;
    }
    // After an unlock the profile's level is already the new one, so it belongs in the right box.
    // With a level of 5 this branch shows 4 and 5, while the branch above shows 5 and 6.
    if (lvlTextNext) lvlTextNext->SetText(std::to_string(level));
    if (lvlTextPrev) lvlTextPrev->SetText(std::to_string(level - 1));
    eng::Node* status = levelUnlockStatus ? levelUnlockStatus->GetNode() : nullptr;
    if (levelUnlockStatus) {
        levelUnlockStatus->SetText("Mine " + std::to_string(level) + " Unlocked!");
        status->SetActive(false);
    }
    eng::Node* indicator = currentLevelIndicator ? currentLevelIndicator->GetNode() : nullptr;
    eng::Ref<ResultLevelProgressCtr> self(this);
    eng::Sequence s = eng::Tw::NewSequence();
    if (levelProgressBar) {
        levelProgressBar->SetValue(0);
        eng::Ref<eng::Slider> bar(levelProgressBar);
        s.Append(eng::Tw::To([bar] { return bar ? bar->Value() : 1.f; },
                             [bar](float v) { if (eng::Slider* b = bar.Get()) b->SetValue(v); }, 1.f, animDuration, levelProgressBar));
    } else {
        // An empty wait of the same length keeps the later steps on time when there is no bar.
        s.AppendInterval(animDuration);
    }
    // Both shrink alongside the bar, the status at once while still hidden, so that the steps
    // after the callback can grow them back from a quarter of their size.
    if (status) s.Join(eng::Tw::Scale(status, 0.25f, 0.f));
    if (indicator) s.Join(eng::Tw::Scale(indicator, 0.25f, 0.3f));
    s.AppendCallback([self] {
        ResultLevelProgressCtr* w = self.Get();
        if (!w) return;
        if (w->nextLevelContainer) w->nextLevelContainer->SetMaterial(eng::Image::Material::Default);
        if (w->lvlTextNext) w->lvlTextNext->SetColor(w->unlockedTextColor);
        w->PutIndicatorOn(w->nextLevelContainer);
        if (w->levelUnlockStatus) w->levelUnlockStatus->GetNode()->SetActive(true);
    });
    if (status) s.Append(eng::Tw::Scale(status, 1.f, 0.5f));
    if (indicator) s.Join(eng::Tw::Scale(indicator, 1.f, 0.3f).SetEase(eng::Ease::OutBack));
    // Unscaled time lets the sequence run even when the match's time scale is 0.
    s.SetUnscaled().SetTarget(GetNode());
}
