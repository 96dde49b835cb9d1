// The generated sound assets, decoded: every clip is mono Ogg Vorbis that neither clips nor
// whispers, the loops join without a click or a gap, the mixer loads them, and the built assets
// stay within their size.
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/platform/Assets.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSounds = fs::path(LUDO_ASSETS_DIR) / "Sounds";

// The decoded first channel and the stream's figures. When error is set, samples may be empty or
// hold just the part before the damage, so callers check error first.
struct Decoded {
    std::vector<float> samples;
    int channels = 0;
    long rate = 0;
    long kbps = 0;
    std::string error;
};

Decoded Decode(const fs::path& path) {
    Decoded d;
    OggVorbis_File vf;
    // A failed open leaves nothing to release, so returning without ov_clear is right here; after
    // a successful open each path has to reach ov_clear.
    if (ov_fopen(path.string().c_str(), &vf) != 0) {
        d.error = "not an Ogg Vorbis file";
        return d;
    }
    const vorbis_info* vi = ov_info(&vf, -1);
    d.channels = vi->channels;
    d.rate = vi->rate;
    // Here -1 asks for the average over the whole file, in bits per second.
    d.kbps = static_cast<long>(ov_bitrate(&vf, -1) / 1000);
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // Returns the number of samples per channel, at most 4096, zero at the end and a negative
        // value on an error. The buffers belong to the decoder and are reused by the next call, so
        // the samples are copied out at once.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) { d.error = "a damaged packet"; break; }
        if (n == 0) break;
        d.samples.insert(d.samples.end(), pcm[0], pcm[0] + n);  // the first channel
    }
    ov_clear(&vf);
    return d;
}

// If the folder cannot be opened, the error goes into ec and the list comes back empty, which the
// minimum count in the first test then catches.
std::vector<fs::path> Clips() {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(kSounds, ec))
        if (e.is_regular_file()) out.push_back(e.path());
    // Directory order is unspecified; sorting gives the same order of clips on each run.
    std::sort(out.begin(), out.end());
    return out;
}

bool IsLoop(const fs::path& p) {
    const std::string n = p.stem().string();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that does not scan the rest of the name.
    return n.rfind("bgm_", 0) == 0 || n == "tokenMove" || n == "tokenMoveBack" || n == "tokenReady";
}

float Peak(const std::vector<float>& s) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    return m;
}

// The sum is kept in double because a clip of many seconds adds up a great many small squares,
// which would lose precision in a float. An empty clip gives 0 instead of dividing by zero.
double Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

TEST(SoundAssets, EveryClipDecodesAsMonoVorbisAtASensibleLevel) {
    const std::vector<fs::path> clips = Clips();
    ASSERT_GE(clips.size(), 54u) << "the interface's 29 sounds and the match's 25";
    for (const fs::path& p : clips) {
        SCOPED_TRACE(p.string());
        EXPECT_EQ(p.extension(), ".ogg");
        const Decoded d = Decode(p);
        // The checks below divide by the sample rate, which stays 0 if the file did not open.
        ASSERT_TRUE(d.error.empty()) << d.error;
        EXPECT_EQ(d.channels, 1);
        const double seconds = static_cast<double>(d.samples.size()) / static_cast<double>(d.rate);
        const float peak = Peak(d.samples);
        // Full scale is 1.0, and a decoded lossy signal can come out above it, so the peak has to
        // leave a little room.
        EXPECT_LT(peak, 0.99f) << "clipping";
        EXPECT_GT(peak, 0.2f) << "too quiet";
        if (p.stem().string().rfind("bgm_", 0) == 0) {
            EXPECT_GE(seconds, 15.0);
            EXPECT_LE(seconds, 20.0);
            EXPECT_GE(d.kbps, 40) << "about 48 kbit/s";
            EXPECT_LE(d.kbps, 56) << "about 48 kbit/s";
            EXPECT_GT(Rms(d.samples), 0.05) << "music sits under the effects but is clearly heard";
            EXPECT_LT(Rms(d.samples), 0.2);
        } else {
            EXPECT_GT(seconds, 0.05);
            EXPECT_LT(seconds, 3.0);
            // About -16 dBFS; short percussive ones (dice, bursts) are held lower by their peaks.
            EXPECT_GT(Rms(d.samples), 0.05);
            // A level of -16 dBFS is an RMS of about 0.158. The limits 0.05 and 0.25 are roughly
            // -26 and -12 dBFS.
            EXPECT_LT(Rms(d.samples), 0.25);
        }
    }
}

