/*
 * Keeps a fixed table of board colour schemes and works out the shade of a single cell from one of
 * them. The table is built on first use and shared from then on; For searches it by item and falls
 * back on its first entry. CellColor then works on the chosen look alone, with no state outside
 * it.
 */
#include "match/SnLBoardLook.h"

namespace {

using eng::Color;

std::vector<SnLBoardLook> MakeLooks() {
    std::vector<SnLBoardLook> looks;
    {
        // Must stay the first look pushed, because For returns the front entry for an item it does
        // not find.
        SnLBoardLook classic;
        classic.item = Collectable::Type::SnLBd_Default;
        classic.rowBands = {{Color::Hex(0xFFCDD2), Color::Hex(0xFFF1F2)}, {Color::Hex(0xFFE0B2), Color::Hex(0xFFF4E3)},
                            {Color::Hex(0xFFF59D), Color::Hex(0xFFFCE0)}, {Color::Hex(0xC8E6C9), Color::Hex(0xEEF8EE)},
                            {Color::Hex(0xBBDEFB), Color::Hex(0xEAF4FE)}};
        classic.number = Color::Hex(0x1B2340);
        classic.frame = Color::Hex(0x2E3A78);
        classic.snakeColors = {Color::Hex(0x43A047), Color::Hex(0xE53935), Color::Hex(0x8E24AA), Color::Hex(0xFB8C00),
                               Color::Hex(0x1E88E5)};
        looks.push_back(classic);
    }
    {
        SnLBoardLook zigzag;
        zigzag.item = Collectable::Type::SnLBd_ZigZag_1;
        zigzag.diagonal = true;
        zigzag.rowBands = {{Color::Hex(0xB2EBF2), Color::Hex(0xE0F7FA)}, {Color::Hex(0xD1C4E9), Color::Hex(0xF1ECFA)},
                           {Color::Hex(0xF8BBD0), Color::Hex(0xFDE8EF)}};
        zigzag.number = Color::Hex(0x311B5C);
        zigzag.frame = Color::Hex(0x4A2B8A);
        zigzag.snakeColors = {Color::Hex(0x00897B), Color::Hex(0xD81B60), Color::Hex(0x5E35B1), Color::Hex(0xF4511E)};
        looks.push_back(zigzag);
    }
    {
        SnLBoardLook jungle;
        jungle.item = Collectable::Type::SnLBd_Tmp_1;
        jungle.rowBands = {{Color::Hex(0xC5E1A5), Color::Hex(0xE8F5D8)}, {Color::Hex(0xDCEDC8), Color::Hex(0xF1E4C6)}};
        jungle.number = Color::Hex(0x1E3314);
        jungle.frame = Color::Hex(0x4E342E);
        // The other looks keep the header's default start cell.
        jungle.startCell = Color::Hex(0xFFF8E1);
        jungle.snakeColors = {Color::Hex(0x2E7D32), Color::Hex(0x827717), Color::Hex(0xBF360C), Color::Hex(0x5D4037)};
        looks.push_back(jungle);
    }
    {
        SnLBoardLook candy;
        candy.item = Collectable::Type::SnLBd_Tmp_2;
        candy.rowBands = {{Color::Hex(0xF8BBD0), Color::Hex(0xFFFFFF)}, {Color::Hex(0xB2DFDB), Color::Hex(0xFFFFFF)},
                          {Color::Hex(0xFFECB3), Color::Hex(0xFFFFFF)}};
        candy.number = Color::Hex(0x5A1036);
        candy.frame = Color::Hex(0xC2185B);
        candy.snakeColors = {Color::Hex(0xEC407A), Color::Hex(0x26A69A), Color::Hex(0xAB47BC), Color::Hex(0xFFA726)};
        looks.push_back(candy);
    }
    return looks;
}

}  // namespace

const std::vector<SnLBoardLook>& SnLBoardLook::All() {
    // Built once, on the first call, and never changed, so references handed out by All and For
    // stay valid while the program runs.
    static const std::vector<SnLBoardLook> looks = MakeLooks();
    return looks;
}

const SnLBoardLook& SnLBoardLook::For(Collectable::Type item) {
    for (const SnLBoardLook& l : All())
        if (l.item == item) return l;
    return All().front();
}

Color SnLBoardLook::CellColor(int column, int row, int gridSize) const {
    if (rowBands.empty()) return Color::White();
    // Rows count from the top but bands from the bottom. The row must lie in 0..gridSize - 1 and
    // the column must not be negative, or the indexes below go wrong.
    const int fromBottom = gridSize - 1 - row;
    // Bands are two rows (or two diagonals) deep. On a grid of 10, column 3, row 6 gives
    // fromBottom 3: band 1 by rows, band 3 by diagonals, which wraps to 0 with three bands.
    const int band = diagonal ? (column + fromBottom) / 2 : fromBottom / 2;
    const auto& pair = rowBands[static_cast<size_t>(band) % rowBands.size()];
    return pair[static_cast<size_t>((column + fromBottom) % 2)];
}
