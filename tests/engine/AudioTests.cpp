// Audio on the null backend: clips by name, what channels record, how long sounds count as
// playing, missing and unreadable clips, and the component's lifecycle; a device opened later.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/TestDriver.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioChannel.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Assets.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

void Put32(std::ofstream& o, uint32_t v) { for (int i = 0; i < 4; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xff)); }
void Put16(std::ofstream& o, uint16_t v) { o.put(static_cast<char>(v & 0xff)); o.put(static_cast<char>(v >> 8)); }

// A silent 16-bit mono 22050 Hz WAV of the given length, with an extra chunk before "fmt " unless
// plain (SDL_mixer's music reader does not skip an odd-sized chunk).
void WriteWav(const fs::path& path, double seconds, bool plain = false) {
    fs::create_directories(path.parent_path());
    const uint32_t samples = static_cast<uint32_t>(seconds * 22050);
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    Put32(o, (plain ? 4 : 4 + 14) + 24 + 8 + samples * 2);
    o.write("WAVE", 4);
    if (!plain) {
        o.write("LIST", 4);
        Put32(o, 5);
        o.write("hello", 5);
        o.put(0);  // pad byte of an odd-sized chunk
    }
    o.write("fmt ", 4);
    Put32(o, 16);
    Put16(o, 1);
    Put16(o, 1);
    Put32(o, 22050);
    Put32(o, 22050 * 2);
    Put16(o, 2);
    Put16(o, 16);
    o.write("data", 4);
    Put32(o, samples * 2);
    for (uint32_t i = 0; i < samples; ++i) Put16(o, 0);
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "ludo-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        savedRoot = Assets::Root();
        Assets::SetRoot(root);
        WriteWav(fs::path(root) / "Sounds" / "Click.wav", 0.5);
        WriteWav(fs::path(root) / "Sounds" / "Music.wav", 2.0);
        Time::Reset();
        Audio::Init(false);
        Log::StartCapture();
    }
    void TearDown() override {
        Audio::Shutdown();
        Time::Reset();
        Log::StopCapture();
        Log::ClearCapture();
        Assets::SetRoot(savedRoot);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Starts the mixer backend on SDL's dummy driver, which mixes into nothing, so it runs without
    // touching a device; the null backend stays when the mixer cannot start.
    static void InitOnDummyDriver() {
        const char* saved = std::getenv("SDL_AUDIODRIVER");
        const std::string savedValue = saved ? saved : "";
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Audio::Init(true);
        if (saved) setenv("SDL_AUDIODRIVER", savedValue.c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }
    static void Advance(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) Time::BeginFrame(0.05f);
    }
    std::string root;
    std::string savedRoot;
};

int ErrorsMentioning(const std::string& fragment) {
    int n = 0;
    for (const auto& e : Log::Captured())
        if (e.level >= Log::Level::Warning && e.text.find(fragment) != std::string::npos) ++n;
    return n;
}

