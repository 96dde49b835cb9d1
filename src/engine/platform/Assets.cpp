/*
 * Turns asset names into files under one process-wide root folder and reads them whole. LoadJson
 * goes through LoadText, which goes through Resolve, so the lookup and the missing-file error have
 * one path. Nothing is cached: each load reads the disk again, and SetRoot affects the calls that
 * follow it. A missing file or malformed JSON comes back as an empty value, not as an exception.
 */
#include "engine/platform/Assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
std::string gRoot = "assets";
}

void Assets::SetRoot(const std::string& dir) { gRoot = dir; }
const std::string& Assets::Root() { return gRoot; }

std::string Assets::Resolve(const std::string& name, const std::vector<std::string>& extensions) {
    // Two dots in a row refuse the name anywhere in it, so "a..b" is not found either.
    if (name.empty() || name.find("..") != std::string::npos) return {};
    const fs::path base = fs::path(gRoot) / name;
    std::error_code ec;
    if (fs::is_regular_file(base, ec)) return base.string();
    for (const auto& ext : extensions) {
        fs::path p = base;
        // Appends to the whole name instead of replacing an extension: "a.b" with ".json" becomes
        // "a.b.json".
        p += ext;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

bool Assets::Exists(const std::string& name) { return !Resolve(name, {".json", ".txt"}).empty(); }

std::optional<std::string> Assets::LoadText(const std::string& name) {
    const std::string path = Resolve(name, {".json", ".txt"});
    if (path.empty()) {
        LOG_ERROR("Assets: '" << name << "' not found under " << gRoot);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LOG_ERROR("Assets: cannot read " << path);
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<nlohmann::ordered_json> Assets::LoadJson(const std::string& name) {
    auto text = LoadText(name);
    if (!text) return std::nullopt;
    try {
        return nlohmann::ordered_json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        LOG_ERROR("Assets: " << Resolve(name, {".json"}) << " is not valid JSON: " << e.what());
        return std::nullopt;
    }
}

std::string Assets::FindDefaultRoot(const char* argv0) {
    std::error_code ec;
    std::vector<fs::path> candidates;
    if (argv0) {
        fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
        candidates.push_back(exe.parent_path() / "assets");
        candidates.push_back(exe.parent_path().parent_path() / "assets");
    }
#ifdef LUDO_ASSETS_DIR
    candidates.push_back(LUDO_ASSETS_DIR);
#endif
    candidates.push_back(fs::current_path(ec) / "assets");
    // The first directory that exists wins, so the order of the pushes above is the order of
    // preference.
    for (auto& c : candidates)
        if (fs::is_directory(c, ec)) return c.string();
    return "assets";
}

}  // namespace eng
