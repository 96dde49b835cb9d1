/*
 * Decides which token, dice, background and board art a match shows, and supplies the colours for
 * seats and cells. Awake loads the theme lists, and Setup then takes the player's selected items
 * and sends each through Choose, which checks the item's category and its pictures before
 * accepting it. The chosen themes are kept as pointers into the loaded lists. The colour functions
 * and the shape-mark switch are static; TokenTint falls back to the built-in theme when no manager
 * or chosen theme exists.
 */
#include "match/LudoThemeManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ResetRegistry.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Prefs.h"
#include "match/LudoGameManager.h"
#include "match/LudoPlayer.h"
#include "match/LudoToken.h"
#include "match/MatchProfileBridge.h"
#include "match/MatchTemplates.h"
#include "profile/CollectableData.h"
#include "profile/PlayerData.h"
#include "ui/UIManager.h"

LudoThemeManager* LudoThemeManager::instance = nullptr;

ENG_ON_RESET(LudoThemeManager) { LudoThemeManager::instance = nullptr; }

void LudoThemeManager::Awake() {
    instance = this;
    // Must come before Setup, whose choices point into these lists. Replacing or resizing the
    // lists after a choice would leave those pointers dangling.
    themeData = LudoThemeData::Load();
}

void LudoThemeManager::OnDestroy() {
    // Clears the pointer only if it is still this object, so destroying an older manager does not
    // unregister a newer one.
    if (instance == this) instance = nullptr;
}

void LudoThemeManager::Setup() {
    const PlayerData* profile = MatchProfileBridge::Profile();
    // Stands in when there is no profile, so the selections come from the defaults of PlayerData.
    // It has to live as long as the reference p below.
    const PlayerData standard;
    const PlayerData& p = profile ? *profile : standard;
    SetTokenTheme(static_cast<int>(p.selectedLudoToken));
    SetDiceTheme(static_cast<int>(p.selectedLudoDice));
    // Modes other than Ludo take the Snakes and Ladders selection, yet both go through the same
    // background list and category check.
    SetBGTheme(static_cast<int>(LudoGameManager::CurrentMode() == GameMode::Ludo ? p.selectedLudoBG : p.selectedSnLBG));
}

// An empty name counts as missing; otherwise one file in either format is enough.
bool LudoThemeManager::PictureExists(const std::string& sprite) {
    return !sprite.empty() && !eng::Assets::Resolve("Sprites/" + sprite, {".svg", ".png"}).empty();
}

namespace {

// The first picture of a theme that does not ship (empty when all do).
std::string MissingPicture(const LudoTokenTheme& t) {
    // One theme serves all four seats, so each colour must have both its plain picture and its
    // marked one. The result is worded to follow "has no picture" in the log line of Choose.
    for (LudoColor c : {LudoColor::Red, LudoColor::Green, LudoColor::Blue, LudoColor::Yellow}) {
        const std::string& templ = t.TemplateFor(c);
        const std::string picture = match::TokenTemplatePicture(templ);
        if (picture.empty()) return "of the token template " + templ;
        if (!LudoThemeManager::PictureExists(picture)) return picture;
        const std::string marked = match::MarkedTokenPicture(picture, c);
        if (!LudoThemeManager::PictureExists(marked)) return marked;
    }
    return {};
}

std::string MissingPicture(const LudoDiceTheme& t) {
    for (const std::string& face : t.diceSprite)
        if (!LudoThemeManager::PictureExists(face)) return face;
    // Catches a list of the wrong length whose entries all exist, such as five good faces or none
    // at all.
    return t.diceSprite.size() == 6 ? std::string() : std::string("of every face");
}

std::string MissingPicture(const LudoBGTheme& t) {
    // No picture of its own: the scene's background stays.
    return t.bgSprite.empty() || LudoThemeManager::PictureExists(t.bgSprite) ? std::string() : t.bgSprite;
}

// Picks the theme for an item and returns a pointer into the list. An item that is unknown or of
// the wrong category keeps the current theme and logs an error; a theme with a missing picture
// gives way to the first in the list; an item without a theme keeps the current one silently. If
// two themes share an ID, the first decides.
template <class T>
const T* Choose(const std::vector<T>& list, const T* current, int themeID, Collectable::Category wanted,
                const char* kind, const char* what) {
    // On the first call there is nothing to keep, so the first theme becomes the current one, and
    // even a refused request leaves something to draw.
    if (!current && !list.empty()) current = &list.front();
    const auto item = static_cast<Collectable::Type>(themeID);
    const CollectableData* row = UIManager::GetCollectableData(item);
    if (!row || row->category != wanted) {
        LOG_ERROR("Incorrect " << kind << " Theme (" << Collectable::TypeName(item) << ") Assigned! Ignoring Request!");
        return current;
    }
    for (const T& t : list) {
        if (t.themeID != themeID) continue;
        const std::string missing = MissingPicture(t);
        if (missing.empty()) return &t;
        LOG_ERROR("Themes: the " << what << " " << Collectable::TypeName(item) << " has no picture " << missing
                  << "; the default " << what << " is shown");
        // Goes to the first theme, not the current one: with themes A, B and C, B showing and C
        // lacking a picture, a request for C switches to A.
        return list.empty() ? current : &list.front();
    }
    return current;
}

}  // namespace