TEST_F(AudioTest, NullBackendRecordsPlaysStopsAndVolume) {
    EXPECT_TRUE(Audio::IsNull());
    AudioChannel fx("Effects");
    AudioClipPtr click = Audio::Clip("Sounds/Click");
    ASSERT_TRUE(click);
    EXPECT_EQ(Audio::Clip("Sounds/Click"), click);  // cached
    EXPECT_NEAR(click->length, 0.5f, 1e-3f);

    fx.SetVolume(0.8f);
    fx.PlayOneShot(click, 0.5f);
    fx.Play(Audio::Clip("Sounds/Music"), true);
    fx.Pause();
    fx.Resume();
    fx.SetVolume(2.0f);  // clamped
    fx.Stop();
    Audio::Music().Play(Audio::Clip("Sounds/Music"), true);

    using K = AudioEvent::Kind;
    const struct { K kind; const char* channel; const char* clip; float volume; bool loop; } expected[] = {
        {K::Volume, "Effects", "", 0.8f, false},
        {K::PlayOneShot, "Effects", "Sounds/Click", 0.4f, false},
        {K::Play, "Effects", "Sounds/Music", 0.8f, true},
        {K::Pause, "Effects", "", 0.8f, true},
        {K::Resume, "Effects", "", 0.8f, true},
        {K::Volume, "Effects", "", 1.0f, true},
        {K::Stop, "Effects", "", 1.0f, true},
        {K::Play, "Music", "Sounds/Music", 1.0f, true},
    };
    const auto& ev = Audio::Events();
    ASSERT_EQ(ev.size(), std::size(expected));
    for (size_t i = 0; i < ev.size(); ++i) {
        EXPECT_EQ(ev[i].kind, expected[i].kind) << i;
        EXPECT_EQ(ev[i].channel, expected[i].channel) << i;
        EXPECT_EQ(ev[i].clip, expected[i].clip) << i;
        EXPECT_FLOAT_EQ(ev[i].volume, expected[i].volume) << i;
        EXPECT_EQ(ev[i].loop, expected[i].loop) << i;
    }
    EXPECT_EQ(Audio::LastPlayed(), "Sounds/Music");
    EXPECT_EQ(Audio::PlayCount("Sounds/Music"), 2);
    EXPECT_EQ(Audio::PlayCount("Sounds/Click"), 1);
    EXPECT_TRUE(Audio::Music().IsPlaying());
    Audio::ClearEvents();
    EXPECT_TRUE(Audio::LastPlayed().empty());
}

TEST_F(AudioTest, SoundsPlayForTheirLengthOnTheNullBackend) {
    AudioChannel a("A");
    AudioClipPtr click = Audio::Clip("Sounds/Click");  // 0.5 s
    a.PlayOneShot(click);
    Advance(0.3);
    a.PlayOneShot(click);  // overlaps the first
    EXPECT_TRUE(a.IsPlaying());
    Advance(0.3);          // first one over, second still going
    EXPECT_TRUE(a.IsPlaying());
    Advance(0.3);
    EXPECT_FALSE(a.IsPlaying());

    a.Play(click, false);
    Advance(0.2);
    a.Pause();
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_TRUE(a.IsPaused());
    Advance(5);            // paused time does not count
    a.Resume();
    EXPECT_TRUE(a.IsPlaying());
    Advance(0.4);
    EXPECT_FALSE(a.IsPlaying());

    a.Play(click, true);   // a loop never ends by itself
    Advance(3);
    EXPECT_TRUE(a.IsPlaying());
    a.PlayOneShot(click);
    a.Stop();              // stops the loop and the one-shot
    EXPECT_FALSE(a.IsPlaying());
    a.Play();              // the channel keeps its clip and loop flag
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_TRUE(a.Loop());
}

TEST_F(AudioTest, MissingClipLogsOnceAndPlaysNothing) {
    AudioChannel fx("Effects");
    EXPECT_FALSE(Audio::Clip("Sounds/Nope"));
    EXPECT_FALSE(Audio::Clip("Sounds/Nope"));
    fx.PlayOneShot(Audio::Clip("Sounds/Nope"));
    fx.Play(nullptr, false);
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_EQ(ErrorsMentioning("Sounds/Nope.wav"), 1);
    EXPECT_EQ(Audio::PlayCount("Sounds/Nope"), 0);
    EXPECT_FALSE(Audio::FindClip("Sounds/Quiet"));  // the quiet lookup logs nothing
    EXPECT_EQ(ErrorsMentioning("Quiet"), 0);
    EXPECT_FALSE(Audio::Clip("../Sounds/Click"));    // outside the assets folder
}

TEST_F(AudioTest, UnreadableClipLogsTheFileOnce) {
    using namespace std::literals;
    const struct { const char* name; std::string_view bytes; const char* fault; } cases[] = {
        {"Sounds/Text", "just some text"sv, "neither a WAV nor an Ogg"},
        {"Sounds/Short", "RIFF\x10\0\0\0WAVEfmt "sv, "no usable fmt and data"},
        {"Sounds/NoVorbis", "OggS\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"sv, "no Vorbis identification"},
    };
    for (const auto& c : cases) {
        const fs::path p = fs::path(root) / (std::string(c.name) + ".wav");
        std::ofstream(p, std::ios::binary).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        EXPECT_FALSE(Audio::Clip(c.name)) << c.name;
        EXPECT_FALSE(Audio::Clip(c.name)) << c.name;
        EXPECT_EQ(ErrorsMentioning(p.string()), 1) << c.name;
        EXPECT_EQ(ErrorsMentioning(c.fault), 1) << c.name;
    }
}

