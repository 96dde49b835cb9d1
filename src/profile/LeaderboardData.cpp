/*
 * Keeps the board as a plain vector that is searched by id from the front and sorted in place by
 * stars. A rank is only a position in that vector, so it is right only once the board has been
 * sorted after the last change. AutoFill supplies bots from the fixed name list, and the other
 * methods look up, add or change single entries. Pointers and references to entries lead into the
 * vector: a sort can put another player behind them, and an append can leave them dangling.
 */
#include "profile/LeaderboardData.h"

#include <algorithm>

#include <cmath>

#include "engine/core/Random.h"

const std::vector<std::string>& LeaderboardData::BotNameList() {
    static const std::vector<std::string> names = {
    "Amara Okonkwe", "Bruno Valtieri", "Chiara Lindqvist", "Dmitri Halvorsen", "Esme Takahara", "Farid Benali",
    "Greta Moorcroft", "Hiro Nakashiba", "Ines Carvalheda", "Jonas Eberwein", "Kaia Whitlocke", "Lior Abramsky",
    "Mira Castellano", "Nils Brandvik", "Odile Marchetti", "Pavel Kowalczan", "Quinn Harrowgate",
    "Rosa Almendra", "Sami Karjalen", "Tessa Brightwater", "Umar Qasimov", "Vera Sokolina", "Wren Ashdown",
    "Xavier Montclair", "Yara Delcourt", "Zane Thornbury", "Aiko Morisawa", "Bastien Leclair", "Celeste Varga",
    "Darius Farahmandi", "Elif Demirkale", "Felix Aubertin", "Gianna Rosselli", "Hamza Qureshan",
    "Ilse Vandermeer", "Joaquin Serraval", "Kenji Arakuma", "Leila Mansarini", "Mateo Galindez", "Noor Haddadin",
    "Oskar Lindholt", "Priya Ramanandi", "Rafael Quintanar", "Sofia Bellandi", "Tariq Almasri",
    "Uma Venkatraya", "Viktor Drozhnev", "Willa Pemberton", "Ximena Arroyal", "Yusuf Karadere", "Zofia Wisniak",
    "Anouk Verhoeckx", "Birgit Solvang", "Cyrus Navabi", "Delphine Roussel", "Emeka Adebanjo", "Freya Halloway",
    "Goran Petrovac", "Hana Kobayama", "Ivo Markovan", "Jade Everhart", "Kofi Mensara", "Nadia Fairbrook",
    "Orla Kinsale", "Piet Oosterbroek", "Rhea Castlemoor", "Soren Blixholm", "Talia Verano",
    "Ulrich Steinfeld", "Wiktor Zielanski", "Yasmin Tahiri", "Zeno Fabbrini", "Astrid Kjellmark",
    "Benedikt Auer", "Camila Restrelo", "Dario Lombardini", "Mirae Seongho", "Fintan Mulcahey",
    "Hugo Ravenell", "Isla Brennock", "Kiran Malhotri", "Luca Ferrandi", "Maeve Connaughty", "Olga Vasilenkova",
    "Pilar Etxeberri", "Ravi Sundaresh", "Selma Ekvall", "Theo Brakenridge", "Ursula Brenninger",
    "Vikram Sethuvarn", "Wanda Przybyl", "Yannick Bourgade", "Zara Abioye", "Alba Ferreiro",
    "Bodhi Lanchbury", "Carys Penhallow", "Desmond Olaniyan", "Elodie Fontanet", "Florin Dragovan",
    "Gaia Venturini", "Henrik Aasland", "Imani Whitfield", "Jasper Thornwell", "Katya Orlenko",
    "Lars Engvold", "Mina Faroukhi", "Omar Zaydan", "Paloma Serranillo", "Rune Halvdan", "Saskia Meerveld",
    "Timo Laaksovirta", "Una Kilbride", "Vince Caldarola", "Wes Harlowe", "Yuki Hanazono", "Adele Brunnhofer",
    "Bram Ostendorp", "Cleo Marchbanks", "Dante Ruggerini", "Eira Gwynedd", "Fabio Tessaro", "Gemma Larkspur",
    "Hassan Elmoudi", "Ida Strandmoen", "Jules Peyrac", "Kai Nakamoa", "Lucia Varennes", "Milan Horvatic",
    "Nell Fairweather", "Otto Brinkvelde", "Petra Novalska", "Remy Castaignet", "Sunita Bhandaval",
    "Tobias Grunhagel", "Valentin Rochambel", "Xiu Lanfeng", "Yoel Ashkenaz", "Zuri Mwangale"
    };
    return names;
}

