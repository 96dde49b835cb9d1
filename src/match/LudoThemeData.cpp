/*
 * Turns the theme configuration into typed theme lists, and supplies a built-in set when that
 * fails. Load fetches the JSON document and hands it to FromJson, which runs ReadList once per
 * kind of theme; ReadList calls the matching Read function for each entry, and these use Reader to
 * check and convert single fields. The first bad field ends the whole read with a message naming
 * its place, so a half-read record is not handed out. Whatever Load returns therefore has at least
 * one theme in each list.
 */
#include "match/LudoThemeData.h"

#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Assets.h"

using Json = nlohmann::ordered_json;

// A colour outside the four seats gets white, which leaves a picture unchanged when multiplied.
eng::Color LudoTokenTheme::TintFor(LudoColor c) const {
    switch (c) {
        case LudoColor::Red: return tokenColorRed;
        case LudoColor::Green: return tokenColorGreen;
        case LudoColor::Blue: return tokenColorBlue;
        case LudoColor::Yellow: return tokenColorYellow;
        default: return eng::Color::White();
    }
}

// Red shares the default branch, so each input yields a template name. The reference points into
// this theme and is valid only as long as the theme lives.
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
    // Face 1 goes to index 0 and face 6 to index 5, the order diceSprite promises.
    for (int f = 1; f <= 6; ++f) dice.diceSprite.push_back("Dice/Face" + std::to_string(f));
    d.diceThemes.push_back(dice);
    LudoBGTheme bg;
    bg.themeID = 10000;
    d.bgThemes.push_back(bg);
    return d;
}

namespace {

// Checks and converts the fields of one theme. A missing key counts as success and leaves the
// target as it was, which is how the struct defaults survive; a value of the wrong kind fails,
// also without touching the target.
struct Reader {
    std::string where;
    std::string* error;

    // Returns false in each case, so a caller can report and leave in one statement. The error
    // target may be null, and then the text is dropped.
    bool Fail(const std::string& what) const {
        if (error) *error = where + ": " + what;
        return false;
    }

    // The check goes by how the number is written: 3500 passes, while 3500.0 is stored as a
    // floating-point value and fails.
    bool Int(const Json& j, const char* key, int& out) const {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number_integer()) return Fail(std::string("'") + key + "' is not a whole number");
        out = it->get<int>();
        return true;
    }
    bool Bool(const Json& j, const char* key, bool& out) const {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_boolean()) return Fail(std::string("'") + key + "' is not true or false");
        out = it->get<bool>();
        return true;
    }
    bool Text(const Json& j, const char* key, std::string& out) const {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_string()) return Fail(std::string("'") + key + "' is not a text");
        out = it->get<std::string>();
        return true;
    }
    bool Colour(const Json& j, const char* key, eng::Color& out) const {
        auto it = j.find(key);
        if (it == j.end()) return true;
        const std::string bad = std::string("'") + key + "' is not a colour";
        if (it->is_array()) {
            if (it->size() != 3 && it->size() != 4) return Fail(bad);
            // Alpha starts at 1, so a list of three numbers gives an opaque colour.
            float v[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < it->size(); ++i) {
                const Json& n = (*it)[i];
                if (!n.is_number()) return Fail(bad);
                const double d = n.get<double>();
                // The finite check is needed beside the range check because NaN compares false
                // with both bounds and would slip through.
                if (!std::isfinite(d) || d < 0 || d > 1) return Fail(bad);
                v[i] = static_cast<float>(d);
            }
            out = eng::Color(v[0], v[1], v[2], v[3]);
            return true;
        }
        if (it->is_string()) {
            const std::string s = it->get<std::string>();
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return Fail(bad);
            // Checked before the conversion because std::stoi throws on text without a leading
            // digit and would quietly read "1G" as 1. The cast matters since isxdigit is undefined
            // for negative char values.
            for (size_t i = 1; i < s.size(); ++i)
                if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return Fail(bad);
            // Reads two hex digits from the given position. "#FF8000" gives 255, 128 and 0 from
            // positions 1, 3 and 5, and having seven characters it takes alpha 255.
            auto byte = [&](size_t at) { return static_cast<uint8_t>(std::stoi(s.substr(at, 2), nullptr, 16)); };
            out = eng::Color::RGBA8(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 255);
            return true;
        }
        return Fail(bad);
    }
    bool DrawMode(const Json& j, const char* key, eng::Image::Type& out) const {
        auto it = j.find(key);
        if (it == j.end()) return true;
        // The position in this list is the number cast to eng::Image::Type, so the order must
        // match that enum: "Tiled" is found at 2 and equals the number 2 in the file. Names are
        // compared with exact case.
        static const char* const names[] = {"Simple", "Sliced", "Tiled", "Filled"};
        if (it->is_number_integer()) {
            const int n = it->get<int>();
            if (n < 0 || n > 3) return Fail(std::string("'") + key + "' is no draw mode");
            out = static_cast<eng::Image::Type>(n);
            return true;
        }
        if (it->is_string())
            for (int n = 0; n < 4; ++n)
                if (it->get<std::string>() == names[n]) {
                    out = static_cast<eng::Image::Type>(n);
                    return true;
                }
        return Fail(std::string("'") + key + "' is no draw mode (Simple, Sliced, Tiled or Filled)");
    }
};

