#pragma once
// The match's cosmetic themes: token sets (tints and templates), dice faces and backgrounds.
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/ui/Image.h"
#include "profile/MatchEnums.h"

struct LudoTokenTheme {
    int themeID = 3500;  // the token item this theme belongs to
    eng::Color tokenColorRed{1, 0, 0, 1};
    eng::Color tokenColorGreen{0, 1, 0, 1};
    eng::Color tokenColorBlue{0, 0, 1, 1};
    eng::Color tokenColorYellow{1, 0.92156863f, 0.015686275f, 1};
    // Template names of the four colours' tokens.
    std::string tokenRed = "LudoTokenRed";
    std::string tokenGreen = "LudoTokenGreen";
    std::string tokenBlue = "LudoTokenBlue";
    std::string tokenYellow = "LudoTokenYellow";

    eng::Color TintFor(LudoColor c) const;
    const std::string& TemplateFor(LudoColor c) const;
};

struct LudoDiceTheme {
    int themeID = 6500;
    std::vector<std::string> diceSprite;  // face n at index n - 1 (sprite names; empty: drawn as pips)
};

struct LudoBGTheme {
    int themeID = 500;
    eng::Image::Type imgType = eng::Image::Type::Tiled;
    bool preserveAspect = true;           // the board artwork keeps its aspect ratio
    std::string bgSprite;                 // empty: a plain colour
    eng::Color bgColor = eng::Color::Hex(0x1B2340);
    eng::Color boardTint = eng::Color::White();
};

struct LudoThemeData {
    std::vector<LudoBGTheme> bgThemes;
    std::vector<LudoDiceTheme> diceThemes;
    std::vector<LudoTokenTheme> tokenThemes;

    // The default set: one theme of each kind.
    static LudoThemeData Default();
};
