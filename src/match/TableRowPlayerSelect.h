#pragma once
// One row of the friends list: avatar, name (with the seat the person holds), wins and losses,
// and the row's action: edit the person, or seat them in the seat being filled.
#include <cstdint>
#include <functional>

#include "ui/UIWidgetBase.h"

namespace eng { class Image; class Label; }
class MatchTapArea;

class TableRowPlayerSelect : public UIWidgetBase {
    ENG_CLASS(TableRowPlayerSelect, UIWidgetBase)
public:
    eng::Ref<eng::Image> icon;
    eng::Ref<eng::Label> nameText, winText, lossText, actionText;
    eng::Ref<MatchTapArea> selectorButton;
    int32_t friendID = -1;  // -1: the device owner's row
    std::function<void(int32_t)> onSelect;  // called with friendID when the row's button is tapped

    void Setup(int32_t id, int32_t selectingParticipant);
    // participationSeq: the seat this row's person holds (-1: none).
    void RefreshData(int32_t participationSeq);
    bool IsSelectable() const;
};
