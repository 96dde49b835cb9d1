/*
 * Builds the board from a JSON description and answers questions about its cells. Build chooses
 * the look, parses the description, creates and links the cells, checks that the paths can be
 * finished, turns the board and reports to the game manager; a fault on the way ends in a message
 * panel instead. Cells form a graph: nextCells leads forward, previousCell back, and on the snakes
 * and ladders board the first link is the main path. The containers here and the players' prison
 * lists hold plain pointers to the same cells, so they are cleared together.
 */
#include "match/LudoBoard.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "backend/KSConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Templates.h"
#include "engine/platform/Assets.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/LudoCell.h"
#include "match/LudoGameManager.h"
#include "match/LudoPlayer.h"
#include "match/LudoThemeManager.h"
#include "match/LudoToken.h"
#include "match/MatchProfileBridge.h"
#include "match/MatchTapArea.h"
#include "match/SnLBoardLook.h"
#include "match/SnLGameManager.h"
#include "match/SnLTransporter.h"
#include "engine/core/Random.h"
#include <cstdio>
#include "ui/Palette.h"
#include "profile/UIData.h"
#include "ui/UIManager.h"

LudoBoard* LudoBoard::instance = nullptr;

ENG_ON_RESET(LudoBoard) { LudoBoard::instance = nullptr; }

namespace {
// Lets GetPrisonCells return a reference for a colour without prison cells, without adding an
// entry to the map.
const std::vector<LudoCell*> kNoCells;
}

void LudoBoard::Awake() { instance = this; }

void LudoBoard::Start() {
    // Build sets the flag on entry, so a board that was already built, or that already failed, is
    // not built a second time here.
    if (!buildAttempted) Build();
}

void LudoBoard::OnDestroy() {
    if (instance == this) instance = nullptr;
}

LudoCell* LudoBoard::GetCellByID(const std::string& id) const {
    auto it = cellsDict.find(id);
    return it == cellsDict.end() ? nullptr : it->second;
}

// Zero steps give the cell itself. The result is null when the path ends before the steps are used
// up, so a caller can tell a move that overshoots: 3 steps from a cell with 2 cells ahead give
// null.
LudoCell* LudoBoard::GetCellAhead(int steps, LudoCell* cell, LudoColor color) const {
    LudoCell* cur = cell;
    for (int i = 0; i < steps && cur; ++i) cur = cur->GetNextCellForColor(color);
    return cur;
}

LudoCell* LudoBoard::GetCellAhead(int steps, const std::string& cellID, LudoColor color) const {
    return GetCellAhead(steps, GetCellByID(cellID), color);
}

// Walks back along previousCell to the nearest cell of the given type in the token's own colour
// and returns the steps taken: 0 when the token already rests on it, 2 when it stands two cells
// past it. -1 means no such cell, no token, or a token without a seat colour.
int LudoBoard::GetDistanceFromCellBehind(const LudoToken* token, LudoCellType cellType) const {
    if (!token || token->color == LudoColor::None || token->color == LudoColor::White) return -1;
    int count = 0;
    // Bounded by the number of cells: a loop without the sought cell must not spin forever.
    const int limit = static_cast<int>(cellsList.size()) + 1;
    for (const LudoCell* c = token->currentCell; c && count <= limit; c = c->previousCell, ++count)
        if (c->type == cellType && c->color == token->color) return count;
    return -1;
}

// In Ludo each colour has its own start cell; in the other mode the colours share one.
LudoCell* LudoBoard::GetStartCell(LudoColor color) const {
    if (LudoGameManager::CurrentMode() != GameMode::Ludo) return snlStart;
    auto it = startCells.find(static_cast<int>(color));
    return it == startCells.end() ? nullptr : it->second;
}

const std::vector<LudoCell*>& LudoBoard::GetPrisonCells(LudoColor color) const {
    auto it = prisonCells.find(static_cast<int>(color));
    return it == prisonCells.end() ? kNoCells : it->second;
}

LudoCell* LudoBoard::GetPrisonCellFor(LudoColor color, int index) const {
    const auto& list = GetPrisonCells(color);
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)];
}