// The chain stops at the first field that fails, so the error text describes that field and later
// ones are not read.
bool ReadToken(const Json& j, LudoTokenTheme& t, const Reader& r) {
    return r.Int(j, "themeID", t.themeID) && r.Colour(j, "tokenColorRed", t.tokenColorRed) &&
           r.Colour(j, "tokenColorGreen", t.tokenColorGreen) && r.Colour(j, "tokenColorBlue", t.tokenColorBlue) &&
           r.Colour(j, "tokenColorYellow", t.tokenColorYellow) && r.Text(j, "tokenRed", t.tokenRed) &&
           r.Text(j, "tokenGreen", t.tokenGreen) && r.Text(j, "tokenBlue", t.tokenBlue) &&
           r.Text(j, "tokenYellow", t.tokenYellow);
}

// Unlike the other fields, diceSprite is required, because its struct default is an empty list
// with no faces to draw. Faces are appended, so the theme passed in must start with none.
bool ReadDice(const Json& j, LudoDiceTheme& t, const Reader& r) {
    if (!r.Int(j, "themeID", t.themeID)) return false;
    auto it = j.find("diceSprite");
    if (it == j.end() || !it->is_array() || it->size() != 6) return r.Fail("'diceSprite' is not a list of six pictures");
    for (const Json& face : *it) {
        if (!face.is_string() || face.get<std::string>().empty()) return r.Fail("'diceSprite' holds something that is no picture name");
        t.diceSprite.push_back(face.get<std::string>());
    }
    return true;
}

bool ReadBG(const Json& j, LudoBGTheme& t, const Reader& r) {
    return r.Int(j, "themeID", t.themeID) && r.DrawMode(j, "imgType", t.imgType) &&
           r.Bool(j, "preserveAspect", t.preserveAspect) && r.Text(j, "bgSprite", t.bgSprite) &&
           r.Colour(j, "boardTint", t.boardTint) && r.Colour(j, "bgColor", t.bgColor);
}

// Reads one list of themes with the given per-theme function. A missing or empty list is an error,
// since users of the data fall back to its first entry; one bad theme rejects the whole list.
template <class T>
bool ReadList(const Json& doc, const char* key, std::vector<T>& out, bool (*read)(const Json&, T&, const Reader&),
              std::string* error) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array() || it->empty()) {
        if (error) *error = std::string("'") + key + "' is not a list of at least one theme";
        return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        // Labels messages with the entry's position, so a fault in the second dice theme starts
        // with "diceThemes[1]: ".
        const Reader r{std::string(key) + "[" + std::to_string(i) + "]", error};
        if (!(*it)[i].is_object()) return r.Fail("not an object");
        // A fresh theme for each entry, so fields left out get the struct defaults and not the
        // previous entry's values.
        T t;
        if (!read((*it)[i], t, r)) return false;
        out.push_back(std::move(t));
    }
    return true;
}

}  // namespace

std::optional<LudoThemeData> LudoThemeData::FromJson(const Json& doc, std::string* error) {
    if (!doc.is_object()) {
        if (error) *error = "not an object";
        return std::nullopt;
    }
    // Filled locally and returned only when all three lists were read; themes read before a
    // failure are dropped with it.
    LudoThemeData d;
    if (!ReadList(doc, "bgThemes", d.bgThemes, ReadBG, error) ||
        !ReadList(doc, "diceThemes", d.diceThemes, ReadDice, error) ||
        !ReadList(doc, "tokenThemes", d.tokenThemes, ReadToken, error))
        return std::nullopt;
    return d;
}

LudoThemeData LudoThemeData::Load(const std::string& assetName) {
    const std::optional<Json> doc = eng::Assets::LoadJson(assetName);  // logs a missing or broken file itself
    if (!doc) return Default();
    std::string error;
    if (std::optional<LudoThemeData> d = FromJson(*doc, &error)) return std::move(*d);
    LOG_ERROR("Themes: " << assetName << ": " << error << "; the default looks are used");
    return Default();
}
