// CommonUtilities' log lines: the showLog switch silences debug lines, never errors.
#include <gtest/gtest.h>

#include <string>

#include "backend/KSConfig.h"
#include "ui/CommonUtilities.h"

namespace {

// KSConfig::releaseType for the test's duration.
class ReleaseTypeScope {
public:
    // The member initialiser saves the shared static value before the body overwrites it, so the
    // order matters: the destructor has to put back what stood there before.
    explicit ReleaseTypeScope(KSConfig::ReleaseType type) : was(KSConfig::releaseType) { KSConfig::releaseType = type; }
    ~ReleaseTypeScope() { KSConfig::releaseType = was; }
    // A copy would hold the same saved value, and its destructor could write that value over a
    // newer setting.
    ReleaseTypeScope(const ReleaseTypeScope&) = delete;
    ReleaseTypeScope& operator=(const ReleaseTypeScope&) = delete;
private:
    KSConfig::ReleaseType was;
};

}  // namespace

TEST(CommonUtilitiesLog, ErrorsReachStandardErrorWhateverShowLogSays) {
    using R = KSConfig::ReleaseType;
    for (R type : {R::Production, R::Dev}) {
        // Destroyed at the end of each pass, so the Dev pass starts from the restored value.
        ReleaseTypeScope scope(type);
        SCOPED_TRACE(KSConfig::showLog() ? "showLog on" : "showLog off");
        testing::internal::CaptureStderr();
        CommonUtilities::LogError("the board asset is missing");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("the board asset is missing"), std::string::npos) << err;
    }
}

TEST(CommonUtilitiesLog, ShowLogOffSilencesDebugLines) {
    ReleaseTypeScope scope(KSConfig::ReleaseType::Production);
    // Checked first, because silence would prove nothing if showLog were on.
    ASSERT_FALSE(KSConfig::showLog());
    testing::internal::CaptureStderr();
    CommonUtilities::Log("tokens moved: 3", true, "LudoManager : Move");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("tokens moved"), std::string::npos) << err;
}