// Blue is the unturned board. The other colours turn it in steps of 90 degrees, which Build
// applies for the main player's colour.
float LudoBoard::AngleForColor(LudoColor mainColor) {
    switch (mainColor) {
        case LudoColor::Blue: return 0.f;
        case LudoColor::Red: return 90.f;
        case LudoColor::Green: return 180.f;
        case LudoColor::Yellow: return 270.f;
        default: return 0.f;
    }
}

void LudoBoard::ClearCells() {
    // Has to come before the cells are destroyed, because it restores the start cell of every
    // snake and ladder.
    ClearTransporters();
    for (LudoCell* c : cellsList) eng::Destroy(c->GetNode());
    cellsList.clear();
    cellsDict.clear();
    startCells.clear();
    prisonCells.clear();
    snlStart = nullptr;
    // The players keep their own lists of the same prison cells, which would otherwise point to
    // destroyed cells.
    if (LudoGameManager* gm = LudoGameManager::instance)
        for (LudoColor c : kSeatColors)
            if (LudoPlayer* p = gm->GetPlayer(c)) p->prisonCells.clear();
}

// Returns true only when the board is complete and the manager has been told. On failure built
// stays false and buildError holds the message shown on the panel. It can be called again; cells
// of an earlier build are cleared first.
bool LudoBoard::Build() {
    buildAttempted = true;
    built = false;
    buildError.clear();
    if (!cellsList.empty()) ClearCells();
    const GameMode mode = LudoGameManager::CurrentMode();

    // 1. Themes, 2. grid size, 3-4. artwork and background.
    LudoThemeManager* themes = LudoThemeManager::instance;
    if (themes) themes->Setup();
    // Cell size, cell positions and the quarters used for snakes and ladders all derive from this
    // number, so it is set before any of them.
    GRID_SIZE = mode == GameMode::Ludo ? 15 : 10;
    ApplyBoardArt(mode);
    ApplyBackground();

    // 5. The description.
    const std::string source = jsonText.empty() ? jsonFile : std::string("inline board description");
    std::optional<nlohmann::ordered_json> doc;
    if (!jsonText.empty()) {
        // The last argument turns exceptions off: bad text comes back as a discarded value, which
        // leaves doc empty and leads to the fault panel.
        auto parsed = nlohmann::ordered_json::parse(jsonText, nullptr, false);
        if (parsed.is_discarded()) LOG_ERROR("Board: " << source << " is not valid JSON");
        else doc = std::move(parsed);
    } else {
        doc = eng::Assets::LoadJson(jsonFile);  // logs the fault itself
    }
    if (!doc) {
        ShowFault("The board could not be loaded (" + source + ").");
        return false;
    }
    std::vector<LudoCellInfo> infos;
    std::string error;
    std::vector<std::string> warnings;
    if (!LudoCellInfo::ParseDescription(*doc, infos, &error, &warnings)) {
        LOG_ERROR("Board: " << source << ": " << error);
        ShowFault("The board could not be built (" + source + ": " + error + ").");
        return false;
    }
    for (const auto& w : warnings) LOG_WARN("Board: " << source << ": " << w);

    if (!BuildFrom(infos, mode)) return false;
    std::string fault;
    // Runs after linking, because it walks nextCells, and before snakes and ladders are added.
    // Cells of a board that fails stay in the lists until the next Build clears them.
    if (!Validate(mode, fault)) {
        LOG_ERROR("Board: " << source << ": " << fault);
        ShowFault("The board could not be built (" + source + ": " + fault + ").");
        return false;
    }

    // 8. Turn the board to the main colour.
    const float angle = AngleForColor(LudoGameManager::mainPlayerColor);
    if (referenceRotator) referenceRotator->SetRotation(angle);
    // Only the Ludo board is turned towards the main player. The snakes and ladders board keeps
    // its orientation, whatever the colour.
    if (mode == GameMode::Ludo) {
        if (boardImage) boardImage->GetNode()->SetRotation(angle);
        if (boardDepthImg && boardDepthImg != boardImage) boardDepthImg->GetNode()->SetRotation(angle);
        if (cellParent) cellParent->SetRotation(angle);
    }
    if (mode == GameMode::SnL) {
        // Needs the finished cells: the ends of a snake or ladder are looked up by cell id.
        GenerateSnakesAndLadders();
        ApplySnLLook();
    }
    // Tokens already placed follow the turned cells.
    for (LudoCell* c : cellsList) c->ArrangeTokens();

    // 10. Ready.
    built = true;
    if (LudoGameManager::instance) LudoGameManager::instance->OnLudoBoardReady();
    return true;
}