// A count of 0 or less adds nobody but still sorts the board.
void LeaderboardData::AutoFill(int32_t starMin, int32_t starMax, int32_t count) {
    const std::vector<std::string>& names = BotNameList();
    if (count > 0 && !names.empty()) {
        // Single precision, rounded half to even (137 / 49 = 2.80 -> 3).
        const float spacing = static_cast<float>(names.size() - 1) / static_cast<float>(count);
        // Never below 1, so the random ranges below stay valid when there are more bots than
        // names.
        const int step = std::max(1, static_cast<int>(std::nearbyint(spacing)));
        // The random start and gaps let the chosen names differ between fills while they stay in
        // list order.
        size_t index = static_cast<size_t>(eng::Random::IntInclusive(0, step - 1));
        playerEntries.reserve(playerEntries.size() + static_cast<size_t>(count) + 1);  // room for the player too
        for (int32_t i = 0; i < count; ++i) {
            // More bots than names: the list starts over rather than reading past its end.
            const std::string& name = names[index % names.size()];
            // The upper bound is inclusive, hence the - 1: 10 and 20 draw from 10 to 19. An empty
            // or reversed range gives starMin to all bots.
            const int32_t stars = starMax > starMin ? eng::Random::IntInclusive(starMin, starMax - 1) : starMin;
            playerEntries.push_back(LeaderboardEntry::Create(std::to_string(i), name, stars));
            // With a step of 3 the gap is 1 or 2, so 49 bots reach index 2 + 48 * 2 = 98 at most
            // and no name repeats.
            index += static_cast<size_t>(eng::Random::IntInclusive(1, std::max(1, step - 1)));
        }
    }
    Sort();
}

LeaderboardEntry& LeaderboardData::AddLeaderboardEntry(const std::string& playerID, const std::string& playerName,
                                                       int32_t stars, bool checkUniquePID, bool sortAfterAddition) {
    if (checkUniquePID)
        if (LeaderboardEntry* e = GetPlayerEntry(playerID)) return *e;
    playerEntries.push_back(LeaderboardEntry::Create(playerID, playerName, stars));
    // Without a sort the new entry is still the last one.
    if (!sortAfterAddition) return playerEntries.back();
    Sort();
    // The sort may have moved the new entry, so it is looked up again by id.
    return *GetPlayerEntry(playerID);
}

// An unknown id is ignored. The sort afterwards keeps GetRank in step with the new star count.
void LeaderboardData::AddStars(const std::string& playerID, int32_t starCount) {
    if (LeaderboardEntry* e = GetPlayerEntry(playerID)) {
        e->stars += starCount;
        Sort();
    }
}

LeaderboardEntry* LeaderboardData::GetPlayerEntry(const std::string& playerID) {
    for (auto& e : playerEntries)
        if (e.playerID == playerID) return &e;
    return nullptr;
}

// -1 means no such player, which keeps it apart from a player with 0 stars.
int32_t LeaderboardData::GetStars(const std::string& playerID) {
    const LeaderboardEntry* e = GetPlayerEntry(playerID);
    return e ? e->stars : -1;
}

// Equal stars still get different ranks, by position.
int32_t LeaderboardData::GetRank(const std::string& playerID) const {
    for (size_t i = 0; i < playerEntries.size(); ++i)
        if (playerEntries[i].playerID == playerID) return static_cast<int32_t>(i) + 1;
    return static_cast<int32_t>(playerEntries.size()) + 1;
}

// Returns the live vector, not a copy, so later changes show through the reference.
const std::vector<LeaderboardEntry>& LeaderboardData::GetSorted() {
    Sort();
    return playerEntries;
}

// std::sort is not stable: entries with equal stars may change places from one sort to the next.
void LeaderboardData::Sort() {
    std::sort(playerEntries.begin(), playerEntries.end(),
              [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.CompareTo(b) < 0; });
}
