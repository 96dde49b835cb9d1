#pragma once
// The match's cosmetic themes: token sets (tints and templates), dice faces and backgrounds, one
// theme per store item. Shipped as the configuration asset "Data/LudoThemeData".
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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
    std::vector<std::string> diceSprite;  // face n at index n - 1 (sprite names)
};

struct LudoBGTheme {
    int themeID = 500;
    eng::Image::Type imgType = eng::Image::Type::Tiled;
    bool preserveAspect = true;           // the board artwork keeps its aspect ratio
    std::string bgSprite;                 // empty: the scene's own background picture
    eng::Color boardTint = eng::Color::White();
    eng::Color bgColor = eng::Color::White();  // tint of the background picture
};

struct LudoThemeData {
    std::vector<LudoBGTheme> bgThemes;
    std::vector<LudoDiceTheme> diceThemes;
    std::vector<LudoTokenTheme> tokenThemes;

    static constexpr const char* kAssetName = "Data/LudoThemeData";

    // The built-in set: one theme of each kind, drawing the default art.
    static LudoThemeData Default();
    // Reads the record from its JSON form. Fields left out keep their defaults; colours are
    // [r, g, b, a] (0..1) or "#RRGGBB"/"#RRGGBBAA", draw modes their name or number. Nothing and
    // `error` set when the text is not such a record (or lacks a theme of some kind).
    static std::optional<LudoThemeData> FromJson(const nlohmann::ordered_json& doc, std::string* error = nullptr);
    // The shipped record; the built-in set (after one error line) when it is missing or unreadable.
    static LudoThemeData Load(const std::string& assetName = kAssetName);
};
