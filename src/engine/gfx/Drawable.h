#pragma once
// What a component implements to be drawn. The renderer walks the node tree and asks each enabled
// component of a visible node, through this interface, for its ops: first the scopes of every
// component (alpha groups, masks: they apply to the node's own drawings as well), then the drawings.
namespace eng {

class DrawEmitter;

class Drawable {
public:
    virtual ~Drawable() = default;
    // Changes what the node and its subtree are drawn with (DrawEmitter::MultiplyAlpha, ClipToNode).
    virtual void EmitScope(DrawEmitter& /*out*/) const {}
    // Adds the node's own pictures and text (DrawEmitter::AddPicture, AddRect, AddText).
    virtual void EmitDraw(DrawEmitter& /*out*/) const {}
};

}  // namespace eng
