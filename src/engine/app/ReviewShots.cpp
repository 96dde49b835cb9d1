/*
 * Saves the driver's current frame into a folder named by the environment, which is read anew on
 * each call.
 */
#include "engine/app/ReviewShots.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/app/TestDriver.h"
#include "engine/core/Log.h"

namespace eng {

std::string ReviewShots::Dir() {
    const char* dir = std::getenv(kDirVariable);
    return dir ? std::string(dir) : std::string();
}

bool ReviewShots::Write(TestDriver& driver, const std::string& fileName) {
    const std::string dir = Dir();
    if (dir.empty()) return true;
    std::error_code ec;
    // An existing folder is no error here, and the error_code overload reports failure through ec
    // instead of throwing.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        LOG_ERROR("Review pictures: cannot make " << dir << ": " << ec.message());
        return false;
    }
    return driver.Screenshot((std::filesystem::path(dir) / fileName).string());
}

}  // namespace eng
