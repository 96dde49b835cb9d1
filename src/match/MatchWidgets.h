#pragma once
// Small builders the match's templates and the match scene share: plain boxes, sprites, labels and
// the match's pill buttons (tapped through MatchTapArea).
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Types.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "match/MatchTapArea.h"
#include "ui/Palette.h"

namespace match {

constexpr float kBoardSize = 1050;   // reference pixels
constexpr float kTokenSize = 62;
constexpr float kSelectorSize = 90;

inline eng::Node* MakeBox(eng::Node* parent, const std::string& name, eng::Vec2 size, eng::Vec2 pos, eng::Color colour, bool raycast = false) {
    eng::Node* n = parent->CreateChild(name);
    n->SetSizeDelta(size);
    n->SetAnchoredPosition(pos);
    auto* img = n->AddComponent<eng::Image>();
    img->SetColor(colour);
    img->raycastTarget = raycast;
    return n;
}

inline eng::Node* MakeSprite(eng::Node* parent, const std::string& name, const std::string& sprite, eng::Vec2 size, eng::Vec2 pos,
             eng::Color colour = eng::Color::White(), bool raycast = false, bool sliced = false) {
    eng::Node* n = MakeBox(parent, name, size, pos, colour, raycast);
    auto* img = n->GetComponent<eng::Image>();
    img->SetSprite(sprite);
    if (sliced) img->SetType(eng::Image::Type::Sliced);
    return n;
}

inline eng::Label* MakeText(eng::Node* parent, const std::string& name, const std::string& text, float size, eng::Vec2 rect, eng::Vec2 pos,
            bool bold = false) {
    eng::Node* n = parent->CreateChild(name);
    n->SetSizeDelta(rect);
    n->SetAnchoredPosition(pos);
    auto* l = n->AddComponent<eng::Label>(text, size);
    l->SetBold(bold);
    l->raycastTarget = false;
    return l;
}

// A pill button: bright face, darker edge, white bold caption; shrinks a little while pressed.
inline eng::Node* MakeButton(eng::Node* parent, const std::string& name, const std::string& text, eng::Color colour, eng::Vec2 size, eng::Vec2 pos) {
    eng::Node* b = MakeSprite(parent, name, "UI/Button", size, pos, colour, true, true);
    b->AddComponent<MatchTapArea>();
    eng::Label* l = MakeText(b, "Label", text, 44, size, {0, 4}, true);
    l->GetNode()->SetStretch(16, 14, 16, 4);
    l->outlineColor = Palette::EdgeShade(colour);  // legible on every face colour
    l->outlineWidth = 3;
    return b;
}

}  // namespace match