// The picture of the profile's selected board item, as the theme manager chooses it; the scene's
// own picture stays when it names none.
void LudoBoard::ApplyBoardArt(GameMode mode) {
    const std::string art = LudoThemeManager::BoardArt(mode);
    if (art.empty()) return;
    if (boardImage) boardImage->SetSprite(art);
    if (boardDepthImg && boardDepthImg != boardImage) boardDepthImg->SetSprite(art);
}

// The background theme: its picture (when it names one) and draw mode for the background, its
// tint and aspect rule for the board picture.
void LudoBoard::ApplyBackground() {
    const LudoThemeManager* themes = LudoThemeManager::instance;
    // Without a theme the background and the board tint stay as the scene has them.
    if (!themes || !themes->curBGTheme) return;
    const LudoBGTheme& bg = *themes->curBGTheme;
    if (bgImage) {
        if (!bg.bgSprite.empty()) bgImage->SetSprite(bg.bgSprite);
        bgImage->SetColor(bg.bgColor);
        // A theme's own picture is drawn its way (tiled by default); the scene's gradient is one
        // picture for the whole screen, and tiled it would show seams on a wide screen.
        bgImage->SetType(bg.bgSprite.empty() ? eng::Image::Type::Simple : bg.imgType);
    }
    if (boardImage) {
        boardImage->SetColor(bg.boardTint);
        boardImage->SetPreserveAspect(bg.preserveAspect);
    }
}

// Works in two passes: the first creates the cells and registers them by id and type, the second
// turns the ids into pointers. A cell may name a successor that comes later in the description, so
// linking cannot happen in the first pass.
bool LudoBoard::BuildFrom(const std::vector<LudoCellInfo>& infos, GameMode mode) {
    const float width = boardRect ? boardRect->Size().x : (GetNode() ? GetNode()->Size().x : 0.f);
    cellSize = width / static_cast<float>(GRID_SIZE);
    eng::Node* parent = cellParent ? cellParent : GetNode();
    LudoGameManager* gm = LudoGameManager::instance;
    // A placeholder picture does not count as art, so the cells then draw the board themselves. In
    // the other mode the cells draw it in any case.
    const bool hasArt = boardImage && boardImage->GetSprite() && !boardImage->GetSprite()->placeholder && mode == GameMode::Ludo;

    cellsList.reserve(infos.size());
    for (const LudoCellInfo& info : infos) {
        eng::Node* n = eng::Templates::Instantiate(cellTemplate, parent);
        LudoCell* cell = n ? n->GetComponent<LudoCell>() : nullptr;
        // Without a usable template a bare cell is made, so the board can still be played.
        if (!cell) {
            if (n) eng::Destroy(n);
            n = parent->CreateChild("Cell");
            cell = n->AddComponent<LudoCell>();
        }
        // Gives the cell's centre relative to the centre of the board, with row 0 at the top. For
        // a width of 900 and 15 cells the cell size is 60: position (0, 0) lands at (-420, 420)
        // and (14, 14) at (420, -420).
        const eng::Vec2 pos{cellSize * (info.position.x + 0.5f) - width / 2,
                            cellSize * (static_cast<float>(GRID_SIZE) - info.position.y - 0.5f) - width / 2};
        cell->Setup(info.id, info.color, info.type, pos, cellSize);
        cell->nextCellIDs = info.next;
        n->name = ToString(info.color) + "_" + ToString(info.type) + "_" + info.id;
        // Over a board picture the cells are only places; without one they draw the board.
        if (auto* img = n->GetComponentInChildren<eng::Image>(true))
            img->SetColor(hasArt ? eng::Color::Clear() : LudoThemeManager::CellTint(info.color, info.type));
        cellsDict[info.id] = cell;
        cellsList.push_back(cell);

        if (info.type == LudoCellType::Prison) {
            if (mode == GameMode::Ludo) {
                prisonCells[static_cast<int>(info.color)].push_back(cell);
                if (gm)
                    if (LudoPlayer* p = gm->GetPlayer(info.color)) p->prisonCells.push_back(cell);
            } else {
                // The snakes and ladders prison is shared: its cells are entered under all four
                // colours, which is why later code may ask for Red alone.
                for (LudoColor c : {LudoColor::Red, LudoColor::Blue, LudoColor::Green, LudoColor::Yellow}) {
                    prisonCells[static_cast<int>(c)].push_back(cell);
                    if (gm)
                        if (LudoPlayer* p = gm->GetPlayer(c)) p->prisonCells.push_back(cell);
                }
            }
        } else if (info.type == LudoCellType::Start) {
            if (mode == GameMode::Ludo) startCells[static_cast<int>(info.color)] = cell;
            else snlStart = cell;
        }
    }

    // 7. Link.
    for (LudoCell* cell : cellsList) {
        // A prison cell leads to the start cell and its own next ids are ignored. The start's
        // previousCell is left alone here, so a walk back from the start does not enter a prison.
        if (cell->type == LudoCellType::Prison) {
            LudoCell* start = snlStart;
            if (mode == GameMode::Ludo) {
                auto it = startCells.find(static_cast<int>(cell->color));
                start = it == startCells.end() ? nullptr : it->second;
            }
            if (start) cell->nextCells.push_back(start);
            continue;
        }
        for (const std::string& nid : cell->nextCellIDs) {
            LudoCell* next = GetCellByID(nid);
            if (!next) {
                // A missing successor is logged and skipped; if that breaks a path to the end,
                // Validate reports it afterwards.
                LOG_ERROR("Couldn't Find Cell with ID : " << nid);
                continue;
            }
            cell->nextCells.push_back(next);
            // When several cells lead to the same one, the last of them in list order becomes its
            // previousCell.
            next->previousCell = cell;
        }
    }
    return true;
}

