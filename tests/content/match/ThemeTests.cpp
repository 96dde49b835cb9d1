// Cosmetic themes in the match: the profile's token, dice, background and board items decide what
// the match scene draws; wrong or missing items fall back to the default looks with their line; the
// seat shapes on the pawns' heads follow the store's switch; every theme item of the catalogue has
// a theme whose pictures ship.
#include "MatchTestUtil.h"

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/app/ReviewShots.h"
#include "engine/core/Node.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Image.h"
#include "match/LudoThemeManager.h"
#include "match/MatchTemplates.h"
#include "profile/CollectableData.h"
#include "ui/UIManager.h"

namespace {

using T = Collectable::Type;
// The four seat colours. Loops over these visit all 16 pawns, four per seat, and the shape check
// below counts on four entries.
constexpr LudoColor kColors[] = {LudoColor::Red, LudoColor::Green, LudoColor::Blue, LudoColor::Yellow};

// Reads the names of the sprites the match scene holds, so the tests compare what is drawn and not
// merely what the profile has selected.
class ThemeTest : public MatchTest {
protected:
    // Dereferences the singleton without a check, so the tests call it only after StartMatch.
    LudoThemeManager& Themes() { return *LudoThemeManager::instance; }
    // The name includes the seat shape while shape marks are on: Green's default pawn reads
    // "Tokens/PawnGreenSquare", not "Tokens/PawnGreen".
    std::string TokenPicture(LudoColor c, int i = 0) const { return Tok(c, i)->image->GetSprite()->name; }
    // The dice picture a seat's panel shows once its roll stops on `value`.
    std::string DicePicture(LudoColor c, int value) const {
        // Asking for the picture changes the panel: the dice is stopped at the value without a
        // roll, then the icon's sprite is read. The panel keeps that face afterwards, although the
        // method is const.
        PlayerUICtr* ui = Seat(c)->playerUI;
        ui->StopDiceAt(value);
        return ui->diceIcon->GetSprite()->name;
    }
    // Looks at Error level only, so the same text logged at another level does not satisfy a test.
    bool LoggedError(const std::string& line) const { return driver->LogContains(line, eng::Log::Level::Error); }
};

// Plays one match per row. Each row picks a token, dice, background and board together, and the
// expected names are built from the row and compared with the sprites in the scene.
TEST_F(ThemeTest, SelectedItemsChangeWhatTheMatchShows) {
    // The strings pawn and face are prefixes: a colour name or a digit is added, so
    // "Tokens/Glossy" becomes "Tokens/GlossyRed" and "Dice/Dark" becomes "Dice/Dark4". The strings
    // backdrop and boardArt are whole picture names.
    struct Case { T token, dice, bg, board; const char* pawn; const char* face; const char* backdrop; const char* boardArt; };
    const Case cases[] = {
        {T::Tokn_Default, T::Dice_Default, T::BkGd_Default, T::LdBd_Default, "Tokens/Pawn", "Dice/Face", "Kit/BGGradient", "Board/LudoBoard"},
        {T::Tokn_1, T::Dice_Dark, T::BkGd_PurpleDelight, T::LdBd_NightHunter, "Tokens/Glossy", "Dice/Dark", "Backgrounds/PurpleDelight", "Board/LdBd_NightHunter"},
        {T::Tokn_2, T::Dice_2, T::BkGd_Garden, T::LdBd_Board3, "Tokens/Crystal", "Dice/Golden", "Backgrounds/Garden", "Board/LdBd_Board3"},
        {T::Tokn_3, T::Dice_3, T::BkGd_Temp2, T::LdBd_Board4, "Tokens/Royal", "Dice/Candy", "Backgrounds/Sunset", "Board/LdBd_Board4"},
        {T::Tokn_4, T::Dice_Dark, T::BkGd_Temp3, T::LdBd_Modern, "Tokens/Star", "Dice/Dark", "Backgrounds/StarryNight", "Board/LdBd_Modern"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Collectable::TypeName(c.token));
        MatchSetup s;
        // The selection goes in through the hook so that the profile already holds it when the
        // match sets up its looks. Capturing the row by reference is fine because StartMatch runs
        // the hook within the same pass of the loop.
        s.beforeLoad = [&c] {
            PlayerData& p = Profile();
            p.selectedLudoToken = c.token;
            p.selectedLudoDice = c.dice;
            p.selectedLudoBG = c.bg;
            p.selectedLudoBoard = c.board;
        };
        StartMatch(s);
        ASSERT_TRUE(board->IsBuilt());
        for (LudoColor col : kColors)
            for (int i = 0; i < 4; ++i) {
                // Shape marks are on here, so the plain name goes through MarkedTokenPicture
                // first: "Tokens/Pawn" plus Green gives "Tokens/PawnGreen", and the marked form is
                // "Tokens/PawnGreenSquare".
                EXPECT_EQ(TokenPicture(col, i), match::MarkedTokenPicture(c.pawn + ToString(col), col)) << ToString(col) << " " << i;
                EXPECT_EQ(Tok(col, i)->image->Colour(), LudoThemeManager::TokenTint(col));
            }
        for (int v = 1; v <= 6; ++v) EXPECT_EQ(DicePicture(LudoColor::Red, v), c.face + std::to_string(v));
        EXPECT_EQ(board->bgImage->GetSprite()->name, c.backdrop);
        EXPECT_EQ(board->boardImage->GetSprite()->name, c.boardArt);
        // The one word "Theme" covers both kinds of error line, "Incorrect ... Theme" for an item
        // of another kind and "Themes: ..." for a missing picture, so a valid selection must log
        // neither.
        EXPECT_FALSE(driver->LogContains("Theme", eng::Log::Level::Error));
    }
}

// Both selections are set to different backgrounds, then Setup is run once per game mode. Reading
// the wrong field would therefore show up as the other picture.
TEST_F(ThemeTest, SnakesAndLaddersBackgroundComesFromItsOwnSelection) {
    StartMatch();
    Profile().selectedLudoBG = T::BkGd_Garden;
    Profile().selectedSnLBG = T::BkGd_Temp4;
    LudoThemeManager& themes = Themes();
    // Setup picks the field by the mode it finds when called, so the mode has to change before the
    // call.
    gm->gameMode = GameMode::SnL;
    themes.Setup();
    EXPECT_EQ(themes.curBGTheme->bgSprite, "Backgrounds/Beach");
    // Going back to Ludo with the same profile shows that the earlier Snakes and Ladders choice
    // leaves nothing behind.
    gm->gameMode = GameMode::Ludo;
    themes.Setup();
    EXPECT_EQ(themes.curBGTheme->bgSprite, "Backgrounds/Garden");
}

// Each row puts an item of a different kind into one selection field. The match must still build,
// name the rejected item in its line, and draw the default looks.
TEST_F(ThemeTest, AnItemOfAnotherKindLogsItsLineAndKeepsTheTheme) {
    struct Case { const char* what; T selected; const char* line; };
    const Case cases[] = {
        {"token", T::Dice_Dark, "Incorrect TOKEN Theme (Dice_Dark) Assigned! Ignoring Request!"},
        {"dice", T::Tokn_1, "Incorrect DICE Theme (Tokn_1) Assigned! Ignoring Request!"},
        {"background", T::LdBd_Modern, "Incorrect BG Theme (LdBd_Modern) Assigned! Ignoring Request!"},
        {"dice", T::GOLD, "Incorrect DICE Theme (GOLD) Assigned! Ignoring Request!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Held as a std::string so that == in the hook compares the text and not two pointers.
        const std::string what = c.what;
        MatchSetup s;
        // Only the field named by the row is changed, so the logged line can be tied to that one
        // selection.
        s.beforeLoad = [&] {
            PlayerData& p = Profile();
            if (what == "token") p.selectedLudoToken = c.selected;
            if (what == "dice") p.selectedLudoDice = c.selected;
            if (what == "background") p.selectedLudoBG = c.selected;
        };
        StartMatch(s);
        ASSERT_TRUE(board->IsBuilt());
        EXPECT_TRUE(LoggedError(c.line));
        // The first theme of each kind: the classic looks.
        EXPECT_EQ(Themes().curTokenTheme, &Themes().themeData.tokenThemes.front());
        // The current themes are pointers into the lists of themeData, so equal addresses prove
        // that the first entry itself is in use. Growing or replacing a list while they are set
        // can leave them dangling.
        EXPECT_EQ(Themes().curDiceTheme, &Themes().themeData.diceThemes.front());
        EXPECT_EQ(Themes().curBGTheme, &Themes().themeData.bgThemes.front());
        EXPECT_EQ(TokenPicture(LudoColor::Green), "Tokens/PawnGreenSquare");
        EXPECT_EQ(DicePicture(LudoColor::Red, 6), "Dice/Face6");
        EXPECT_EQ(board->bgImage->GetSprite()->name, "Kit/BGGradient");
    }
}

// Sets themes that are not the first of their lists before trying wrong items. Otherwise keeping
// the current theme and falling back to the first one would look the same.
TEST_F(ThemeTest, AWrongItemKeepsTheCurrentThemeNotTheFirst) {
    StartMatch();
    LudoThemeManager& themes = Themes();
    // The setters take the item's enum value as a plain int, and that same number is the themeID
    // by which a theme is found.
    themes.SetTokenTheme(static_cast<int>(T::Tokn_3));
    themes.SetDiceTheme(static_cast<int>(T::Dice_2));
    themes.SetBGTheme(static_cast<int>(T::BkGd_Temp3));
    themes.SetTokenTheme(static_cast<int>(T::BkGd_Garden));
    themes.SetDiceTheme(static_cast<int>(T::LIFE));
    themes.SetBGTheme(static_cast<int>(T::Tokn_1));
    // Tokn_3 still being current, and not Tokn_Default, is what tells a refused request from a
    // reset.
    EXPECT_EQ(themes.curTokenTheme->themeID, static_cast<int>(T::Tokn_3));
    EXPECT_EQ(themes.curDiceTheme->themeID, static_cast<int>(T::Dice_2));
    EXPECT_EQ(themes.curBGTheme->themeID, static_cast<int>(T::BkGd_Temp3));
    EXPECT_TRUE(LoggedError("Incorrect TOKEN Theme (BkGd_Garden) Assigned! Ignoring Request!"));
    EXPECT_TRUE(LoggedError("Incorrect DICE Theme (LIFE) Assigned! Ignoring Request!"));
    EXPECT_TRUE(LoggedError("Incorrect BG Theme (Tokn_1) Assigned! Ignoring Request!"));
}

// Unlike an item of another kind, these items are of the right kind but have no entry in the list.
// That case falls back to the first theme and must not log an error.
TEST_F(ThemeTest, AnItemWithoutAThemeUsesTheFirstThemeSilently) {
    MatchSetup s;
    s.beforeLoad = [] {
        Profile().selectedLudoToken = T::Tokn_2;
        Profile().selectedLudoDice = T::Dice_3;
    };
    // The lists are cut after the manager exists but before the board is drawn, so the pawns and
    // dice are made from the shortened data.
    s.beforeBuild = [] {
        LudoThemeData& d = LudoThemeManager::instance->themeData;
        // Keeps just the default entry, so the selected Tokn_2 and Dice_3 no longer match a
        // themeID.
        d.tokenThemes.resize(1);
        d.diceThemes.resize(1);
    };
    StartMatch(s);
    ASSERT_TRUE(board->IsBuilt());
    EXPECT_EQ(TokenPicture(LudoColor::Blue), "Tokens/PawnBlueTriangle");
    EXPECT_EQ(DicePicture(LudoColor::Red, 2), "Dice/Face2");
    EXPECT_FALSE(driver->LogContains("Theme", eng::Log::Level::Error));
}

// --- pictures that do not ship

TEST_F(ThemeTest, AThemeWithAMissingPictureFallsBackWithItsLineAndThePlayGoesOn) {
    // A token theme names templates, not pictures, so a lost pawn picture needs a template of its
    // own. The theme refers to "LudoTokenLostRed", while the error line names the picture behind
    // it, "Tokens/LostPawnRed".
    match::RegisterTokenTemplate("LudoTokenLostRed", "Tokens/LostPawnRed", LudoColor::Red);
    struct Case { const char* what; const char* line; };
    const Case cases[] = {
        {"token", "Themes: the token set Tokn_1 has no picture Tokens/LostPawnRed; the default token set is shown"},
        {"dice", "Themes: the dice Dice_Dark has no picture Dice/LostFace4; the default dice is shown"},
        {"background", "Themes: the background BkGd_Garden has no picture Backgrounds/LostGarden; the default background is shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        MatchSetup s;
        s.simulate = true;  // bots only: the match plays on by itself
        // All three kinds are set to something other than the default in each row. The broken kind
        // then shows a default picture and the other two must still show their selected ones.
        s.beforeLoad = [] {
            Profile().selectedLudoToken = T::Tokn_1;
            Profile().selectedLudoDice = T::Dice_Dark;
            Profile().selectedLudoBG = T::BkGd_Garden;
        };
        // The positions match the selections above: entry 1 is Tokn_1 and Dice_Dark, entry 2 is
        // BkGd_Garden. Position 3 of the faces is the face for 4, which is why DicePicture is
        // asked for 4 below. Reordering the shipped record would break these edits, and at()
        // throws if a list is too short.
        s.beforeBuild = [what] {
            LudoThemeData& d = LudoThemeManager::instance->themeData;
            if (what == "token") d.tokenThemes.at(1).tokenRed = "LudoTokenLostRed";
            if (what == "dice") d.diceThemes.at(1).diceSprite.at(3) = "Dice/LostFace4";
            if (what == "background") d.bgThemes.at(2).bgSprite = "Backgrounds/LostGarden";
        };
        StartMatch(s);
        ASSERT_TRUE(board->IsBuilt());
        EXPECT_TRUE(LoggedError(c.line));
        // The fallback pawn still carries Red's circle, so the seat shape is applied to the
        // default set as well.
        EXPECT_EQ(TokenPicture(LudoColor::Red), what == "token" ? "Tokens/PawnRedCircle" : "Tokens/GlossyRedCircle");
        EXPECT_EQ(DicePicture(LudoColor::Green, 4), what == "dice" ? "Dice/Face4" : "Dice/Dark4");
        EXPECT_EQ(board->bgImage->GetSprite()->name, what == "background" ? "Kit/BGGradient" : "Backgrounds/Garden");
        // Only the faulty kind falls back, and the bots play on.
        Step(20);
        // Counts pawns outside prison once the bots have had time to play. One is enough to prove
        // that the match did not stall on the missing picture.
        int moved = 0;
        for (LudoColor col : kColors)
            for (LudoToken* t : Seat(col)->tokens) moved += t->isOutOfPrison ? 1 : 0;
        EXPECT_GT(moved, 0);
    }
}

// Boards have no list in the theme record; their picture name comes from the item itself. The
// missing picture is therefore staged by deleting a file from a copy of the assets, not by editing
// themeData.
TEST_F(ThemeTest, ABoardItemWithoutItsPictureShowsTheDefaultBoardWithItsLine) {
    namespace fs = std::filesystem;
    // Remembered before the hook switches the root, so that it can be put back after the match has
    // loaded.
    const std::string shipped = eng::Assets::Root();
    // The process id in the name keeps test runs going on at the same time out of each other's
    // copy.
    const fs::path copy = fs::temp_directory_path() / ("theme-assets-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same id may have left, since fs::copy reports an error
    // for files that already exist. It does nothing when the folder is absent.
    fs::remove_all(copy);
    fs::copy(shipped, copy, fs::copy_options::recursive);
    fs::remove(copy / "Sprites/Board/LdBd_Board2.svg");
    MatchSetup s;
    s.beforeLoad = [&] {
        eng::Assets::SetRoot(copy.string());
        Profile().selectedLudoBoard = T::LdBd_Board2;
    };
    StartMatch(s);
    // Put back before the first ASSERT, because a failed ASSERT leaves the test at once and later
    // tests would go on reading from the deleted copy. The root is switched before the folder is
    // removed for the same reason.
    eng::Assets::SetRoot(shipped);
    fs::remove_all(copy);
    ASSERT_TRUE(board->IsBuilt());
    EXPECT_EQ(board->boardImage->GetSprite()->name, "Board/LudoBoard");
    EXPECT_TRUE(LoggedError("Themes: the board LdBd_Board2 has no picture Board/LdBd_Board2; the default board is shown"));
}

// --- seat shapes

TEST_F(ThemeTest, ShapeMarksAreOnUnlessTheStoreSaysOff) {
    // A stored value of -1 means that the key is not written at all, so the first row tests the
    // default and not a stored number.
    struct Case { const char* name; int stored; bool shown; };
    const Case cases[] = {{"nothing stored", -1, true}, {"stored on", 1, true}, {"stored off", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchSetup s;
        s.beforeLoad = [&c] {
            Profile().selectedLudoToken = T::Tokn_4;
            if (c.stored >= 0) eng::Prefs::SetInt(LudoThemeManager::kShapeMarksKey, c.stored);
        };
        StartMatch(s);
        EXPECT_EQ(LudoThemeManager::TokenShapeMarks(), c.shown);
        // Collects the shape names in a set, where two colours sharing a shape would leave fewer
        // than four entries.
        std::set<std::string> shapes;
        for (LudoColor col : kColors) {
            shapes.insert(match::ShapeMarkName(col));
            for (LudoToken* t : Seat(col)->tokens) {
                const std::string plain = "Tokens/Star" + ToString(col);
                EXPECT_EQ(t->ShapeMarkShown(), c.shown) << ToString(col);
                // The token's id serves as its index within the seat, so the picture read belongs
                // to the same pawn as the ShapeMarkShown check above it.
                EXPECT_EQ(TokenPicture(col, t->id), c.shown ? match::MarkedTokenPicture(plain, col) : plain);
                EXPECT_FALSE(t->image->GetSprite()->placeholder);
            }
        }
        EXPECT_EQ(shapes.size(), 4u);  // one shape per seat colour
    }
}

// Switches the marks off and on again while a match is running. No Step comes between the switch
// and the checks, so the pawns have to change within the call itself.
TEST_F(ThemeTest, SwitchingShapeMarksStoresItAndUpdatesTheRunningMatch) {
    StartMatch();
    LudoThemeManager::SetTokenShapeMarks(false);
    // The fallback passed here is 1, so reading 0 proves that the switch was really written; a
    // missing key would give 1 and fail.
    EXPECT_EQ(eng::Prefs::GetInt(LudoThemeManager::kShapeMarksKey, 1), 0);
    for (LudoColor col : kColors)
        for (LudoToken* t : Seat(col)->tokens) {
            EXPECT_FALSE(t->ShapeMarkShown());
            EXPECT_EQ(TokenPicture(col, t->id), "Tokens/Pawn" + ToString(col));
        }
    LudoThemeManager::SetTokenShapeMarks(true);
    EXPECT_TRUE(LudoThemeManager::TokenShapeMarks());
    for (LudoColor col : kColors)
        for (LudoToken* t : Seat(col)->tokens) {
            EXPECT_TRUE(t->ShapeMarkShown());
            EXPECT_EQ(TokenPicture(col, t->id), match::MarkedTokenPicture("Tokens/Pawn" + ToString(col), col));
        }
}

// --- the catalogue and the shipped record

TEST_F(ThemeTest, EveryThemeItemOfTheCatalogueHasAThemeWhosePicturesShip) {
    // Walks the store's items and follows each theme item to its collectable row, its theme and
    // its pictures. An item sold without a theme, or a theme with a lost or borrowed picture,
    // fails here.
    StartMatch();
    // The record is read afresh from the assets, so the check covers the shipped data and not the
    // manager's copy, which other tests edit.
    const auto doc = eng::Assets::LoadJson(LudoThemeData::kAssetName);
    ASSERT_TRUE(doc);
    std::string error;
    const auto data = LudoThemeData::FromJson(*doc, &error);
    ASSERT_TRUE(data) << error;
    // Maps the store's tags to the category that the item's collectable row must have. Items with
    // other tags are skipped.
    const std::map<std::string, Collectable::Category> kinds = {
        {"LUDO_BOARD", Collectable::Category::LUDO_BOARD}, {"TOKEN", Collectable::Category::TOKEN},
        {"DICE", Collectable::Category::DICE}, {"LUDO_BG", Collectable::Category::LUDO_BG}};
    std::map<std::string, int> seen;
    std::set<std::string> pictures;  // every theme draws pictures of its own
    // Checks that the picture ships and returns whether it is seen for the first time. A second
    // theme using "Dice/Dark1" would get false from the set and fail at the caller.
    auto own = [&](const std::string& picture) {
        EXPECT_TRUE(LudoThemeManager::PictureExists(picture)) << picture;
        return pictures.insert(picture).second;
    };
    for (const StoreItem& item : DataManager::Instance()->globalData.storeItems) {
        auto kind = kinds.find(item.tag);
        if (kind == kinds.end()) continue;
        // The single reward is the link between the store item and its theme: its type, as a
        // number, is the themeID searched for below.
        ASSERT_EQ(item.rewards.size(), 1u) << item.title;
        const T type = item.rewards.front().Item;
        const int id = static_cast<int>(type);
        SCOPED_TRACE(item.title + " (" + Collectable::TypeName(type) + ")");
        ++seen[item.tag];
        const CollectableData* row = UIManager::GetCollectableData(type);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->category, kind->second);
        if (kind->second == Collectable::Category::LUDO_BOARD) {
            // The default board is the exception to the naming rule: LdBd_Default draws
            // "Board/LudoBoard", while LdBd_Modern draws "Board/LdBd_Modern".
            const std::string art = type == T::LdBd_Default ? "Board/LudoBoard" : "Board/" + Collectable::TypeName(type);
            EXPECT_TRUE(own(art)) << art;
        } else if (kind->second == Collectable::Category::TOKEN) {
            // Counting the matches, and not stopping at the first, catches both a missing theme
            // (0) and a themeID used twice (2).
            int found = 0;
            for (const LudoTokenTheme& t : data->tokenThemes) {
                if (t.themeID != id) continue;
                ++found;
                for (LudoColor c : kColors) {
                    // Goes from the theme to its template and from there to the picture; an empty
                    // name means that the template leads to no picture.
                    const std::string picture = match::TokenTemplatePicture(t.TemplateFor(c));
                    ASSERT_FALSE(picture.empty()) << t.TemplateFor(c);
                    EXPECT_TRUE(own(picture)) << picture;
                    // The marked pawn is a picture of its own, so each token set must bring eight:
                    // four colours, plain and marked.
                    EXPECT_TRUE(own(match::MarkedTokenPicture(picture, c))) << picture;
                }
            }
            EXPECT_EQ(found, 1);
        } else if (kind->second == Collectable::Category::DICE) {
            int found = 0;
            for (const LudoDiceTheme& t : data->diceThemes) {
                if (t.themeID != id) continue;
                ++found;
                ASSERT_EQ(t.diceSprite.size(), 6u);
                for (const std::string& face : t.diceSprite) EXPECT_TRUE(own(face)) << face;
            }
            EXPECT_EQ(found, 1);
        } else {
            int found = 0;
            for (const LudoBGTheme& t : data->bgThemes) {
                if (t.themeID != id) continue;
                ++found;
                EXPECT_TRUE(own(t.bgSprite)) << t.bgSprite;
            }
            EXPECT_EQ(found, 1);
        }
    }
    // Guards against the loop passing over a whole kind: a tag never met reads as 0 here. Adding
    // or removing a theme item in the store means changing these counts.
    EXPECT_EQ(seen["LUDO_BOARD"], 7);
    EXPECT_EQ(seen["TOKEN"], 5);
    EXPECT_EQ(seen["DICE"], 4);
    EXPECT_EQ(seen["LUDO_BG"], 6);
    // The first theme of each kind is the default item's: what a wrong selection falls back to.
    EXPECT_EQ(data->tokenThemes.front().themeID, static_cast<int>(T::Tokn_Default));
    // The order in the record matters because the fallbacks take the front entry and do not search
    // for the default's id.
    EXPECT_EQ(data->diceThemes.front().themeID, static_cast<int>(T::Dice_Default));
    EXPECT_EQ(data->bgThemes.front().themeID, static_cast<int>(T::BkGd_Default));
}

// The texts are all valid JSON, so each refusal comes from FromJson and not from the parser. The
// second half reads a good record to show which forms are accepted and what left-out fields
// become.
TEST_F(ThemeTest, AThemeRecordThatCannotBeReadIsRefusedWithWhereAndWhy) {
    struct Case { const char* text; const char* error; };
    // The lists are checked in the order backgrounds, dice, tokens, and the first fault is the one
    // reported. That is why a row may leave later lists empty, and why "[{}]", an entry with all
    // fields left out, is enough to get past a list. The number in brackets is the entry's
    // position, counted from 0.
    const Case cases[] = {
        {R"([])", "not an object"},
        {R"({"diceThemes": [], "tokenThemes": []})", "'bgThemes' is not a list of at least one theme"},
        {R"({"bgThemes": [{"themeID": "x"}], "diceThemes": [], "tokenThemes": []})", "bgThemes[0]: 'themeID' is not a whole number"},
        {R"({"bgThemes": [{"imgType": "Stretched"}], "diceThemes": [], "tokenThemes": []})", "bgThemes[0]: 'imgType' is no draw mode"},
        {R"({"bgThemes": [{"boardTint": [1, 2, 0]}], "diceThemes": [], "tokenThemes": []})", "bgThemes[0]: 'boardTint' is not a colour"},
        {R"({"bgThemes": [{}], "diceThemes": [{"diceSprite": ["a", "b"]}], "tokenThemes": []})", "diceThemes[0]: 'diceSprite' is not a list of six pictures"},
        {R"({"bgThemes": [{}], "diceThemes": [{"diceSprite": ["a","b","c","d","e","f"]}], "tokenThemes": [{"tokenColorRed": "#GG0000"}]})", "tokenThemes[0]: 'tokenColorRed' is not a colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(LudoThemeData::FromJson(nlohmann::ordered_json::parse(c.text), &error));
        // Searches for the expected words inside the message, so text around them may change
        // without breaking the test.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    const auto read = LudoThemeData::FromJson(nlohmann::ordered_json::parse(
        R"({"bgThemes": [{"themeID": 10003, "imgType": 1, "preserveAspect": false, "bgSprite": "B", "boardTint": "#80FF0040"}],
            "diceThemes": [{"themeID": 6501, "diceSprite": ["a","b","c","d","e","f"]}],
            "tokenThemes": [{"themeID": 3502, "tokenColorBlue": [0, 0.5, 1], "tokenBlue": "T"}]})"));
    ASSERT_TRUE(read);
    const LudoBGTheme& bg = read->bgThemes.front();
    EXPECT_EQ(bg.themeID, 10003);
    // A draw mode may be given as a number: 1 is read as Sliced, whereas an unknown name such as
    // "Stretched" is refused above.
    EXPECT_EQ(bg.imgType, eng::Image::Type::Sliced);
    EXPECT_FALSE(bg.preserveAspect);
    EXPECT_EQ(bg.bgSprite, "B");
    // Eight hex digits are read as red, green, blue, alpha, so the last pair, 40, is the alpha.
    EXPECT_EQ(bg.boardTint, eng::Color::RGBA8(0x80, 0xFF, 0x00, 0x40));
    EXPECT_EQ(read->diceThemes.front().diceSprite.at(5), "f");
    const LudoTokenTheme& tok = read->tokenThemes.front();
    // Three numbers from 0 to 1 give the colour, and the alpha that is left out becomes 1.
    EXPECT_EQ(tok.TintFor(LudoColor::Blue), eng::Color(0, 0.5f, 1, 1));
    EXPECT_EQ(tok.TemplateFor(LudoColor::Blue), "T");
    EXPECT_EQ(tok.TemplateFor(LudoColor::Red), "LudoTokenRed");  // left out: the default
}

// Load differs from FromJson in that it still returns usable data on failure: one default theme of
// each kind. The lists are then not empty, which taking their front entry depends on.
TEST_F(ThemeTest, AMissingThemeRecordGivesTheDefaultLooksWithALine) {
    StartMatch();
    const LudoThemeData d = LudoThemeData::Load("Data/NoSuchThemeData");
    EXPECT_TRUE(driver->LogContains("NoSuchThemeData", eng::Log::Level::Error));
    ASSERT_EQ(d.tokenThemes.size(), 1u);
    EXPECT_EQ(d.tokenThemes.front().tokenRed, "LudoTokenRed");
    ASSERT_EQ(d.diceThemes.size(), 1u);
    EXPECT_EQ(d.diceThemes.front().diceSprite.at(0), "Dice/Face1");
    ASSERT_EQ(d.bgThemes.size(), 1u);
}

// --- looks: two other themes at both sizes, every text readable (pictures for review when
// LUDO_SHOT_DIR is set)

TEST_F(ThemeTest, ThemedBoardsKeepEveryTextReadable) {
    // Each row is a full set of looks, since whether a text can be read depends on the background
    // and board behind it together.
    struct Case { const char* name; T token, dice, bg, board; };
    const Case cases[] = {
        {"night", T::Tokn_4, T::Dice_Dark, T::BkGd_Temp3, T::LdBd_NightHunter},
        {"garden", T::Tokn_3, T::Dice_2, T::BkGd_Garden, T::LdBd_Board3},
        {"sunset", T::Tokn_2, T::Dice_3, T::BkGd_Temp2, T::LdBd_Board1},
        {"purple", T::Tokn_1, T::Dice_Dark, T::BkGd_PurpleDelight, T::LdBd_Board4},
        {"beach", T::Tokn_1, T::Dice_3, T::BkGd_Temp4, T::LdBd_Board2},
    };
    for (const Case& c : cases)
        for (const eng::Vec2 size : {eng::Vec2{540, 960}, eng::Vec2{960, 540}}) {
            // The size is part of the name, so the ten matches, five looks at two sizes, write
            // separate pictures and can be told apart in the trace.
            const std::string name = std::string(c.name) + (size.x > size.y ? "-landscape" : "-portrait");
            SCOPED_TRACE(name);
            MatchSetup s;
            s.simulate = true;
            s.width = static_cast<int>(size.x);
            s.height = static_cast<int>(size.y);
            s.beforeLoad = [&c] {
                PlayerData& p = Profile();
                p.selectedLudoToken = c.token;
                p.selectedLudoDice = c.dice;
                p.selectedLudoBG = c.bg;
                p.selectedLudoBoard = c.board;
            };
            StartMatch(s);
            // Lets the bots play for a while first, so the labels are measured in a match under
            // way and not at its opening moment.
            Step(12);
            std::ostringstream low;
            // Gathers the labels whose contrast is below 4.5 to 1 into one text, so a single
            // failure lists them all with path, wording and ratio. An empty text means that none
            // was found.
            for (const eng::LabelContrast& l : driver->LowContrastLabels(4.5))
                low << "\n  " << l.path << " \"" << l.text << "\" " << l.ratio << " : 1";
            EXPECT_EQ(low.str(), "");
            EXPECT_TRUE(eng::ReviewShots::Write(*driver, name + ".png"));
        }
}

}  // namespace
