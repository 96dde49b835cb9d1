/*
 * Shows how a match ended and settles the owner's result with the profile. Open walks the match's
 * winners list from first place down, fills a card for each seat, and grants the win or records
 * the loss on the way. What follows is timed by delayed calls: the play button and RevealRewards
 * come after the cards, and Celebrate follows the rewards. These calls are targeted at the popup's
 * node, so a new Open can cancel those still pending. The Dice view is built once per Open, and
 * the tabs merely switch between the two views.
 */
#include "match/PopGameResultCtr.h"

#include <algorithm>

#include "backend/KSConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Templates.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleBurst.h"
#include "engine/ui/WidgetTweens.h"
#include "match/CtrHome.h"
#include "match/HUDGameCtr.h"
#include "match/LudoGameManager.h"
#include "match/LudoPlayer.h"
#include "match/LudoSoundManager.h"
#include "match/LudoThemeManager.h"
#include "match/MatchDiceRecord.h"
#include "match/MatchProfileBridge.h"
#include "match/MatchWidgets.h"
#include "match/ResultLevelProgressCtr.h"
#include "match/TableRowResultCtr.h"
#include "profile/DataManager.h"
#include "profile/PlayerData.h"
#include "services/SoundManager.h"
#include "ui/CommonUtilities.h"
#include "ui/HUDCurrency.h"
#include "ui/RewardContainer.h"

namespace {

const eng::Color kInkNavy = eng::Color::Hex(0x1B2340);

LudoSoundManager* Sound() { return LudoSoundManager::Instance(); }

// The tab that is off is drawn at 0.94 of its size, so the chosen one stands out by size as well
// as by colour. The label's outline is derived from the face colour and has to be set again
// whenever the face changes.
void SetTabLook(eng::Node* tab, eng::Color face, bool on) {
    if (!tab) return;
    if (auto* img = tab->GetComponent<eng::Image>()) img->SetColor(face);
    tab->SetLocalScale(on ? 1.f : 0.94f);
    if (eng::Node* l = tab->Find("Label"))
        if (auto* label = l->GetComponent<eng::Label>()) label->outlineColor = Palette::EdgeShade(face);
}

}  // namespace

// The node's active flag is the popup's open state: hidden here, switched on by Open and read by
// IsOpen.
void PopGameResultCtr::Awake() { GetNode()->SetActive(false); }

bool PopGameResultCtr::IsOpen() const { return GetNode()->ActiveSelf(); }

// First place uses the fixed card of the template; every other place gets a new one under
// playerList. May return null, and Open then skips that seat entirely, its win or loss handling
// included.
TableRowResultCtr* PopGameResultCtr::CardFor(int place) {
    if (place == 0) return rank1Card;
    if (!playerList || rowTemplate.empty()) return nullptr;
    eng::Node* n = eng::Templates::Instantiate(rowTemplate, playerList);
    if (!n) return nullptr;
    n->name = "Rank" + std::to_string(place + 1);
    // Recorded before the component lookup, so the next Open destroys the node even if it carries
    // no TableRowResultCtr.
    extraCards.push_back(n);
    return n->GetComponent<TableRowResultCtr>();
}

// Writes the name, picture and seat colours. Open calls it before it handles a lost seat, because
// the grey look of a loss has to replace the colours set here.
void PopGameResultCtr::FillCard(TableRowResultCtr* card, const LudoPlayer* seat, bool owner) const {
    const std::string colour = " (" + ToString(seat->color) + ")";
    eng::SpritePtr picture;
    std::string name;
    if (owner) {
        name = MatchProfileBridge::PlayerNameGet() + colour + " [YOU]";
        picture = MatchProfileBridge::PlayerIcon();
    } else {
        name = seat->playerName + colour;
        // The same playerID means a bot's index in a bot game and a friend's id otherwise, so the
        // game mode picks the table to look in.
        picture = CtrHome::isBotGame ? MatchProfileBridge::BotIcon(seat->playerID) : MatchProfileBridge::FriendIcon(seat->playerID);
    }
    if (card->nameText) card->nameText->SetText(name);
    if (card->icon && picture) card->icon->SetSprite(picture);
    if (card->cardBG) {
        const eng::Color face = LudoThemeManager::SeatColor(seat->color);
        card->cardBG->SetColor(face);
        if (card->nameText) card->nameText->outlineColor = Palette::EdgeShade(face);
        if (card->rankText) card->rankText->outlineColor = Palette::EdgeShade(face);
    }
}