TEST_F(AudioTest, OggLengthComesFromItsHeaders) {
    std::string ogg = std::string("OggS") + std::string(24, '\0');
    ogg += std::string("\x01vorbis", 7) + std::string(4, '\0') + '\x01';
    ogg += std::string("\x44\xac\0\0", 4);  // 44100 Hz
    ogg += std::string(40, '\0');
    ogg += std::string("OggS\0\x04", 6) + std::string("\x88\x58\x01\0\0\0\0\0", 8) + std::string(13, '\0');  // 88200 samples
    const fs::path p = fs::path(root) / "Sounds" / "Theme.ogg";
    std::ofstream(p, std::ios::binary) << ogg;
    float seconds = 0;
    std::string error;
    ASSERT_TRUE(ReadSoundFileLength(p.string(), &seconds, &error)) << error;
    EXPECT_FLOAT_EQ(seconds, 2.0f);
    AudioClipPtr theme = Audio::Clip("Sounds/Theme");  // .ogg found when there is no .wav
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->path, p.string());
}

TEST_F(AudioTest, ClipHeldAcrossShutdownPlaysOnTheNextBackend) {
    AudioClipPtr click = Audio::Clip("Sounds/Click");
    Audio::Shutdown();
    Audio::Init(false);
    AudioChannel a("A");
    a.PlayOneShot(click);
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_FALSE(Audio::Music().IsPlaying());
    EXPECT_TRUE(Audio::Music().Loop());
}

// A device opened after the first frame: what was asked before is recorded and kept playing on
// the null backend; when the device opens, clips still playing (music, loops, a paused channel's
// clip, paused) move to it and one-shots made before are dropped.
TEST_F(AudioTest, DeviceOpenedLaterTakesOverWhatStillPlays) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string savedValue = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::InitDeferred(true);
    EXPECT_TRUE(Audio::DevicePending());
    EXPECT_TRUE(Audio::IsNull());

    AudioClipPtr music = Audio::Clip("Sounds/Music");
    AudioClipPtr click = Audio::Clip("Sounds/Click");
    ASSERT_TRUE(music);
    ASSERT_TRUE(click);
    Audio::Music().Play(music, true);
    AudioChannel effects("Effects");
    effects.PlayOneShot(click);
    AudioChannel held("Held");
    held.Play(music, true);
    held.Pause();
    AudioChannel finished("Finished");
    finished.Play(click, false);
    Advance(1.0);  // the click is over
    EXPECT_FALSE(finished.IsPlaying());
    EXPECT_EQ(Audio::PlayCount("Sounds/Music"), 2);  // recorded while the device was pending

    EXPECT_TRUE(Audio::OpenPendingDevice());
    if (saved) setenv("SDL_AUDIODRIVER", savedValue.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(Audio::DevicePending());
    EXPECT_FALSE(Audio::OpenPendingDevice());  // once
    if (Audio::IsNull()) GTEST_SKIP() << "SDL_mixer could not open the dummy driver";

    EXPECT_TRUE(Audio::Music().IsPlaying());
    EXPECT_FALSE(effects.IsPlaying());  // its one-shot was dropped
    EXPECT_TRUE(held.IsPaused());
    EXPECT_FALSE(held.IsPlaying());
    held.Resume();
    EXPECT_TRUE(held.IsPlaying());
    EXPECT_FALSE(finished.IsPlaying());  // an ended clip does not start again
    EXPECT_EQ(Audio::PlayCount("Sounds/Music"), 2);  // moving is not a new request
    effects.PlayOneShot(click);  // loads the clip again for the device
    EXPECT_TRUE(effects.IsPlaying());
}

