#pragma once
// The result popup of a match: one card per seat in finishing order, dealt last place first; the
// owner's win rewards counting up into the currency bar and the stage level bar; the loss; a Dice
// view with every seat's rolls; and the play button back home. The match holds it and opens it
// itself (not through the screen manager). It grants the owner's win or records the loss.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/gfx/Sprite.h"
#include "profile/Collectable.h"
#include "ui/UIManager.h"

namespace eng { class Image; class Label; class Node; }
class LudoPlayer;
class ResultLevelProgressCtr;
class TableRowResultCtr;

class PopGameResultCtr : public eng::Component {
    ENG_CLASS(PopGameResultCtr, Component)
public:
    static constexpr UIManager::Screen RESULT_SCREEN = UIManager::Screen::RESULT_SCREEN;
    static constexpr float cardInterval = 0.5f;      // seconds between two cards
    static constexpr float secondsPerSeat = 0.8f;    // the play button and the rewards after n x this
    static constexpr float celebrationDelay = 2.1f;  // from the rewards to the effect and the review check
    static constexpr float countUpDuration = 0.8f;   // the reward amounts count up
    static constexpr const char* reviewLogLine = "Store review requested";

    // --- the template's parts
    std::vector<eng::SpritePtr> rankSprite;    // place badges, index 0 = first
    eng::SpritePtr lossCardBG;                 // the card face of a seat that lost
    eng::Image* headerBGImg = nullptr;
    eng::Label* headerText = nullptr;
    std::string headerDefaultText = "GAME OVER";
    eng::Node* rewardsPanel = nullptr;
    eng::Node* rewardContainer = nullptr;      // the reward items are made under it
    ResultLevelProgressCtr* levelProgress = nullptr;  // shown with the rewards
    std::string rewardItemTemplate = "Kit/RewardContainer";
    TableRowResultCtr* rank1Card = nullptr;
    eng::Node* playerList = nullptr;           // the cards of the second place on
    std::string rowTemplate;                   // builds one card under playerList
    eng::Node* playButtonRow = nullptr;
    std::vector<eng::Node*> disableItemsOnLose;  // switched on when the owner loses a bot game
    eng::Node* bonusGameBanner = nullptr;
    eng::Node* fxObject = nullptr;
    eng::Node* window = nullptr;               // pops in when the popup opens
    eng::Node* resultsView = nullptr;          // the cards and the rewards
    eng::Node* diceView = nullptr;             // every seat's dice
    eng::Node* resultsTab = nullptr;
    eng::Node* diceTab = nullptr;
    eng::Color headerColorWin{1, 0.92156863f, 0.015686275f, 1};
    eng::Color headerColorLose{1, 0, 0, 1};
    eng::Color tabOnColor = eng::Color::Hex(0x43A047);
    eng::Color tabOffColor = eng::Color::Hex(0x2E3A78);

    // --- what the last Open decided
    UIManager::Screen screenID = UIManager::Screen::NONE;
    // The bonus game that follows the popup. The bonus games' screens plug in here: until they
    // exist no bonus game is drawn (nor a ticket granted for it), so this stays NONE.
    UIManager::Screen bonusGameScreen = UIManager::Screen::NONE;
    std::vector<CollectableQty> rewards;       // what the owner's win granted (empty otherwise)
    bool ownerWon = false;
    bool ownerLost = false;
    int openedWith = -1;                       // the stars parameter of the last Open (-1: not opened)

    void Open(UIManager::Screen screen, int stars);
    bool IsOpen() const;
    void ClickOK();
    static void GoToResultScreen();
    // The Dice view instead of the cards and rewards, or back.
    void ShowDiceView(bool on);
    bool DiceViewShown() const;
    // The store's in-app review request. There is no store on this build's platform: the request is
    // logged (reviewLogLine) and nothing else happens.
    static void RequestStoreReview();

    void Awake() override;

private:
    TableRowResultCtr* CardFor(int place);
    void FillCard(TableRowResultCtr* card, const LudoPlayer* seat, bool owner) const;
    void RevealRewards();
    void Celebrate();
    void FillDiceView();
    std::vector<eng::Node*> extraCards;
    long long goldBefore = 0, gemsBefore = 0;
};
