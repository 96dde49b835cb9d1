/*
 * Gathers the steps of a roll in three pending values and turns them into counts when Done closes
 * the roll. Drawn starts a roll and wipes what an earlier one left; Helped and Replaced each
 * overwrite their own value. AddOwnerToProfile then folds seat 0 into the profile.
 */
#include "match/MatchDiceRecord.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "profile/PlayerData.h"

namespace {

// Sums in 64 bits, as a 32-bit sum could overflow before the test. An add that would take the
// total below zero is ignored.
int32_t AddCapped(int32_t total, int32_t add) {
    const int64_t sum = static_cast<int64_t>(total) + add;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < 0) return total;
    return static_cast<int32_t>(sum);
}

}  // namespace

int32_t MatchDiceRecord::SeatDice::Rolls() const {
    int32_t n = 0;
    for (int32_t f : faces) n += f;
    return n;
}

MatchDiceRecord& MatchDiceRecord::For(eng::Component* owner) {
    return *owner->GetNode()->GetOrAddComponent<MatchDiceRecord>();
}

void MatchDiceRecord::Drawn(int value) {
    drawn = value;
    helped = 0;
    replaced = 0;
}

void MatchDiceRecord::Helped(int value) { helped = value; }

void MatchDiceRecord::Replaced(int value) { replaced = value; }

void MatchDiceRecord::Done(int position, int value) {
    // A rejected roll keeps its pending values; the next Drawn clears them.
    if (position < 0 || position >= seatCount || value < 1 || value > 6) {
        LOG_WARN("MatchDiceRecord: roll " << value << " of seat " << position << " not recorded");
        return;
    }
    SeatDice& s = seats[static_cast<size_t>(position)];
    ++s.faces[static_cast<size_t>(value - 1)];
    // The value the third-roll rule acted on. Draw 2, helped to 6, got 6: one helped roll. Draw 6,
    // replaced by 4: one replaced roll. Draw 4, replaced by 4: neither.
    const int beforeRule = helped ? helped : drawn;
    // A second draw that the third-roll rule then overrode did not change what the seat got.
    if (helped && helped != drawn && !replaced) ++s.helpedRolls;
    if (replaced && replaced != beforeRule) ++s.replacedRolls;
    drawn = helped = replaced = 0;
}

const MatchDiceRecord::SeatDice& MatchDiceRecord::Seat(int position) const {
    static const SeatDice none{};
    if (position < 0 || position >= seatCount) return none;
    return seats[static_cast<size_t>(position)];
}

void MatchDiceRecord::AddOwnerToProfile(PlayerData& profile) {
    if (addedToProfile) return;
    addedToProfile = true;
    const SeatDice& own = seats[0];
    for (size_t i = 0; i < own.faces.size(); ++i) profile.diceFaceTotals[i] = AddCapped(profile.diceFaceTotals[i], own.faces[i]);
    profile.diceHelpedTotal = AddCapped(profile.diceHelpedTotal, own.helpedRolls);
    profile.diceReplacedTotal = AddCapped(profile.diceReplacedTotal, own.replacedRolls);
}