bool LudoBoard::Validate(GameMode mode, std::string& fault) const {
    if (mode == GameMode::Ludo) {
        for (LudoColor c : kSeatColors) {
            const size_t prisons = GetPrisonCells(c).size();
            if (prisons < 4) {
                fault = ToString(c) + " has " + std::to_string(prisons) + " prison cells (4 needed)";
                return false;
            }
            auto start = startCells.find(static_cast<int>(c));
            if (start == startCells.end()) {
                fault = ToString(c) + " has no start cell";
                return false;
            }
            // The colour's walk must arrive at its end cell: a track that loops or leads nowhere
            // would make a match that never ends. No walk is longer than the board has cells.
            const LudoCell* cur = start->second;
            for (size_t steps = 0; cur && cur->type != LudoCellType::End && steps <= cellsList.size(); ++steps)
                cur = cur->GetNextCellForColor(c);
            // Reaching an end cell is not enough, it must be the one of this colour.
            if (!cur || cur->type != LudoCellType::End || cur->color != c) {
                fault = ToString(c) + "'s walk from its start cell never reaches its end cell";
                return false;
            }
        }
        return true;
    }
    return ValidateSnL(fault);
}

void LudoBoard::ShowFault(const std::string& message) {
    buildError = message;
    eng::Node* host = GetNode();
    if (!host) return;
    eng::Node* panel = host->CreateChild("BoardFault");
    panel->SetSizeDelta({900, 420});
    panel->AddComponent<eng::Image>()->SetColor(eng::Color::Hex(0x2E3A78, 0.95f));
    eng::Node* text = panel->CreateChild("Message");
    text->SetAnchoredPosition({0, 70});
    text->SetSizeDelta({820, 220});
    auto* label = text->AddComponent<eng::Label>(message, 36);
    // The message can hold parser text and file names, so markup characters in it are shown as
    // they are.
    label->SetRichText(false);
    eng::Node* home = panel->CreateChild("HomeButton");
    home->SetAnchoredPosition({0, -130});
    home->SetSizeDelta({360, 110});
    home->AddComponent<eng::Image>()->SetColor(Palette::kGreen);
    home->AddComponent<MatchTapArea>()->onTap = [] { MatchProfileBridge::LoadScene(KSConfig::scene_home); };
    eng::Node* homeText = home->CreateChild("Label");
    homeText->SetStretch();
    auto* hl = homeText->AddComponent<eng::Label>("Home", 40);
    hl->SetBold(true);
}

// --- Snakes and Ladders

