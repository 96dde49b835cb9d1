#pragma once
// The board of a match scene: built once from the scene's board description (a JSON list of cell
// records), it links the cells into paths and answers the path questions of the match.
#include <array>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "match/LudoCellInfo.h"
#include "profile/MatchEnums.h"

namespace eng { class Node; class Image; class Label; }
class LudoCell;
class LudoToken;
class SnLTransporter;

class LudoBoard : public eng::Behaviour {
    ENG_CLASS(LudoBoard, Behaviour)
public:
    int GRID_SIZE = 15;        // cells per side
    float cellSize = 1;        // board width / GRID_SIZE, reference pixels
    eng::Image* bgImage = nullptr;
    eng::Image* boardImage = nullptr;
    eng::Image* boardDepthImg = nullptr;
    eng::Node* cellParent = nullptr;        // the cells (turned with the main colour in Ludo)
    eng::Node* referenceRotator = nullptr;  // always turned with the main colour; the seat panels read it
    eng::Node* actorsParent = nullptr;      // the tokens (never turned)
    eng::Node* snlParent = nullptr;
    eng::Node* boardRect = nullptr;         // the board's rectangle (its width sets the cell size)

    static LudoBoard* instance;

    std::unordered_map<std::string, LudoCell*> cellsDict;
    std::vector<LudoCell*> cellsList;       // in description order

    std::string jsonFile = "Boards/Ludo";   // the description asset
    std::string jsonText;                   // when set, used instead of the asset (tests, tools)
    std::string cellTemplate = "LudoCell";
    int noOfSnakes = 6;
    int noOfLadders = 6;
    // --- Snakes and Ladders
    std::string snakeTemplate = "SnLSnake";
    std::string ladderTemplate = "SnLLadder";
    std::vector<eng::Color> snakeColors;    // empty: the board look's colours
    std::vector<SnLTransporter*> transporters;  // made for this match, in placing order
    // A free position (column, row; row 0 at the top) in a drawn quarter of the grid, entered into
    // the used ids ("column x row") and counted off its quarter's budget. maxY < 0: a first end
    // point, never in row 0; otherwise a second one, in a row above maxY. A quarter without a free
    // position hands over to the next; (-1, -1) when the whole allowed area is taken.
    std::pair<int, int> GetFreePosSnL(std::array<int, 4>& quartArr, std::vector<std::string>& usedPositions, int maxY) const;
    // Lays out this match's snakes and ladders (the board build does it on a Snakes and Ladders board).
    void GenerateSnakesAndLadders();

    // --- path questions
    LudoCell* GetCellByID(const std::string& id) const;
    LudoCell* GetCellAhead(int steps, LudoCell* cell, LudoColor color) const;
    LudoCell* GetCellAhead(int steps, const std::string& cellID, LudoColor color) const;
    int GetDistanceFromCellBehind(const LudoToken* token, LudoCellType cellType) const;

    // --- what the build remembered
    LudoCell* GetStartCell(LudoColor color) const;           // Ludo: per colour; SnL: the one start cell
    const std::vector<LudoCell*>& GetPrisonCells(LudoColor color) const;
    LudoCell* GetPrisonCellFor(LudoColor color, int index) const;
    // The board's turn for a main colour: Blue 0, Red 90, Green 180, Yellow 270 degrees.
    static float AngleForColor(LudoColor mainColor);

    bool IsBuilt() const { return built; }
    const std::string& BuildError() const { return buildError; }
    // Builds the board now (Start does it once by itself). Returns false on a fault it cannot build
    // past (missing or malformed description, duplicate ids, a colour without its cells).
    bool Build();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ApplyBoardArt(GameMode mode);
    void ApplyBackground();
    bool BuildFrom(const std::vector<LudoCellInfo>& infos, GameMode mode);
    bool Validate(GameMode mode, std::string& fault) const;
    void ShowFault(const std::string& message);
    void ClearCells();
    void ClearTransporters();
    bool ValidateSnL(std::string& fault) const;
    void ApplySnLLook();

    bool built = false;
    bool buildAttempted = false;
    std::string buildError;
    std::unordered_map<int, LudoCell*> startCells;             // by colour
    std::unordered_map<int, std::vector<LudoCell*>> prisonCells;  // by colour, description order
    LudoCell* snlStart = nullptr;
};
