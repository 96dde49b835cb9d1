/*
 * Reads and writes the bar's title; without a label, writes are ignored and reads give an empty
 * string.
 */
#include "ui/HUDMenuCtr.h"

#include "engine/ui/Label.h"

void HUDMenuCtr::SetTitle(const std::string& title) {
    if (eng::Label* l = titleText.Get()) l->SetText(title);
}

std::string HUDMenuCtr::Title() const {
    eng::Label* l = titleText.Get();
    return l ? l->Text() : std::string();
}