namespace {

// Column first, then row: column 3 in row 7 is "3x7". These ids must match those of the board
// description, since cells are looked up by them.
std::string GridId(int column, int row) { return std::to_string(column) + "x" + std::to_string(row); }

bool ParseGridId(const std::string& id, int& column, int& row) {
    char tail = 0;
    // The extra %c detects trailing text: "3x7" reads two values and is accepted, "3x7a" reads
    // three and "3x" one, and both are refused.
    return std::sscanf(id.c_str(), "%dx%d%c", &column, &row, &tail) == 2;
}

}  // namespace

bool LudoBoard::ValidateSnL(std::string& fault) const {
    if (!snlStart) { fault = "the board has no start cell"; return false; }
    if (GetPrisonCells(LudoColor::Red).empty()) { fault = "the board has no prison cell"; return false; }
    const LudoCell* cur = snlStart;
    // Follows the first link of each cell, the path without transporters. The step limit ends the
    // walk on a track that loops.
    for (size_t steps = 0; cur && cur->type != LudoCellType::End && steps <= cellsList.size(); ++steps)
        cur = cur->nextCells.empty() ? nullptr : cur->nextCells.front();
    if (!cur || cur->type != LudoCellType::End) {
        // Tells a board without an end cell from one whose end cell cannot be reached, so the
        // message names the actual fault.
        const bool anyEnd = std::any_of(cellsList.begin(), cellsList.end(), [](const LudoCell* c) { return c->type == LudoCellType::End; });
        fault = anyEnd ? "the path from the start cell never reaches the end cell" : "the board has no end cell";
        return false;
    }
    return true;
}

// Draws a free grid position, reserves it in usedPositions and returns it as column and row, or
// (-1, -1) when there is none. A maxY of 0 or more is an exclusive row limit: 7 allows rows 0 to
// 6. A negative maxY means no limit but leaves out row 0 where possible, so that a second point
// fits above.
std::pair<int, int> LudoBoard::GetFreePosSnL(std::array<int, 4>& quartArr, std::vector<std::string>& usedPositions, int maxY) const {
    const int g = GRID_SIZE;
    // On the grid of 10 this is 5. Quarters 0 and 1 are the upper left and right, 2 and 3 the
    // lower left and right.
    const int half = (g + 1) / 2;
    const int limit = maxY >= 0 ? maxY : g;
    auto used = [&](int c, int r) {
        return std::find(usedPositions.begin(), usedPositions.end(), GridId(c, r)) != usedPositions.end();
    };
    int quarter = eng::Random::Int(0, 4);
    // A quarter with its budget spent is swapped for the first that has some left, or for the last
    // quarter when none has. The budget steers just this choice: the search below does not look at
    // it, so a count can fall below zero.
    if (quartArr[static_cast<size_t>(quarter)] <= 0) {
        quarter = 3;
        for (int q = 0; q < 4; ++q)
            if (quartArr[static_cast<size_t>(q)] > 0) { quarter = q; break; }
    }
    // With a limit of 3, for example, the lower quarters have no allowed rows, so the draw is
    // repeated between the upper two.
    const bool topOnly = limit < half;
    if (topOnly) quarter = eng::Random::Int(0, 2);
    // The drawn quarter first; when it has no free position, the others in turn.
    const int count = topOnly ? 2 : 4;
    for (int k = 0; k < count; ++k) {
        const int q = topOnly ? (quarter + k) % 2 : (quarter + k) % 4;
        const int colLo = (q == 0 || q == 2) ? 0 : half, colHi = (q == 0 || q == 2) ? half : g;
        int rowLo = q <= 1 ? 0 : half, rowHi = q <= 1 ? half : g;
        if (maxY < 0) rowLo = std::max(rowLo, 1);
        rowHi = std::min(rowHi, limit);
        // A lower quarter can be left without rows: with a limit of 5 its range is 5 to 5. It then
        // uses the rows from 0 up to the limit.
        if (rowLo >= rowHi) rowLo = 0;
        if (rowLo >= rowHi) continue;
        int col = eng::Random::Int(colLo, colHi);
        int row = eng::Random::Int(rowLo, rowHi);
        // If the drawn position is taken, the quarter is searched column by column for the first
        // free one, so a quarter is given up only when it is full.
        bool found = !used(col, row);
        for (int c = colLo; c < colHi && !found; ++c)
            for (int r = rowLo; r < rowHi && !found; ++r)
                if (!used(c, r)) { col = c; row = r; found = true; }
        if (!found) continue;
        usedPositions.push_back(GridId(col, row));
        --quartArr[static_cast<size_t>(q)];
        return {col, row};
    }
    return {-1, -1};
}

