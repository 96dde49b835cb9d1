#pragma once
// One seat tile of the match setup: the seat's colour behind the avatar (or bot picture) and the
// name of who sits there; pressable only while its seat plays.
#include <cstdint>

#include "engine/core/Types.h"
#include "profile/MatchEnums.h"
#include "ui/UIWidgetBase.h"

namespace eng { class Image; class Label; class Node; }
class MatchTapArea;

class GameStartLayoutBtn : public UIWidgetBase {
    ENG_CLASS(GameStartLayoutBtn, UIWidgetBase)
public:
    static constexpr const char* pickFriendText = "TAP TO PICK";

    eng::Ref<eng::Image> icon;        // avatar or bot picture
    eng::Ref<eng::Node> iconBack;     // the light disc behind it
    eng::Ref<eng::Label> nameText;
    eng::Ref<eng::Image> background;  // painted in the seat colour
    eng::Ref<MatchTapArea> button;
    eng::Ref<eng::Node> namePlate;    // the dark plate the name sits on
    int32_t sequence = 0;             // seat index, set by the template
    int32_t playerID = -1;            // the id shown; -1 while inactive
    PlayerControl control = PlayerControl::None;

    void SetPlayer(PlayerControl mControl, int32_t id);
    void SetColor(eng::Color mColor);
    void SetInactive(eng::Color mColor);
    bool IsPressable() const;
};
