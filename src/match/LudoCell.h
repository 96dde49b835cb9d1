#pragma once
// One cell of the board: holds the tokens resting on it (in arrival order), knows its successors and
// its predecessor, lays out several tokens that share it, and decides captures when a token arrives.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "profile/MatchEnums.h"

namespace eng { class Node; class Image; }
class LudoToken;

class LudoCell : public eng::Component {
    ENG_CLASS(LudoCell, Component)
public:
    LudoCellType type = LudoCellType::Normal;
    std::vector<LudoToken*> tokens;          // resting here, in arrival order
    std::vector<LudoCell*> nextCells;        // in the order of the record's "next"; SnL adds a transport target
    LudoCell* previousCell = nullptr;        // set while linking (the last cell listing this one wins)
    std::string id;
    std::vector<std::string> nextCellIDs;
    LudoColor color = LudoColor::Red;
    eng::Node* rTrans = nullptr;             // the cell's rectangle (its own node)
    bool isTouchSelectorShowing = false;

    // Stores id, colour and type; places the rectangle at `position` (anchored, relative to the
    // board's centre) and sizes it size x size.
    void Setup(const std::string& mId, LudoColor mColor, LudoCellType mType, eng::Vec2 position, float size);

    LudoCell* GetNextCellForColor(LudoColor mColor) const;
    LudoCell* GetPrevCellForToken(const LudoToken* token) const;
    // Tokens on the cells up to checkCells steps behind this one (not this one), nearest first.
    std::vector<LudoToken*> GetTokensInPrevCell(int checkCells) const;
    bool isSafeZoneFor(LudoColor mColor) const;

    LudoCell* SnLTransportCellGet() const;
    bool SnLTransportCellSet(LudoCell* target, LudoCellType cellType);

    // Puts a token here (capturing opponents on a capturable cell in Ludo) and lays the cell out.
    void Place(LudoToken* token);
    void Remove(LudoToken* token);
    void ArrangeTokens();
    bool Holds(const LudoToken* token) const;

    void ShowSelector(bool status);
    void OnSelectorTouch();

    // The cell's centre in the token container's space (tokens live there, unturned).
    eng::Vec2 TokenPosition() const;
    float Width() const;

    void Awake() override;
};