void LudoBoard::ClearTransporters() {
    for (SnLTransporter* t : transporters) {
        // The starting cell goes back to a plain cell of the path.
        if (LudoCell* c = t->startCell; c && c->nextCells.size() >= 2) {
            // The first link is the path's own successor and stays; the links after it are
            // removed.
            c->nextCells.erase(c->nextCells.begin() + 1, c->nextCells.end());
            c->type = LudoCellType::Normal;
        }
        eng::Destroy(t->GetNode());
    }
    transporters.clear();
    // The manager's list refers to the same snakes and ladders, so it is emptied too. The cast
    // gives null for another kind of manager.
    if (auto* gm = dynamic_cast<SnLGameManager*>(LudoGameManager::instance)) gm->cellTransporter.clear();
}

void LudoBoard::GenerateSnakesAndLadders() {
    ClearTransporters();
    eng::Node* parent = snlParent ? snlParent : GetNode();
    noOfLadders = eng::Random::IntInclusive(4, 5);
    noOfSnakes = eng::Random::IntInclusive(3, 5);
    // The two corners of the left column are reserved from the outset, so no snake or ladder
    // starts or ends there.
    std::vector<std::string> usedPositions{"0x9", "0x0"};
    // Spreads the ends over the board. With 5 snakes and 4 ladders each quarter gets 9 / 2 = 4, so
    // 16 places are budgeted for 18 ends, and GetFreePosSnL has to cope with spent budgets.
    const int budget = (noOfSnakes + noOfLadders) / 2;
    std::array<int, 4> quarters{budget, budget, budget, budget};
    const std::vector<eng::Color>& colours =
        snakeColors.empty() ? SnLBoardLook::For(MatchProfileBridge::SelectedBoard(GameMode::SnL)).snakeColors : snakeColors;
    int snakesLeft = noOfSnakes, laddersLeft = noOfLadders;
    while (snakesLeft + laddersLeft > 0) {
        // Snakes are placed first, so when the room runs out it is the ladders that are left out.
        const bool snake = snakesLeft > 0;
        if (snake) --snakesLeft;
        else --laddersLeft;
        // A pair whose second point finds no room gives its first point back and draws again.
        std::pair<int, int> f{-1, -1}, g{-1, -1};
        for (int attempt = 0; attempt < 8; ++attempt) {
            f = GetFreePosSnL(quarters, usedPositions, -1);
            if (f.first < 0) break;
            // The first point's row is the exclusive limit for the second, so the two lie in
            // different rows and the pair has a clear top and bottom.
            g = GetFreePosSnL(quarters, usedPositions, f.second);
            if (g.first >= 0) break;
            usedPositions.erase(std::find(usedPositions.begin(), usedPositions.end(), GridId(f.first, f.second)));
            f = {-1, -1};
        }
        if (f.first < 0 || g.first < 0) {
            LOG_WARN("SnL: no free cells left for a " << (snake ? "snake" : "ladder") << "; it is left out");
            continue;
        }
        eng::Node* n = eng::Templates::Instantiate(snake ? snakeTemplate : ladderTemplate, parent);
        SnLTransporter* t = n ? n->GetComponent<SnLTransporter>() : nullptr;
        if (!t) {
            if (n) eng::Destroy(n);
            n = parent->CreateChild(snake ? "Snake" : "Ladder");
            t = n->AddComponent<SnLTransporter>();
            // The type is set by hand just for the bare fallback; a template instance keeps the
            // type it comes with.
            t->type = snake ? SnLTransporter::Type::Snake : SnLTransporter::Type::Ladder;
        }
        n->name = std::string(snake ? "Snake_" : "Ladder_") + std::to_string(transporters.size());
        if (snake && !colours.empty()) t->SetColor(colours[static_cast<size_t>(eng::Random::Int(0, static_cast<int>(colours.size())))]);
        LOG_DEBUG("P1: " << GridId(f.first, f.second) << "  --  P2: " << GridId(g.first, g.second));
        // A smaller row number is higher on the board: for f = (2, 7) and g = (5, 3) the top is
        // 5x3 and the bottom 2x7.
        const std::pair<int, int> top = g.second < f.second ? g : f;
        const std::pair<int, int> bottom = g.second < f.second ? f : g;
        if (!t->ConnectCells(GetCellByID(GridId(top.first, top.second)), GetCellByID(GridId(bottom.first, bottom.second)))) {
            // Not drawn where it would not work.
            eng::Destroy(n);
            continue;
        }
        // Only connected snakes and ladders enter the list, so ClearTransporters does not meet
        // those destroyed above.
        transporters.push_back(t);
    }
}

