#pragma once
// A top bar: a title and, on the back-and-title bar, a back button.
#include <string>

#include "ui/UIWidgetBase.h"

namespace eng { class Label; class Node; }

class HUDMenuCtr : public UIWidgetBase {
    ENG_CLASS(HUDMenuCtr, UIWidgetBase)
public:
    eng::Ref<eng::Label> titleText;
    eng::Ref<eng::Node> backButton;  // null on the title-only bar

    void SetTitle(const std::string& title);
    std::string Title() const;
};
