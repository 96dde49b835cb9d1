// The built fonts are cut down to what the game shows: every character of the shipped texts (the
// localisation, the data and the texts in the source, as collected for the subset) and every
// character a player may type into a name has its glyph in both fonts, and the fonts stay small.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

std::set<uint32_t> CodePoints(const std::string& utf8) {
    std::set<uint32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len && i + static_cast<size_t>(k) < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
        i += static_cast<size_t>(len);
        if (cp >= 0x20 && cp != 0x7F) out.insert(cp);
    }
    return out;
}

void Strings(const nlohmann::json& j, std::string& into) {
    if (j.is_string()) into += j.get<std::string>();
    else if (j.is_object() || j.is_array())
        for (const auto& v : j) Strings(v, into);
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FontSubset, EveryShippedCharacterHasItsGlyphInBothFonts) {
    std::string texts = ReadFile(LUDO_FONT_TEXTS);
    ASSERT_FALSE(texts.empty()) << "the collected texts of the build";
    // The shipped texts as they are in the built assets, read here on their own.
    for (const char* folder : {"Localization", "Data"}) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::path(LUDO_ASSETS_DIR) / folder, ec)) {
            if (e.path().extension() != ".json") continue;
            const auto j = nlohmann::json::parse(ReadFile(e.path()), nullptr, false);
            ASSERT_FALSE(j.is_discarded()) << e.path();
            Strings(j, texts);
        }
    }
    // What the name filter lets a player type.
    for (char c = 'a'; c <= 'z'; ++c) texts += c;
    for (char c = 'A'; c <= 'Z'; ++c) texts += c;
    for (char c = '0'; c <= '9'; ++c) texts += c;
    texts += "\xE2\x80\xA6";  // the ellipsis of cut-off labels

    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        const fs::path path = fs::path(LUDO_ASSETS_DIR) / "Fonts" / file;
        SCOPED_TRACE(path.string());
        EXPECT_LT(fs::file_size(path), 150u * 1000u) << "the font is a subset";
        TTF_Font* font = TTF_OpenFont(path.string().c_str(), 24);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        for (uint32_t cp : CodePoints(texts)) EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << "U+" << std::hex << cp;
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, 0x0151)) << "Latin Extended-A is kept whole";
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

}  // namespace
