/*
 * Implements the cell's part in moving tokens: stepping forwards and backwards along the links,
 * arrival with captures, and the drawing of shared cells. Place takes a token off its old cell,
 * sends opponents back where capture applies, then appends the token and lays the cell out again.
 * The token list and each token's currentCell describe the same fact from two sides, so Place
 * updates both. The current game mode changes the meaning of successors, safe cells and captures.
 */
#include "match/LudoCell.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "match/LudoBoard.h"
#include "match/LudoGameManager.h"
#include "match/LudoPlayer.h"
#include "match/LudoToken.h"
#include "match/UICtr.h"

void LudoCell::Awake() {
    if (!rTrans) rTrans = GetNode();
}

void LudoCell::Setup(const std::string& mId, LudoColor mColor, LudoCellType mType, eng::Vec2 position, float size) {
    id = mId;
    color = mColor;
    type = mType;
    if (!rTrans) rTrans = GetNode();
    rTrans->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rTrans->SetPivot({0.5f, 0.5f});
    rTrans->SetAnchoredPosition(position);
    rTrans->SetSizeDelta({size, size});
}

// In Ludo a Start or Safezone successor wins at once; otherwise a successor of the asked colour
// beats a white one. With a white and a red Normal successor, red gets the red cell and blue the
// white one. Outside Ludo the first successor is the plain step, so a transport target is never
// returned here.
LudoCell* LudoCell::GetNextCellForColor(LudoColor mColor) const {
    if (type == LudoCellType::End) return nullptr;
    if (LudoGameManager::CurrentMode() != GameMode::Ludo) return nextCells.empty() ? nullptr : nextCells.front();
    LudoCell* picked = nullptr;
    for (LudoCell* c : nextCells) {
        if (!c) continue;
        if (c->type == LudoCellType::Start || c->type == LudoCellType::Safezone) return c;
        if (c->color == LudoColor::White && !picked) picked = c;
        if (c->color == mColor) picked = c;
    }
    return picked;
}

LudoCell* LudoCell::GetPrevCellForToken(const LudoToken* token) const {
    // Going back from its own Start, a token heads for the prison cell matching its id, not the
    // track cell behind. Tokens of other colours follow previousCell.
    if (token && type == LudoCellType::Start && color == token->color) {
        if (token->player) return token->player->GetPrisonCell(token->id);
        if (LudoBoard::instance) return LudoBoard::instance->GetPrisonCellFor(token->color, token->id);
        return nullptr;
    }
    return previousCell;
}

std::vector<LudoToken*> LudoCell::GetTokensInPrevCell(int checkCells) const {
    std::vector<LudoToken*> result;
    const LudoCell* cur = this;
    for (int i = 0; i < checkCells; ++i) {
        // The walk ends early where the links run out or once it stands on a Prison cell, whose
        // own tokens are still included.
        if (!cur->previousCell || cur->type == LudoCellType::Prison) break;
        cur = cur->previousCell;
        result.insert(result.end(), cur->tokens.begin(), cur->tokens.end());
    }
    return result;
}

bool LudoCell::isSafeZoneFor(LudoColor mColor) const {
    if (LudoGameManager::CurrentMode() == GameMode::SnL) {
        if (type == LudoCellType::Prison || type == LudoCellType::Start || type == LudoCellType::Safezone ||
            type == LudoCellType::End)
            return true;
    } else if (type == LudoCellType::Start || type == LudoCellType::Safezone) {
        return true;
    }
    // Colour alone decides here: a red Normal cell is safe for red and not for blue. In Ludo this
    // also covers End cells, which in SnL have already returned true for every colour.
    return color == mColor && (type == LudoCellType::Normal || type == LudoCellType::End);
}

LudoCell* LudoCell::SnLTransportCellGet() const { return nextCells.size() >= 2 ? nextCells[1] : nullptr; }

bool LudoCell::SnLTransportCellSet(LudoCell* target, LudoCellType cellType) {
    // Exactly one successor is required, so the target lands at index 1, where SnLTransportCellGet
    // looks. A second call finds two successors and is refused, leaving the cell unchanged.
    if (!target || (cellType != LudoCellType::Snake && cellType != LudoCellType::Ladder) || nextCells.size() != 1)
        return false;
    nextCells.push_back(target);
    type = cellType;
    return true;
}