void LudoThemeManager::SetTokenTheme(int themeID) {
    curTokenTheme = Choose(themeData.tokenThemes, curTokenTheme, themeID, Collectable::Category::TOKEN, "TOKEN", "token set");
}

void LudoThemeManager::SetDiceTheme(int themeID) {
    curDiceTheme = Choose(themeData.diceThemes, curDiceTheme, themeID, Collectable::Category::DICE, "DICE", "dice");
}

void LudoThemeManager::SetBGTheme(int themeID) {
    curBGTheme = Choose(themeData.bgThemes, curBGTheme, themeID, Collectable::Category::LUDO_BG, "BG", "background");
}

// Gives the picture name of the selected board, or an empty string when the scene's own board
// should stay. That covers the default board as well as a wrong category or a missing picture, so
// callers need only test for empty.
std::string LudoThemeManager::BoardArt(GameMode mode) {
    const Collectable::Type item = MatchProfileBridge::SelectedBoard(mode);
    const bool ludo = mode == GameMode::Ludo;
    const Collectable::Category wanted = ludo ? Collectable::Category::LUDO_BOARD : Collectable::Category::SnL_BOARD;
    const CollectableData* row = UIManager::GetCollectableData(item);
    if (!row || row->category != wanted) {
        LOG_WARN("Board: the selected item " << Collectable::TypeName(item) << " is not a "
                 << (ludo ? "Ludo" : "Snakes and Ladders") << " board; the default board is shown");
        return {};
    }
    // The default boards are the scene's own pictures.
    if (item == (ludo ? Collectable::Type::LdBd_Default : Collectable::Type::SnLBd_Default)) return {};
    std::string art = std::string("Board/").append(Collectable::TypeName(item));
    if (!PictureExists(art)) {
        LOG_ERROR("Themes: the board " << Collectable::TypeName(item) << " has no picture " << art
                  << "; the default board is shown");
        return {};
    }
    return art;
}

// The default of 1 means the marks are shown until a player has switched them off.
bool LudoThemeManager::TokenShapeMarks() { return eng::Prefs::GetInt(kShapeMarksKey, 1) != 0; }

// Stores the choice first, then updates tokens already on the board. Outside a match there is no
// game manager and only the stored value changes; seats without a player and null tokens are
// skipped.
void LudoThemeManager::SetTokenShapeMarks(bool on) {
    eng::Prefs::SetInt(kShapeMarksKey, on ? 1 : 0);
    if (const LudoGameManager* gm = LudoGameManager::instance)
        for (LudoColor c : {LudoColor::Red, LudoColor::Green, LudoColor::Blue, LudoColor::Yellow})
            if (const LudoPlayer* p = gm->GetPlayer(c))
                for (LudoToken* t : p->tokens)
                    if (t) t->ShowShapeMark(on);
}

eng::Color LudoThemeManager::TokenTint(LudoColor color) {
    if (instance && instance->curTokenTheme) return instance->curTokenTheme->TintFor(color);
    // Built once on first use. The built-in tints are all white, so tokens keep the colours of
    // their pictures.
    static const LudoTokenTheme fallback = LudoThemeData::Default().tokenThemes.front();
    return fallback.TintFor(color);
}

// Fixed colours, independent of the chosen token theme. Anything but the four seats gets an
// off-white, which CellTint uses for neutral cells.
eng::Color LudoThemeManager::SeatColor(LudoColor color) {
    switch (color) {
        case LudoColor::Red: return eng::Color::Hex(0xE53935);
        case LudoColor::Green: return eng::Color::Hex(0x43A047);
        case LudoColor::Blue: return eng::Color::Hex(0x1E88E5);
        case LudoColor::Yellow: return eng::Color::Hex(0xFDD835);
        default: return eng::Color::Hex(0xF7F4EE);
    }
}

// Derives a cell's colour from its seat by blending towards white. For Red the green channel is
// 57: a Prison cell moves it 55% of the way to 255, about 166, and a Normal cell 15%, about 87.
// Safezone cells look the same for every seat.
eng::Color LudoThemeManager::CellTint(LudoColor color, LudoCellType type) {
    const eng::Color seat = SeatColor(color);
    switch (type) {
        case LudoCellType::Safezone: return eng::Color::Hex(0xFFE8A3);
        case LudoCellType::Prison: return eng::Color::Lerp(seat, eng::Color::White(), 0.55f);
        case LudoCellType::Normal:
            // A white cell has no seat colour to soften, so it keeps the off-white as it is.
            return color == LudoColor::White ? seat : eng::Color::Lerp(seat, eng::Color::White(), 0.15f);
        default: return seat;
    }
}
