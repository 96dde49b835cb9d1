// Replays a fuzz target's seed corpus through its entry point: one test per corpus file, so the
// normal (sanitizer) test build runs every target on the inputs the repository keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The fuzz target linked into this test defines this entry point. Corpus paths are listed while
// tests are registered, and each becomes a parameter whose file is read whole and passed here; a
// trap in the target ends the whole run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code, a missing folder gives an empty list instead of an exception during
    // registration.
    for (const auto& e : std::filesystem::directory_iterator(FUZZ_CORPUS_DIR, ec))
        if (e.is_regular_file()) files.push_back(e.path().string());
    // Directory order is unspecified; sorting keeps the test order stable.
    std::sort(files.begin(), files.end());
    return files;
}

class CorpusReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusReplay, EntryPointAcceptsTheInput) {
    std::ifstream in(GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty file arrives as size 0, possibly with a null pointer.
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
}

// An empty list generates no replay tests, so this separate test has to fail instead.
TEST(CorpusReplaySeeds, TheTargetHasASeedCorpus) { EXPECT_GE(CorpusFiles().size(), 3u) << FUZZ_CORPUS_DIR; }

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusReplay, ::testing::ValuesIn(CorpusFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = std::filesystem::path(info.param).filename().string();
                             // gtest names allow only letters, digits and underscores: "a-1.json"
                             // becomes "a_1_json". File names must stay distinct after this, since
                             // duplicate test names are rejected.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
