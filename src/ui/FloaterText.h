#pragma once
// A floating number or text that rises and fades over a world position (pooled by the UI layer).
#include <string>

#include "engine/core/Types.h"
#include "ui/UIWidgetBase.h"

namespace eng { class Label; }

class FloaterText : public UIWidgetBase {
    ENG_CLASS(FloaterText, UIWidgetBase)
public:
    eng::Ref<eng::Label> textNode;
    float duration = 0.35f;  // seconds

    bool isFree() const { return free; }
    void Awake() override;
    void ShowNumber(int64_t number, eng::Vec3 pos, bool isColored, const std::string& formatter);
    void ShowText(const std::string& text, eng::Vec3 pos);
    void ShowText(const std::string& text, eng::Color textColor, eng::Vec3 pos);

private:
    void Animate(const std::string& text, eng::Color color, eng::Vec3 pos);
    bool free = true;
};
