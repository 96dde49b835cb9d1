#pragma once
// Turns the player's chosen cosmetic items into the looks of the match scene. One per match scene.
#include "engine/core/Component.h"
#include "match/LudoThemeData.h"

class LudoThemeManager : public eng::Component {
    ENG_CLASS(LudoThemeManager, Component)
public:
    LudoThemeData themeData = LudoThemeData::Default();
    const LudoTokenTheme* curTokenTheme = nullptr;
    const LudoDiceTheme* curDiceTheme = nullptr;
    const LudoBGTheme* curBGTheme = nullptr;
    static LudoThemeManager* instance;

    // Applies the profile's choices (the default items until the profile's selections are wired).
    void Setup();
    void SetTokenTheme(int themeID);
    void SetDiceTheme(int themeID);
    void SetBGTheme(int themeID);

    // The current token theme's tint for a colour (white for colours without a seat).
    static eng::Color TokenTint(LudoColor color);
    // The look of a board cell of the plain board artwork.
    static eng::Color CellTint(LudoColor color, LudoCellType type);
    // The seat colours of the game's palette.
    static eng::Color SeatColor(LudoColor color);

    void Awake() override;
    void OnDestroy() override;
};
