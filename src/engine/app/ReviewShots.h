#pragma once
// Pictures written for a person to look at: a run writes them only when the environment variable
// LUDO_SHOT_DIR names a folder, into that folder; otherwise nothing is written, so runs leave no
// files behind. What a test checks on the frame does not depend on it.
#include <string>

namespace eng {

class TestDriver;

class ReviewShots {
public:
    static constexpr const char* kDirVariable = "LUDO_SHOT_DIR";

    // The folder pictures go to; empty when none is set.
    static std::string Dir();
    static bool Enabled() { return !Dir().empty(); }
    // Writes the driver's current frame as `fileName` into the folder (made when missing). True
    // when written, or when no folder is set and nothing was asked for; false when writing failed.
    static bool Write(TestDriver& driver, const std::string& fileName);
};

}  // namespace eng