bool LudoCell::Holds(const LudoToken* token) const {
    return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

void LudoCell::Place(LudoToken* token) {
    if (!token) return;
    // Leave the cell it rests on (this one included, so a token is never listed twice).
    if (token->currentCell) token->currentCell->Remove(token);
    if (token->rTrans) token->rTrans->SetLocalScale(1.f);

    // Captures happen only in Ludo and never on Start or Safezone cells. The newcomer is not in
    // the list yet, so it cannot be compared with itself.
    if (LudoGameManager::CurrentMode() == GameMode::Ludo && !tokens.empty() && type != LudoCellType::Start &&
        type != LudoCellType::Safezone) {
        // Victims are collected first, so sending them back does not depend on walking this cell's
        // live list.
        std::vector<LudoToken*> victims;
        for (LudoToken* t : tokens)
            if (t->color != token->color) victims.push_back(t);
        if (!victims.empty()) {
            // One report covers the whole capture, before any victim moves: three victims give a
            // single call with the first of them and the count 3.
            if (LudoGameManager::instance)
                LudoGameManager::instance->TokenCaptured(token, victims.front(), static_cast<int>(victims.size()));
            for (LudoToken* v : victims) {
                v->isOutOfPrison = false;
                v->OnTokenMove();
                v->StepBackToPrison();
            }
        }
    }

    tokens.push_back(token);
    token->currentCell = this;
    ArrangeTokens();
}

// Leaves token->currentCell as it is; Place overwrites it on arrival. A token not listed here
// changes nothing.
void LudoCell::Remove(LudoToken* token) {
    auto it = std::find(tokens.begin(), tokens.end(), token);
    if (it == tokens.end()) return;
    tokens.erase(it);
    ArrangeTokens();
}

float LudoCell::Width() const { return rTrans ? rTrans->SizeDelta().x : 0.f; }

// Cells may sit under a turned parent while tokens do not, so the centre goes through world space
// into the token container. Without that container the world position is returned.
eng::Vec2 LudoCell::TokenPosition() const {
    const eng::Vec2 world = rTrans ? rTrans->WorldPosition() : eng::Vec2{};
    LudoBoard* board = LudoBoard::instance;
    if (board && board->actorsParent) return board->actorsParent->WorldToLocal(world);
    return world;
}

void LudoCell::ArrangeTokens() {
    if (tokens.empty()) return;
    const eng::Vec2 centre = TokenPosition();
    if (tokens.size() == 1) {
        LudoToken* t = tokens.front();
        t->ShowAt(centre, 1.f);
        t->isInSharedCell = false;
        return;
    }
    // A quarter of the width puts half-size tokens in the middle of each quadrant: width 40 gives
    // offsets of 10. Slots wrap, so a fifth token shares the first one's place.
    const float q = Width() / 4.f;
    const eng::Vec2 slots[4] = {{-q, -q}, {q, q}, {q, -q}, {-q, q}};
    size_t slot = 0;
    auto nextSlot = [&]() { return centre + slots[slot++ % 4]; };

    const bool groupable = type == LudoCellType::Prison || type == LudoCellType::Start || type == LudoCellType::Safezone;
    // From five tokens on, these cells show one token per colour with its count. Three red and two
    // blue become two visible tokens marked 3 and 2. With a single colour present, the loop at the
    // end shows every token again.
    if (groupable && tokens.size() >= 5) {
        std::vector<LudoToken*> groups[4];
        for (LudoToken* t : tokens) {
            t->Hide();
            t->isInSharedCell = true;
            for (int g = 0; g < 4; ++g)
                if (t->color == kSeatColors[g]) groups[g].push_back(t);
        }
        int colours = 0;
        for (auto& g : groups) colours += g.empty() ? 0 : 1;
        if (colours >= 2) {
            for (auto& g : groups) {
                if (g.empty()) continue;
                LudoToken* first = g.front();
                first->ShowAt(nextSlot(), 0.5f);
                first->SetNumberText(g.size() > 1 ? std::to_string(g.size()) : std::string());
            }
            return;
        }
    }
    for (LudoToken* t : tokens) {
        t->ShowAt(nextSlot(), 0.5f);
        t->isInSharedCell = true;
        t->SetNumberText("");
    }
}

void LudoCell::ShowSelector(bool status) {
    // The UI is called only when the state changes, so repeated requests cost nothing.
    if (status == isTouchSelectorShowing) return;
    isTouchSelectorShowing = status;
    if (!UICtr::instance) return;
    if (status) UICtr::instance->ShowCellSelectors(this);
    else UICtr::instance->HideCellSelectors();
}

void LudoCell::OnSelectorTouch() {
    LudoGameManager* gm = LudoGameManager::instance;
    if (!gm) return;
    LudoPlayer* cur = gm->GetCurPlayer();
    if (!cur || cur->pControl != PlayerControl::Touch) return;
    // Only the first token of the current player is selected, even if several of them rest here.
    for (LudoToken* t : tokens)
        if (t->player == cur) { t->OnTokenSelected(); return; }
}