void PopGameResultCtr::Open(UIManager::Screen screen, int stars) {
    screenID = screen;
    openedWith = stars;
    rewards.clear();
    ownerWon = ownerLost = false;
    bonusGameScreen = UIManager::Screen::NONE;
    GetNode()->SetActive(true);
    // Stops what an earlier Open left running on this node: the fade and the delayed calls for the
    // button, the rewards and the celebration. Without this, old rewards could appear in the new
    // result.
    eng::Tw::Kill(GetNode());
    for (eng::Node* n : extraCards) eng::Destroy(n);
    extraCards.clear();
    if (rewardsPanel) rewardsPanel->SetActive(false);
    if (playButtonRow) playButtonRow->SetActive(false);
    if (fxObject) fxObject->SetActive(false);
    for (eng::Node* n : disableItemsOnLose)
        if (n) n->SetActive(false);
    if (headerBGImg) headerBGImg->SetColor(headerColorWin);
    if (headerText) headerText->SetText(headerDefaultText);
    ShowDiceView(false);

    LudoGameManager* gm = LudoGameManager::instance;
    const int n = gm ? static_cast<int>(gm->winners.size()) : 0;
    // Four seats give 4 x 0.8 = 3.2 s, which is later than the start of the last card at 4 x 0.5 =
    // 2 s.
    const float buttonDelay = static_cast<float>(n) * secondsPerSeat;
    eng::Ref<PopGameResultCtr> self(this);
    eng::Tw::DelayedCall(buttonDelay, [self] {
        if (PopGameResultCtr* p = self.Get(); p && p->playButtonRow) p->playButtonRow->SetActive(true);
    }, true).SetTarget(GetNode());

    // Stays null when the main seat is simulated. No card is then marked as the owner's, and dm
    // stays null too, so such a match neither pays nor records a loss.
    const LudoPlayer* ownerSeat = gm && !LudoGameManager::simulateMainSeat ? gm->GetPlayerAt(0) : nullptr;
    DataManager* dm = ownerSeat ? DataManager::Instance() : nullptr;
    for (int i = 0; i < n; ++i) {
        const LudoPlayer* seat = gm->winners[static_cast<size_t>(i)];
        TableRowResultCtr* card = CardFor(i);
        if (!card || !seat) continue;
        card->GetNode()->SetActive(true);
        card->SetRank(i + 1, static_cast<size_t>(i) < rankSprite.size() ? rankSprite[static_cast<size_t>(i)] : nullptr);
        // The delay shrinks with the place number: of four cards the last place starts after 0.5 s
        // and the winner after 2 s.
        card->StartAnim(static_cast<float>(n - i) * cardInterval);
        const bool owner = seat == ownerSeat;
        FillCard(card, seat, owner);
        const bool touch = seat->pControl == PlayerControl::Touch;
        if (seat->curState == PlayerState::Lost) {
            card->SetRank(-1, nullptr);
            if (card->cardBG) {
                if (lossCardBG) card->cardBG->SetSprite(lossCardBG);
                card->cardBG->SetColor(eng::Color::Hex(0x5B6275));
                if (card->nameText) card->nameText->outlineColor = kInkNavy;
                if (card->rankText) card->rankText->outlineColor = kInkNavy;
            }
            // A loss counts for the owner in a bot game only; among local friends the lost card is
            // greyed and nothing is recorded. The winner comes earlier in the list, so this header
            // replaces the "WON!" text written on that pass.
            if (touch && CtrHome::isBotGame && owner) {
                ownerLost = true;
                if (headerBGImg) headerBGImg->SetColor(headerColorLose);
                if (headerText) headerText->SetText("YOU LOST!");
                if (dm) dm->OnGameLose();
                for (eng::Node* obj : disableItemsOnLose)
                    if (obj) obj->SetActive(true);
            }
        } else if (seat->curState == PlayerState::WinRank1) {
            if (touch) {
                // Only the device owner's win pays: a friend winning on this device gets the
                // header and the celebration, the profile gets nothing.
                if (owner && dm) {
                    ownerWon = true;
                    const PlayerData* p = dm->GetPlayerData();
                    // Both amounts must be read before OnGameWin, which adds the grant to the
                    // profile; the currency bar needs the old values to start from.
                    goldBefore = p ? p->gold : 0;
                    gemsBefore = p ? p->gem : 0;
                    // The argument is the number of seats beaten: 3 when four seats are ranked.
                    // The match setup previews its rewards with the same count, players minus one,
                    // so the two must change together.
                    rewards = dm->OnGameWin(n - 1);
                    // The match hides the currency bar; the win shows gold and gems, at the old
                    // amounts until the rewards count up into them.
                    if (HUDCurrency* bar = HUDCurrency::instance) {
                        bar->Show();
                        bar->Show(HUDCurrency::Items::GOLD_GEMS);
                        bar->curCountCoin = goldBefore;
                        bar->curCountGems = gemsBefore;
                        // (the count the grant itself started is stopped first)
                        for (eng::Label* l : {bar->textCoin.Get(), bar->textGem.Get()})
                            if (l) eng::Tw::Kill(l);
                        if (eng::Label* l = bar->textCoin.Get()) l->SetText(CommonUtilities::MinifyNumber(goldBefore));
                        if (eng::Label* l = bar->textGem.Get()) l->SetText(CommonUtilities::MinifyNumber(gemsBefore));
                    }
                    // Uses the delay of the play button, so the button and the rewards appear
                    // together once the cards are dealt.
                    eng::Tw::DelayedCall(buttonDelay, [self] {
                        if (PopGameResultCtr* p = self.Get()) p->RevealRewards();
                    }, true).SetTarget(GetNode());
                }
                if (HUDGameCtr* hud = HUDGameCtr::Instance()) hud->ShowCelebrationFX();
                if (headerText)
                    headerText->SetText(CtrHome::isBotGame ? std::string("YOU WON!")
                                                           : (owner ? MatchProfileBridge::PlayerNameGet() : seat->playerName) + " WON!");
                if (Sound()) Sound()->SfxGameResWin();
            } else {
                if (headerText) headerText->SetText(seat->playerName + " WON!");
                if (Sound()) Sound()->SfxGameResLoss();
            }
        }
    }
    if (bonusGameBanner) bonusGameBanner->SetActive(bonusGameScreen != UIManager::Screen::NONE);
    FillDiceView();
    if (window) {
        window->SetLocalScale(0.6f);
        eng::Tw::Scale(window, 1.f, 0.3f).SetEase(eng::Ease::OutBack).SetUnscaled().SetTarget(window);
    }
    if (auto* cg = GetNode()->GetComponent<eng::CanvasGroup>()) {
        cg->SetAlpha(0);
        eng::Tw::Fade(cg, 1, 0.25f).SetUnscaled().SetTarget(GetNode());
    }
}

