#pragma once
// The match setup popup (SinglePlayerPlayConfirm): how many seats play, the owner's colour and who
// sits in the other seats (bots, or friends sharing the device), the rewards a win brings, and the
// play button that loads the match. Every choice is written at once into LudoGameManager's
// statics and the profile's participant records, which the match reads when it starts.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "profile/MatchEnums.h"
#include "ui/PopupBase.h"

namespace eng { class Image; class Label; class Node; }
class GameStartLayoutBtn;

class PopGameStartCtr : public PopupBase {
    ENG_CLASS(PopGameStartCtr, PopupBase)
public:
    static constexpr const char* invalidCountMessage = "Invalid Number of Players";
    static constexpr const char* invalidColorMessage = "Invalid Color of Players";
    static constexpr float loadDelay = 0.25f;  // seconds before the previous choices are applied

    eng::Ref<eng::Node> playerSelector;   // highlight frame on the chosen count
    eng::Ref<eng::Node> colorSelector;    // highlight frame on the chosen colour
    eng::Ref<eng::Node> rewardsContainer;
    std::string rewardItemTemplate = "Kit/RewardContainerSmall";
    eng::Ref<eng::Node> layoutSubtitleText;  // friends game only
    std::array<eng::Ref<eng::Image>, 3> playerSelBtn;  // counts 2, 3, 4
    eng::Ref<eng::Node> colSelBtnRed, colSelBtnBlue, colSelBtnYellow, colSelBtnGreen;
    eng::Ref<eng::Node> friendScreenBtn;  // friends game only
    std::array<GameStartLayoutBtn*, 4> playerTile{};  // one per seat index (built with the popup)
    eng::Color colRed{1, 0, 0, 1};
    eng::Color colBlue{0, 0, 1, 1};
    eng::Color colYellow{1, 0.92156863f, 0.015686275f, 1};
    eng::Color colGreen{0, 1, 0, 1};
    eng::Color colDull{0.5f, 0.5f, 0.5f, 1};
    PlayerControl gameType = PlayerControl::AI;
    bool isScreenLoaded = false;
    std::string gameMode = "LUDO";
    // The level the match is played for (what the play button writes to lastPlayedLevel).
    int32_t matchLevel = 0;

    void Open(Screen screen, int32_t mType) override;
    void SetPlayerCount(int32_t mCount);
    void SetPlayerColor(const std::string& color);
    void EditParticipant(int32_t mBtnSeq);
    void ClickOK() override;
    void OnForeground(UIBase* backgroundScreen, bool OnCreate) override;
    void UpdateLayout();
    // The first friend (in list order) who sits in no playing touch seat; -1 when there is none.
    int32_t GetUnassignedPlayer() const;

    // Which seats play at a count (2: seats 0 and 2), and seat i's colour for a main colour
    // (in the turn order Red, Blue, Yellow, Green).
    static bool IsSeatActive(int32_t seat, int32_t count);
    static LudoColor SeatColor(LudoColor mainColor, int32_t seat);
    eng::Color ColorOf(LudoColor c) const;

    // The level the popup is opened for: a level number (0 or above, but 1, which opens a friends
    // game) as given; otherwise the profile's current level.
    static int32_t LevelForParam(int32_t mType);
    bool IsLoadRequested() const { return loadRequested; }

private:
    bool loadRequested = false;
    void ClickSound() const;
};
