#pragma once
// The look of a numbered Snakes and Ladders board, one per board item of the catalogue: the cell
// colours (a checker of two shades per band of rows), the colour of the numbers, the frame and the
// colours its snakes may take. Every number colour reaches 4.5 : 1 on every cell colour.
#include <array>
#include <vector>

#include "engine/core/Types.h"
#include "profile/Collectable.h"

class SnLBoardLook {
public:
    Collectable::Type item = Collectable::Type::SnLBd_Default;
    std::vector<std::array<eng::Color, 2>> rowBands;  // from the bottom row up, repeated
    eng::Color number = eng::Color::Hex(0x1B2340);
    eng::Color frame = eng::Color::Hex(0x2E3A78);
    eng::Color startCell = eng::Color::Hex(0xFFFFFF);
    std::vector<eng::Color> snakeColors;
    bool diagonal = false;                            // bands run along diagonals instead of rows

    // The face colour of the cell in a column and row (row 0 at the top) of a grid of gridSize.
    eng::Color CellColor(int column, int row, int gridSize) const;

    // The look of a board item; the classic look for an item that is not a Snakes and Ladders board.
    static const SnLBoardLook& For(Collectable::Type item);
    static const std::vector<SnLBoardLook>& All();
};
