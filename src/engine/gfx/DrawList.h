#pragma once
// The ops of a frame (or of one node) in drawing order, back to front, with the text they show.
// Kept between uses: Clear keeps the storage.
#include <vector>

#include "engine/gfx/DrawOp.h"
#include "engine/gfx/TextDraw.h"

namespace eng {

class DrawList {
public:
    void Clear() {
        ops.clear();
        textCount = 0;
    }
    DrawOp& Add(const DrawOp& op) { return ops.emplace_back(op); }
    // A text op's slot for its text (the string's storage is reused).
    TextDraw& AddText(DrawOp& op) {
        if (textCount == texts.size()) texts.emplace_back();
        op.text = static_cast<uint32_t>(textCount);
        return texts[textCount++];
    }
    const std::vector<DrawOp>& Ops() const { return ops; }
    size_t Size() const { return ops.size(); }
    const DrawOp& operator[](size_t i) const { return ops[i]; }
    const TextDraw& TextOf(const DrawOp& op) const { return texts[op.text]; }

private:
    std::vector<DrawOp> ops;
    std::vector<TextDraw> texts;
    size_t textCount = 0;
};

}  // namespace eng