// Runs once the cards are dealt, after an owner's win only. The grant itself was already made in
// Open; this part just displays it.
void PopGameResultCtr::RevealRewards() {
    if (rewardsPanel) rewardsPanel->SetActive(true);
    if (levelProgress) levelProgress->Show();
    if (Sound()) Sound()->SfxGameResCoinAdd();
    if (rewardContainer) {
        // Counts down so that the index stays valid if destroying a child shortens the list.
        for (size_t i = rewardContainer->ChildCount(); i-- > 0;) eng::Destroy(rewardContainer->Child(i));
        const float step = 190;
        // Centres the row on x = 0: three rewards start at -190 and sit at -190, 0 and 190.
        const float left = -step * static_cast<float>(rewards.size() - 1) / 2;
        for (size_t i = 0; i < rewards.size(); ++i) {
            eng::Node* item = eng::Templates::Instantiate(rewardItemTemplate, rewardContainer);
            if (!item) continue;
            item->name = "Reward" + std::to_string(i);
            item->SetAnchoredPosition({left + step * static_cast<float>(i), 0});
            item->SetLocalScale(0.85f);
            if (auto* rc = item->GetComponent<RewardContainer>()) {
                rc->SetReward(rewards[i], true);
                rc->SetState(RewardContainer::State::Enabled);
                if (eng::Label* count = rc->countText.Get()) {
                    // The count sits on the tile's lower edge: an outline keeps it legible there.
                    count->SetColor(eng::Color::White());
                    count->outlineColor = kInkNavy;
                    count->outlineWidth = 3;
                    CommonUtilities::AnimatedCounterInt(count, rewards[i].count, 0, countUpDuration, "{0}", true, nullptr);
                }
            }
        }
    }
    if (HUDCurrency* bar = HUDCurrency::instance) {
        // Open had put the amounts from before the win on the bar; these calls bring it up to date
        // with the grant.
        bar->SetCoin();
        bar->SetGem();
    }
    eng::Ref<PopGameResultCtr> self(this);
    eng::Tw::DelayedCall(celebrationDelay, [self] {
        if (PopGameResultCtr* p = self.Get()) p->Celebrate();
    }, true).SetTarget(GetNode());
}