TEST_F(AudioTest, APendingDeviceIsForgottenByInitAndShutdown) {
    Audio::InitDeferred(true);
    Audio::Init(false);
    EXPECT_FALSE(Audio::DevicePending());
    EXPECT_FALSE(Audio::OpenPendingDevice());
    Audio::InitDeferred(true);
    Audio::Shutdown();
    EXPECT_FALSE(Audio::DevicePending());
    Audio::InitDeferred(false);  // sound off: nothing to open later
    EXPECT_FALSE(Audio::DevicePending());
    EXPECT_TRUE(Audio::IsNull());
}

// SDL's dummy driver mixes into nothing, so the mixer backend runs without touching a device.
TEST_F(AudioTest, MixerBackendPlaysOnTheDummyDriver) {
    InitOnDummyDriver();
    if (Audio::IsNull()) GTEST_SKIP() << "SDL_mixer could not open the dummy driver";

    AudioClipPtr music = Audio::Clip("Sounds/Music");
    ASSERT_TRUE(music);
    EXPECT_NEAR(music->length, 2.0f, 0.01f);  // converted to the device's format; same duration
    AudioChannel a("A");
    a.Play(music, true);
    for (int i = 0; i < 40; ++i) a.PlayOneShot(Audio::Clip("Sounds/Click"), 0.5f);  // more than the first 32 channels
    EXPECT_TRUE(a.IsPlaying());
    a.SetVolume(0.3f);
    a.Pause();
    EXPECT_FALSE(a.IsPlaying());
    a.Resume();
    EXPECT_TRUE(a.IsPlaying());
    a.Stop();
    EXPECT_FALSE(a.IsPlaying());
    a.Play();
    Audio::Shutdown();  // frees the samples; the clip held here plays again on a later backend
    Audio::Init(false);
    a.PlayOneShot(music);
    EXPECT_TRUE(a.IsPlaying());
}

// Long sounds (the music) play from their file through the mixer's one music stream.
TEST_F(AudioTest, LongSoundsStreamOneAtATime) {
    InitOnDummyDriver();
    if (Audio::IsNull()) GTEST_SKIP() << "SDL_mixer could not open the dummy driver";

    WriteWav(fs::path(root) / "Sounds" / "Menu.wav", 10.0, true);
    WriteWav(fs::path(root) / "Sounds" / "Combat.wav", 9.0, true);
    WriteWav(fs::path(root) / "Sounds" / "Odd.wav", 9.0);  // the stream cannot read it: decoded whole
    AudioClipPtr menu = Audio::Clip("Sounds/Menu");
    AudioClipPtr combat = Audio::Clip("Sounds/Combat");
    ASSERT_TRUE(menu && combat);
    EXPECT_TRUE(menu->streamed);
    EXPECT_NEAR(menu->length, 10.0f, 0.01f);
    EXPECT_FALSE(Audio::Clip("Sounds/Music")->streamed);  // 2 s: decoded once, as the effects
    AudioClipPtr odd = Audio::Clip("Sounds/Odd");
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->streamed);
    EXPECT_NEAR(odd->length, 9.0f, 0.01f);

    AudioChannel music("Music");
    music.Play(menu, true);
    EXPECT_TRUE(music.IsPlaying());
    music.SetVolume(0.2f);
    music.Pause();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_TRUE(music.IsPaused());
    music.Resume();
    EXPECT_TRUE(music.IsPlaying());

    AudioChannel effects("Effects");
    effects.PlayOneShot(Audio::Clip("Sounds/Click"));
    EXPECT_TRUE(effects.IsPlaying());
    EXPECT_TRUE(music.IsPlaying());  // effects play beside the stream

    AudioChannel other("Other");
    other.Play(combat, true);
    EXPECT_TRUE(other.IsPlaying());
    EXPECT_FALSE(music.IsPlaying());  // one stream: the later music ends the earlier
    other.Stop();
    EXPECT_FALSE(other.IsPlaying());
    music.Play(menu, true);
    EXPECT_TRUE(music.IsPlaying());

    Audio::Shutdown();  // the stream closes; the clip held here plays again on a later backend
    Audio::Init(false);
    music.Play(menu, true);
    EXPECT_TRUE(music.IsPlaying());
}