// The numbered board: each grid cell takes the board look's colour and its number along the path.
void LudoBoard::ApplySnLLook() {
    const SnLBoardLook& look = SnLBoardLook::For(MatchProfileBridge::SelectedBoard(GameMode::SnL));
    if (boardImage) boardImage->SetColor(look.frame);
    // The numbers lie above the snakes and ladders, under the tokens.
    eng::Node* host = snlParent ? snlParent->Parent() : GetNode();
    // Numbers from an earlier build are removed, or they would be drawn under the new ones.
    if (eng::Node* old = host->Find("CellNumbers")) eng::Destroy(old);
    eng::Node* numbers = host->CreateChild("CellNumbers");
    numbers->SetSizeDelta(boardRect ? boardRect->Size() : GetNode()->Size());
    if (snlParent) numbers->SetSiblingIndex(snlParent->SiblingIndex() + 1);
    int number = 0;
    std::vector<LudoCell*> path;
    // Takes the first link of each cell, so snakes and ladders do not affect the numbering. The
    // size check ends the walk if the links form a loop.
    for (LudoCell* c = snlStart; c && path.size() <= cellsList.size(); c = c->nextCells.empty() ? nullptr : c->nextCells.front()) {
        path.push_back(c);
        if (c->type == LudoCellType::End) break;
    }
    for (LudoCell* cell : path) {
        ++number;
        int column = 0, row = 0;
        eng::Image* face = nullptr;
        if (eng::Node* f = cell->GetNode()->Find("Face")) face = f->GetComponent<eng::Image>();
        if (!face) face = cell->GetNode()->GetComponentInChildren<eng::Image>(true);
        // A cell whose id is not a grid position keeps its colour but still gets its number.
        if (face && ParseGridId(cell->id, column, row))
            face->SetColor(cell->type == LudoCellType::Start || cell->type == LudoCellType::End ? look.startCell
                                                                                              : look.CellColor(column, row, GRID_SIZE));
        eng::Node* n = numbers->CreateChild("Number" + std::to_string(number));
        n->SetPivot({0, 1});
        const eng::Vec2 at = cell->rTrans->AnchoredPosition();
        // The pivot is the label's upper left corner. With cells of 90 it sits 39.6 left of and
        // 42.3 above the cell's centre, just inside the cell's corner.
        n->SetAnchoredPosition({at.x - cellSize * 0.44f, at.y + cellSize * 0.47f});
        n->SetSizeDelta({cellSize * 0.6f, cellSize * 0.34f});
        auto* label = n->AddComponent<eng::Label>(std::to_string(number), cellSize * 0.27f);
        label->SetBold(true);
        label->SetColor(look.number);
        label->SetAlignment(eng::Label::Align::MiddleLeft);
        label->SetWrap(false);
        label->SetRichText(false);
        // Keeps the numbers from catching taps meant for what lies below them.
        label->raycastTarget = false;
        // A snake or ladder may pass under the number: a light edge keeps it legible there.
        label->outlineColor = eng::Color::Hex(0xFFFFFF, 0.9f);
        label->outlineWidth = 3;
    }
    // The prison is not part of the numbered path, so its face is made invisible. Red's list holds
    // all the prison cells in this mode.
    for (LudoCell* cell : GetPrisonCells(LudoColor::Red))
        if (eng::Node* f = cell->GetNode()->Find("Face"))
            if (auto* img = f->GetComponent<eng::Image>()) img->SetColor(eng::Color::Clear());
}