void PopGameResultCtr::Celebrate() {
    if (fxObject) {
        fxObject->SetActive(true);
        if (auto* burst = fxObject->GetComponent<eng::ParticleBurst>()) burst->Play();
    }
    if (Sound()) Sound()->SfxBlastFX();
    DataManager* dm = DataManager::Instance();
    const PlayerData* p = dm ? dm->GetPlayerData() : nullptr;
    // The request waits until the install day count is above 3. The flag lives on the DataManager,
    // not on this popup, so a later match does not ask again while it is set.
    if (p && p->gameInstallDays > 3 && !dm->didShowRatingPrompt) {
        RequestStoreReview();
        dm->didShowRatingPrompt = true;
    }
}

void PopGameResultCtr::RequestStoreReview() { LOG_INFO(reviewLogLine << " (this platform has no store: nothing is shown)"); }

void PopGameResultCtr::ClickOK() {
    if (SoundManager* s = SoundManager::Instance()) s->playSfx_play_sfx_in();
    // A bonus game would open here over the match (parameter -1) and lead home when it closes.
    GoToResultScreen();
}

// A running match is left through its own QuitGame; the home scene is loaded directly only when
// there is no match.
void PopGameResultCtr::GoToResultScreen() {
    if (LudoGameManager::instance) LudoGameManager::instance->QuitGame();
    else MatchProfileBridge::LoadScene(KSConfig::scene_home);
}

// The two views are exclusive, so both nodes and both tabs are set on each call. Open calls this
// with false so that the popup starts on the results even if the Dice view was left showing.
void PopGameResultCtr::ShowDiceView(bool on) {
    if (resultsView) resultsView->SetActive(!on);
    if (diceView) diceView->SetActive(on);
    SetTabLook(resultsTab, on ? tabOffColor : tabOnColor, !on);
    SetTabLook(diceTab, on ? tabOnColor : tabOffColor, on);
}

bool PopGameResultCtr::DiceViewShown() const { return diceView && diceView->ActiveSelf(); }