TEST(AudioSourceTest, StopsWhenDisabledOrDestroyed) {
    TestDriver driver;
    std::string tmpl = (fs::temp_directory_path() / "ludo-audio-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string savedRoot = Assets::Root();
    Assets::SetRoot(tmpl);
    WriteWav(fs::path(tmpl) / "Sounds" / "Music.wav", 2.0);

    Node* n = World::SceneRoot()->CreateChild("SoundManager");
    auto* src = n->AddComponent<AudioSource>();
    EXPECT_EQ(src->Channel().Name(), "SoundManager");
    src->Play(Audio::Clip("Sounds/Music"), true);
    driver.Step(0.5);
    EXPECT_TRUE(src->IsPlaying());
    n->SetActive(false);
    EXPECT_FALSE(src->IsPlaying());

    src->playOnEnable = true;
    n->SetActive(true);
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_EQ(Audio::PlayCount("Sounds/Music"), 2);
    Destroy(n);
    driver.Frame();
    EXPECT_EQ(Audio::Events().back().kind, AudioEvent::Kind::Stop);

    Assets::SetRoot(savedRoot);
    std::error_code ec;
    fs::remove_all(tmpl, ec);
}

}  // namespace

// Without a device the game says so once, in its own words; what the sound libraries print while
// looking for one does not reach the terminal.
TEST_F(AudioTest, NoDeviceIsOneLineAndSilence) {
    struct Case { const char* driver; };
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string savedValue = saved ? saved : "";
    const fs::path errFile = fs::path(root) / "stderr.txt";
    std::fflush(stderr);
    const int savedErr = dup(STDERR_FILENO);
    FILE* err = std::fopen(errFile.string().c_str(), "w");
    ASSERT_NE(err, nullptr);
    dup2(fileno(err), STDERR_FILENO);
    // ALSA without a sound card prints a screenful while it looks; a driver SDL does not know
    // fails at once. On a machine with a card ALSA opens it, and that case says nothing.
    for (const Case c : {Case{"alsa"}, Case{"no-such-driver"}, Case{"no-such-driver"}}) {
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        Audio::Init(true);
        if (!Audio::IsNull()) continue;
        EXPECT_TRUE(Audio::DeviceMissing()) << c.driver;
    }
    std::fflush(stderr);
    dup2(savedErr, STDERR_FILENO);
    close(savedErr);
    std::fclose(err);
    if (saved) setenv("SDL_AUDIODRIVER", savedValue.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");

    int lines = 0;
    for (const auto& e : Log::Captured()) lines += e.level >= Log::Level::Warning && e.text == "Playing without sound: no audio device";
    EXPECT_EQ(lines, 1);
    std::ifstream in(errFile);
    std::vector<std::string> printed;
    for (std::string line; std::getline(in, line);) printed.push_back(line);
    ASSERT_EQ(printed.size(), 1u) << (printed.empty() ? std::string() : printed.back());
    EXPECT_NE(printed[0].find("Playing without sound: no audio device"), std::string::npos);

    AudioChannel fx("Effects");  // the game goes on: channels keep time on the null backend
    fx.PlayOneShot(Audio::Clip("Sounds/Click"));
    EXPECT_TRUE(fx.IsPlaying());
    Audio::Init(false);  // sound turned off is not a missing device
    EXPECT_FALSE(Audio::DeviceMissing());
}

TEST_F(AudioTest, PlayCountsOutlastTheTrimmedRecord) {
    AudioChannel fx("Effects");
    AudioClipPtr click = Audio::Clip("Sounds/Click");
    for (int i = 0; i < 1500; ++i) {
        fx.PlayOneShot(click);
        fx.Stop();
    }
    EXPECT_LT(Audio::Events().size(), 1001u);
    EXPECT_EQ(Audio::PlayCount("Sounds/Click"), 1500);
    Audio::ClearEvents();
    EXPECT_EQ(Audio::PlayCount("Sounds/Click"), 0);
}