// The loop's last sample leads into its first as smoothly as any two neighbours inside it, and
// there is no gap of silence (over 2 ms) around the seam.
TEST(SoundAssets, LoopsJoinWithoutAClickOrAGap) {
    int loops = 0;
    for (const fs::path& p : Clips()) {
        if (!IsLoop(p)) continue;
        ++loops;
        SCOPED_TRACE(p.string());
        const Decoded d = Decode(p);
        ASSERT_TRUE(d.error.empty()) << d.error;
        const std::vector<float>& s = d.samples;
        ASSERT_GT(s.size(), 1000u);
        float largestStep = 0;
        // The steepest step inside the clip sets the scale for the seam: a jump from the last
        // sample to the first is heard as a click when it is much larger than the wave's own
        // steps.
        for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
        const float seam = std::fabs(s.front() - s.back());
        EXPECT_LE(seam, 2 * largestStep);
        const bool music = p.stem().string().rfind("bgm_", 0) == 0;
        if (!music) continue;  // the move loops are steps with rests between them by design
        // 50 ms either side of the seam, in playing order.
        const size_t w = static_cast<size_t>(d.rate / 20);
        std::vector<float> around(s.end() - static_cast<std::ptrdiff_t>(w), s.end());
        // The tail comes first and the head after it, so quiet samples on both sides of the seam
        // form one run and are measured as a single gap.
        around.insert(around.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(w));
        size_t run = 0, longest = 0;
        for (float v : around) {
            // Anything below a thousandth of full scale, -60 dBFS, counts as silence, and one
            // louder sample starts the count again. At 44100 Hz the 2 ms limit would be 88
            // samples.
            run = std::fabs(v) < 1e-3f ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LE(static_cast<double>(longest) / static_cast<double>(d.rate), 0.002) << "silence at the seam";
    }
    // Fixes the number of looped clips, so a renamed file that IsLoop no longer recognises fails
    // here instead of being skipped.
    EXPECT_EQ(loops, 6);
}

// The mixer decodes the clips itself (on SDL's dummy driver, which plays into nothing).
TEST(SoundAssets, TheMixerLoadsTheMenuMusicAndTheMatchClips) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because the pointer from getenv may no longer hold the old text once
    // setenv has changed the variable. Later the pointer serves only to tell whether the variable
    // was set.
    const std::string savedValue = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string savedRoot = eng::Assets::Root();
    eng::Assets::SetRoot(LUDO_ASSETS_DIR);
    eng::Audio::Init(true);
    if (saved) setenv("SDL_AUDIODRIVER", savedValue.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    // The skip returns from the test at once, so the mixer is shut down and the asset root put
    // back before it.
    if (eng::Audio::IsNull()) {
        eng::Audio::Shutdown();
        eng::Assets::SetRoot(savedRoot);
        GTEST_SKIP() << "SDL_mixer could not open the dummy driver";
    }
    eng::AudioClipPtr music = eng::Audio::Clip("Sounds/bgm_main_menu");
    ASSERT_TRUE(music);
    EXPECT_GE(music->length, 15.f);
    EXPECT_LE(music->length, 20.f);
    for (const char* name : {"Sounds/Match/diceRoll", "Sounds/Match/tokenMove", "Sounds/sfx_common_btn_in"}) {
        eng::AudioClipPtr c = eng::Audio::Clip(name);
        ASSERT_TRUE(c) << name;
        EXPECT_GT(c->length, 0.05f) << name;
    }
    eng::Audio::Shutdown();
    eng::Assets::SetRoot(savedRoot);
}

TEST(SoundAssets, TheBuiltAssetsStayWithinOneAndAHalfMegabytes) {
    uintmax_t total = 0;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(LUDO_ASSETS_DIR, ec))
        if (e.is_regular_file()) total += e.file_size();
    // The limit is in decimal units, 1,500,000 bytes, summed over all regular files below the
    // asset folder.
    EXPECT_LE(total, 1500u * 1000u) << total << " bytes";
    EXPECT_FALSE(fs::exists(kSounds / "Click.wav")) << "no uncompressed clips are shipped";
}

}  // namespace
