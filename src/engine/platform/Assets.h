#pragma once
// Assets are found by name under the assets folder: "Data/GlobalData" -> assets/Data/GlobalData.json.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class Assets {
public:
    static void SetRoot(const std::string& dir);
    static const std::string& Root();
    // Finds the file for a name, trying the name as given and then each extension. Empty when none.
    static std::string Resolve(const std::string& name, const std::vector<std::string>& extensions);
    // Text of "Name" (.json, .txt or as given). Missing: one error line naming the file, nullopt.
    static std::optional<std::string> LoadText(const std::string& name);
    // Parsed JSON of "Name" (.json). Missing or malformed: one error line naming the file and the fault.
    static std::optional<nlohmann::ordered_json> LoadJson(const std::string& name);
    static bool Exists(const std::string& name);
    // Finds the assets folder next to the executable or in the working directory.
    static std::string FindDefaultRoot(const char* argv0);
};

}  // namespace eng
