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
#include "ui/Palette.h"
#include "profile/UIData.h"
#include "ui/UIManager.h"

LudoBoard* LudoBoard::instance = nullptr;

ENG_ON_RESET(LudoBoard) { LudoBoard::instance = nullptr; }

namespace {
const std::vector<LudoCell*> kNoCells;
}

void LudoBoard::Awake() { instance = this; }

void LudoBoard::Start() {
    if (!buildAttempted) Build();
}

void LudoBoard::OnDestroy() {
    if (instance == this) instance = nullptr;
}

LudoCell* LudoBoard::GetCellByID(const std::string& id) const {
    auto it = cellsDict.find(id);
    return it == cellsDict.end() ? nullptr : it->second;
}

LudoCell* LudoBoard::GetCellAhead(int steps, LudoCell* cell, LudoColor color) const {
    LudoCell* cur = cell;
    for (int i = 0; i < steps && cur; ++i) cur = cur->GetNextCellForColor(color);
    return cur;
}

LudoCell* LudoBoard::GetCellAhead(int steps, const std::string& cellID, LudoColor color) const {
    return GetCellAhead(steps, GetCellByID(cellID), color);
}

int LudoBoard::GetDistanceFromCellBehind(const LudoToken* token, LudoCellType cellType) const {
    if (!token || token->color == LudoColor::None || token->color == LudoColor::White) return -1;
    int count = 0;
    // Bounded by the number of cells: a loop without the sought cell must not spin forever.
    const int limit = static_cast<int>(cellsList.size()) + 1;
    for (const LudoCell* c = token->currentCell; c && count <= limit; c = c->previousCell, ++count)
        if (c->type == cellType && c->color == token->color) return count;
    return -1;
}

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
    for (LudoCell* c : cellsList) eng::Destroy(c->GetNode());
    cellsList.clear();
    cellsDict.clear();
    startCells.clear();
    prisonCells.clear();
    snlStart = nullptr;
    if (LudoGameManager* gm = LudoGameManager::instance)
        for (LudoColor c : kSeatColors)
            if (LudoPlayer* p = gm->GetPlayer(c)) p->prisonCells.clear();
}

bool LudoBoard::Build() {
    buildAttempted = true;
    built = false;
    buildError.clear();
    if (!cellsList.empty()) ClearCells();
    const GameMode mode = LudoGameManager::CurrentMode();

    // 1. Themes, 2. grid size, 3-4. artwork and background.
    LudoThemeManager* themes = LudoThemeManager::instance;
    if (themes) themes->Setup();
    GRID_SIZE = mode == GameMode::Ludo ? 15 : 10;
    ApplyBoardArt(mode);
    ApplyBackground();

    // 5. The description.
    const std::string source = jsonText.empty() ? jsonFile : std::string("inline board description");
    std::optional<nlohmann::ordered_json> doc;
    if (!jsonText.empty()) {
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
    if (!Validate(mode, fault)) {
        LOG_ERROR("Board: " << source << ": " << fault);
        ShowFault("The board could not be built (" + source + ": " + fault + ").");
        return false;
    }

    // 8. Turn the board to the main colour.
    const float angle = AngleForColor(LudoGameManager::mainPlayerColor);
    if (referenceRotator) referenceRotator->SetRotation(angle);
    if (mode == GameMode::Ludo) {
        if (boardImage) boardImage->GetNode()->SetRotation(angle);
        if (boardDepthImg && boardDepthImg != boardImage) boardDepthImg->GetNode()->SetRotation(angle);
        if (cellParent) cellParent->SetRotation(angle);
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

bool LudoBoard::BuildFrom(const std::vector<LudoCellInfo>& infos, GameMode mode) {
    const float width = boardRect ? boardRect->Size().x : (GetNode() ? GetNode()->Size().x : 0.f);
    cellSize = width / static_cast<float>(GRID_SIZE);
    eng::Node* parent = cellParent ? cellParent : GetNode();
    LudoGameManager* gm = LudoGameManager::instance;
    const bool hasArt = boardImage && boardImage->GetSprite() && !boardImage->GetSprite()->placeholder && mode == GameMode::Ludo;

    cellsList.reserve(infos.size());
    for (const LudoCellInfo& info : infos) {
        eng::Node* n = eng::Templates::Instantiate(cellTemplate, parent);
        LudoCell* cell = n ? n->GetComponent<LudoCell>() : nullptr;
        if (!cell) {
            if (n) eng::Destroy(n);
            n = parent->CreateChild("Cell");
            cell = n->AddComponent<LudoCell>();
        }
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
                LOG_ERROR("Couldn't Find Cell with ID : " << nid);
                continue;
            }
            cell->nextCells.push_back(next);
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
            if (!cur || cur->type != LudoCellType::End || cur->color != c) {
                fault = ToString(c) + "'s walk from its start cell never reaches its end cell";
                return false;
            }
        }
        return true;
    }
    if (!snlStart) { fault = "the board has no start cell"; return false; }
    if (GetPrisonCells(LudoColor::Red).empty()) { fault = "the board has no prison cell"; return false; }
    return true;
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