// Rebuilds the view from the match's dice record, one block per seat. It runs on every Open, since
// the seats and counts belong to that match. Without a record component the blocks are still made,
// from the default counts.
void PopGameResultCtr::FillDiceView() {
    using match::MakeBox;
    using match::MakeText;
    if (!diceView) return;
    for (size_t i = diceView->ChildCount(); i-- > 0;) eng::Destroy(diceView->Child(i));
    LudoGameManager* gm = LudoGameManager::instance;
    if (!gm) return;
    const MatchDiceRecord* record = gm->GetNode()->GetComponent<MatchDiceRecord>();
    static const MatchDiceRecord::SeatDice none{};
    // The seats by position, the owner's first; the bars share one scale so seats compare.
    std::vector<std::pair<int, const LudoPlayer*>> seats;
    // Takes seats by board position but keeps only those in the winners list, so positions that
    // did not take part get no block.
    for (int pos = 0; pos < 4; ++pos)
        if (const LudoPlayer* p = gm->GetPlayerAt(pos); p && std::find(gm->winners.begin(), gm->winners.end(), p) != gm->winners.end())
            seats.emplace_back(pos, p);
    // Starts at 1 because the bar heights are divided by it; a match without a single roll would
    // otherwise divide by zero.
    int most = 1;
    for (auto& [pos, p] : seats)
        for (int32_t f : (record ? record->Seat(pos) : none).faces) most = std::max(most, static_cast<int>(f));
    const float blockH = 236, gap = 14;
    // Centres the stack on y = 0: four blocks of 236 with gaps of 14 sit at 375, 125, -125 and
    // -375.
    const float top = (blockH + gap) * static_cast<float>(seats.size() - 1) / 2;
    const float barMax = 104, barW = 64, baseY = -58;
    for (size_t k = 0; k < seats.size(); ++k) {
        const auto& [pos, p] = seats[k];
        const MatchDiceRecord::SeatDice& d = record ? record->Seat(pos) : none;
        const eng::Color face = LudoThemeManager::SeatColor(p->color);
        eng::Node* block = MakeBox(diceView, "Seat" + std::to_string(pos), {860, blockH}, {0, top - static_cast<float>(k) * (blockH + gap)},
                                   eng::Color(0.04f, 0.06f, 0.16f, 0.55f));
        const bool owner = pos == 0 && !LudoGameManager::simulateMainSeat;
        eng::Label* name = MakeText(block, "Name", (owner ? MatchProfileBridge::PlayerNameGet() : p->playerName) + " (" +
                                                       ToString(p->color) + ")" + (owner ? " [YOU]" : ""), 34, {800, 46}, {0, 88}, true);
        // Names are typed by players, so markup in them is shown as plain text.
        name->SetRichText(false);
        name->SetAlignment(eng::Label::Align::MiddleLeft);
        name->autoSize = true;
        name->minFontSize = 22;
        for (int f = 0; f < 6; ++f) {
            // The six columns run from x = -360 to 80 in steps of 88, which leaves the right side
            // of the block to the stats text.
            const float x = -360 + static_cast<float>(f) * 88;
            const int32_t count = d.faces[static_cast<size_t>(f)];
            // Scaled to the highest count of all seats: with a highest count of 8, a face rolled
            // twice gets 104 x 2 / 8 = 26. The floor of 4 keeps a face that was never rolled
            // visible as a thin line.
            const float h = std::max(4.f, barMax * static_cast<float>(count) / static_cast<float>(most));
            eng::Node* bar = MakeBox(block, "Bar" + std::to_string(f + 1), {barW, h}, {x, baseY}, face);
            // With the pivot on the bottom edge the bar grows upwards from baseY, so bars of
            // different heights share one base line. The count above is placed from the same baseY
            // + h.
            bar->SetPivot({0.5f, 0});
            eng::Label* c = MakeText(block, "Count" + std::to_string(f + 1), std::to_string(count), 26, {86, 32}, {x, baseY + h + 16}, true);
            c->outlineColor = kInkNavy;
            c->outlineWidth = 3;
            MakeText(block, "Face" + std::to_string(f + 1), std::to_string(f + 1), 28, {70, 34}, {x, baseY - 22}, true);
        }
        eng::Label* stats = MakeText(block, "Stats",
                                     "Rolls: " + std::to_string(d.Rolls()) + "\nHelped: " + std::to_string(d.helpedRolls) +
                                         "\nReplaced: " + std::to_string(d.replacedRolls),
                                     28, {250, 140}, {292, -10}, true);
        stats->SetAlignment(eng::Label::Align::MiddleLeft);
        stats->SetRichText(false);
    }
}
