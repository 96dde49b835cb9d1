/*
 * Fills in one card of the result popup and deals it onto the table. SetRank turns the place into
 * badge, number and words, and StartAnim hides the card at double size, then shrinks and fades it
 * in until it lands with a sound. Either can be called alone, since they share no state.
 */
#include "match/TableRowResultCtr.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetTweens.h"
#include "match/LudoSoundManager.h"

void TableRowResultCtr::SetRank(int rank, eng::SpritePtr bg) {
    if (bg && rankBG) rankBG->SetSprite(bg);
    const bool lost = rank < 0;
    if (numberText) {
        // The text is set for a negative rank as well, but its node is then hidden, so the raw
        // number never shows.
        numberText->SetText(std::to_string(rank));
        numberText->GetNode()->SetActive(!lost);
    }
    if (rankBG) rankBG->GetNode()->SetActive(!lost);
    const char* word = "";
    const char* sub = "";
    switch (rank) {
        case 1: word = "WINNER!"; sub = "ST"; break;
        case 2: word = "SECOND"; sub = "ND"; break;
        case 3: word = "THIRD"; sub = "RD"; break;
        default: break;
    }
    if (lost) word = "LOST";
    if (rankText) {
        rankText->SetText(word);
        rankText->GetNode()->SetActive(*word != '\0');
    }
    if (rankSubText) {
        rankSubText->SetText(sub);
        rankSubText->GetNode()->SetActive(!lost && *sub != '\0');
    }
}

void TableRowResultCtr::StartAnim(float afterDelay) {
    if (!container) return;
    eng::Node* card = container->GetNode();
    // The sequence below is targeted at the card, so a repeated StartAnim drops the earlier deal
    // here.
    eng::Tw::Kill(card);
    dealt = false;
    container->SetAlpha(0);
    card->SetLocalScale({2, 2});
    eng::Ref<TableRowResultCtr> self(this);
    eng::Sequence s = eng::Tw::NewSequence();
    // With a delay of 0.5 s the fade ends at 0.65 s and the slam comes at 1.1 s.
    s.AppendInterval(afterDelay)
        .Append(eng::Tw::Scale(card, 1.f, dealDuration).SetEase(eng::Ease::InCirc))
        .Join(eng::Tw::Fade(container, 1, fadeDuration))
        .AppendCallback([self] {
            TableRowResultCtr* row = self.Get();
            if (!row) return;
            row->dealt = true;
            if (LudoSoundManager* snd = LudoSoundManager::Instance()) {
                if (row->isMainCard) snd->SfxGameResCardSlam();
                else snd->SfxGameResCardSlamHigh();
            }
        });
    s.SetUnscaled().SetTarget(card);
}
