#pragma once
// Turns the player's chosen cosmetic items into the looks of the match scene: token templates and
// tints, dice faces, the background picture with the board's tint, and the board picture. One per
// match scene; the board asks it to apply the profile's choices before it builds.
#include <string>

#include "engine/core/Component.h"
#include "match/LudoThemeData.h"

class LudoThemeManager : public eng::Component {
    ENG_CLASS(LudoThemeManager, Component)
public:
    LudoThemeData themeData;  // read from "Data/LudoThemeData" when the manager wakes
    const LudoTokenTheme* curTokenTheme = nullptr;
    const LudoDiceTheme* curDiceTheme = nullptr;
    const LudoBGTheme* curBGTheme = nullptr;
    static LudoThemeManager* instance;

    // The key-value store's switch of the seat shapes on the pawns' heads (on unless set off).
    static constexpr const char* kShapeMarksKey = "TokenShapeMarks";

    // Applies the profile's token, dice and background items (the Ludo or the Snakes and Ladders
    // background by the running mode).
    void Setup();
    // Makes the theme of the item current. An item of another kind (or one without a display row)
    // logs "Incorrect TOKEN Theme (<item>) Assigned! Ignoring Request!" (DICE, BG alike) and keeps
    // the current theme; an item without a theme keeps it silently; a theme whose pictures are not
    // all there logs which one is missing and falls back to the first (default) theme.
    void SetTokenTheme(int themeID);
    void SetDiceTheme(int themeID);
    void SetBGTheme(int themeID);

    // The board picture of the profile's selected board item for a mode ("Board/<item name>"), or
    // empty when the scene's own picture stays: the item is no board of that mode (a warning), it is
    // the mode's default board, or its picture is missing (an error line naming both).
    static std::string BoardArt(GameMode mode);

    // Colour-blind help: every seat colour also carries its own shape on the pawn's head.
    static bool TokenShapeMarks();
    // Stores the switch and shows or hides the marks of a running match at once.
    static void SetTokenShapeMarks(bool on);

    // Whether a picture of this name ships ("Dice/Face1" -> Sprites/Dice/Face1.svg or .png).
    static bool PictureExists(const std::string& sprite);

    // The current token theme's tint for a colour (white for colours without a seat).
    static eng::Color TokenTint(LudoColor color);
    // The look of a board cell of the plain board artwork.
    static eng::Color CellTint(LudoColor color, LudoCellType type);
    // The seat colours of the game's palette.
    static eng::Color SeatColor(LudoColor color);

    void Awake() override;
    void OnDestroy() override;
};
