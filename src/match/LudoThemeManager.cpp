#include "match/LudoThemeManager.h"

#include "engine/core/ResetRegistry.h"

LudoThemeManager* LudoThemeManager::instance = nullptr;

ENG_ON_RESET(LudoThemeManager) { LudoThemeManager::instance = nullptr; }

eng::Color LudoTokenTheme::TintFor(LudoColor c) const {
    switch (c) {
        case LudoColor::Red: return tokenColorRed;
        case LudoColor::Green: return tokenColorGreen;
        case LudoColor::Blue: return tokenColorBlue;
        case LudoColor::Yellow: return tokenColorYellow;
        default: return eng::Color::White();
    }
}

const std::string& LudoTokenTheme::TemplateFor(LudoColor c) const {
    switch (c) {
        case LudoColor::Green: return tokenGreen;
        case LudoColor::Blue: return tokenBlue;
        case LudoColor::Yellow: return tokenYellow;
        default: return tokenRed;
    }
}

LudoThemeData LudoThemeData::Default() {
    LudoThemeData d;
    LudoTokenTheme tokens;
    // The default token templates draw pre-coloured pawns (a multiply turns yellow muddy): no tint.
    tokens.tokenColorRed = eng::Color::White();
    tokens.tokenColorGreen = eng::Color::White();
    tokens.tokenColorBlue = eng::Color::White();
    tokens.tokenColorYellow = eng::Color::White();
    d.tokenThemes.push_back(tokens);
    LudoDiceTheme dice;
    for (int f = 1; f <= 6; ++f) dice.diceSprite.push_back("Dice/Face" + std::to_string(f));
    d.diceThemes.push_back(dice);
    d.bgThemes.push_back(LudoBGTheme{});
    return d;
}

void LudoThemeManager::Awake() { instance = this; }

void LudoThemeManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LudoThemeManager::Setup() {
    SetTokenTheme(3500);
    SetDiceTheme(6500);
    SetBGTheme(500);
}

namespace {
template <class T>
const T* Pick(const std::vector<T>& list, const T* current, int themeID) {
    if (!current && !list.empty()) current = &list.front();
    for (const T& t : list)
        if (t.themeID == themeID) return &t;
    return current;
}
}  // namespace

void LudoThemeManager::SetTokenTheme(int themeID) { curTokenTheme = Pick(themeData.tokenThemes, curTokenTheme, themeID); }
void LudoThemeManager::SetDiceTheme(int themeID) { curDiceTheme = Pick(themeData.diceThemes, curDiceTheme, themeID); }
void LudoThemeManager::SetBGTheme(int themeID) { curBGTheme = Pick(themeData.bgThemes, curBGTheme, themeID); }

eng::Color LudoThemeManager::TokenTint(LudoColor color) {
    if (instance && instance->curTokenTheme) return instance->curTokenTheme->TintFor(color);
    static const LudoTokenTheme fallback = LudoThemeData::Default().tokenThemes.front();
    return fallback.TintFor(color);
}

eng::Color LudoThemeManager::SeatColor(LudoColor color) {
    switch (color) {
        case LudoColor::Red: return eng::Color::Hex(0xE53935);
        case LudoColor::Green: return eng::Color::Hex(0x43A047);
        case LudoColor::Blue: return eng::Color::Hex(0x1E88E5);
        case LudoColor::Yellow: return eng::Color::Hex(0xFDD835);
        default: return eng::Color::Hex(0xF7F4EE);
    }
}

eng::Color LudoThemeManager::CellTint(LudoColor color, LudoCellType type) {
    const eng::Color seat = SeatColor(color);
    switch (type) {
        case LudoCellType::Safezone: return eng::Color::Hex(0xFFE8A3);
        case LudoCellType::Prison: return eng::Color::Lerp(seat, eng::Color::White(), 0.55f);
        case LudoCellType::Normal:
            return color == LudoColor::White ? seat : eng::Color::Lerp(seat, eng::Color::White(), 0.15f);
        default: return seat;
    }
}
