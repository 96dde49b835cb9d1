#pragma once
// The dice of one match, seat by seat, for the player to see that they are fair: how often each
// face came up, how many rolls the helping second draw changed (a seat with nothing on the board
// draws again when its first draw is not a six) and how many the third-roll rule replaced (the
// third roll of a turn is drawn again from 1 to 5). It sits on the match manager's node; the
// manager tells it each step of a roll as it happens.
#include <array>
#include <cstdint>

#include "engine/core/Component.h"

class PlayerData;

class MatchDiceRecord : public eng::Component {
    ENG_CLASS(MatchDiceRecord, Component)
public:
    static constexpr int seatCount = 4;

    // One seat's dice in this match.
    struct SeatDice {
        std::array<int32_t, 6> faces{};  // faces[v - 1]: how often the seat got v
        int32_t helpedRolls = 0;
        int32_t replacedRolls = 0;
        int32_t Rolls() const;
    };

    // The record of the match whose manager (or any component) sits on owner's node; made on first use.
    static MatchDiceRecord& For(eng::Component* owner);

    // --- the steps of one roll, in this order; only Drawn and Done happen on every roll.
    void Drawn(int value);      // the first draw
    void Helped(int value);     // the value after the helping second draw
    void Replaced(int value);   // the value the third-roll rule drew instead
    // The value the seat at `position` (0 = the device owner's seat) got. Faces outside 1..6 are
    // not counted.
    void Done(int position, int value);

    const SeatDice& Seat(int position) const;

    // Adds the owner's seat (position 0) to the profile's lifetime totals, once per match; sums
    // stop at the end of int32_t.
    void AddOwnerToProfile(PlayerData& profile);
    bool AddedToProfile() const { return addedToProfile; }

private:
    std::array<SeatDice, seatCount> seats{};
    int drawn = 0;
    int helped = 0;     // 0: no second draw in this roll
    int replaced = 0;   // 0: the third-roll rule did not act in this roll
    bool addedToProfile = false;
};
