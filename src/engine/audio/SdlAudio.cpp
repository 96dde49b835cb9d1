// The SDL_mixer backend. Every sound gets a mixer channel of its own, chosen here (never by the
// mixer), so a channel number plus the serial of its latest use names one sound for as long as it
// plays.
//
// Sounds of kStreamSeconds or longer (the music) are not decoded into memory: they play from their
// file through the mixer's one music stream, so the first play of a loop costs no decoding on the
// main thread (some 40 ms and 3 MB for a 17 s loop). One streamed sound plays at a time; starting
// another ends the one before, as a music player does.
#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

// Standard error goes to /dev/null while it lives (our own lines included, so it only wraps calls
// into the sound libraries). What was written before is flushed first.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved < 0) return;
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved = -1;
};

constexpr int kInitialChannels = 32;
constexpr float kStreamSeconds = 8.f;
constexpr int kMusicVoice = 1 << 20;  // the voice index of the music stream (never a channel)
constexpr int kMaxChannels = 128;

class SdlAudio final : public AudioBackend {
public:
    SdlAudio() {
        slots.resize(kInitialChannels);
        Mix_AllocateChannels(kInitialChannels);
        int channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        bytesPerFrame = std::max(1, channels) * std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8));
    }
    ~SdlAudio() override {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool IsNull() const override { return false; }

    bool Load(AudioClip& clip, std::string* error) override {
        float seconds = 0;
        std::string headerError;
        if (ReadSoundFileLength(clip.path, &seconds, &headerError) && seconds >= kStreamSeconds) {
            if (Mix_Music* music = Mix_LoadMUS(clip.path.c_str())) {
                clip.backendData = music;
                clip.streamed = true;
                clip.length = seconds;
                return true;
            }
            LOG_DEBUG("Audio: " << clip.path << " cannot be streamed (" << Mix_GetError() << "); decoding it whole");
        }
        Mix_Chunk* chunk = Mix_LoadWAV(clip.path.c_str());
        if (!chunk) {
            *error = Mix_GetError();
            return false;
        }
        clip.backendData = chunk;
        clip.length = frequency > 0 ? static_cast<float>(static_cast<double>(chunk->alen) / bytesPerFrame / frequency) : 0.f;
        return true;
    }
    void Unload(AudioClip& clip) override {
        if (clip.streamed) {
            // Freeing the music that plays halts it first.
            if (playingMusic == clip.backendData) EndMusic();
            Mix_FreeMusic(static_cast<Mix_Music*>(clip.backendData));
        } else {
            Mix_FreeChunk(static_cast<Mix_Chunk*>(clip.backendData));
        }
        clip.backendData = nullptr;
        clip.streamed = false;
    }

    AudioVoice Start(const AudioClip& clip, bool loop, float volume) override {
        if (clip.streamed) return StartMusic(clip, loop, volume);
        auto* chunk = static_cast<Mix_Chunk*>(clip.backendData);
        if (!chunk) return {};
        const int ch = FreeChannel();
        if (ch < 0) return {};
        Slot& s = slots[static_cast<size_t>(ch)];
        s.serial++;
        s.started = ++startCounter;
        Mix_Volume(ch, ToMix(volume));
        if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
            LOG_DEBUG("Audio: cannot play " << clip.path << ": " << Mix_GetError());
            return {};
        }
        return {ch, s.serial, epoch};
    }

    bool IsActive(const AudioVoice& v) const override {
        if (v.index == kMusicVoice) return OwnsMusic(v) && (musicPaused || Mix_PlayingMusic() != 0);
        return Owns(v) && Mix_Playing(v.index) != 0;
    }
    void Stop(const AudioVoice& v) override {
        if (!IsActive(v)) return;
        if (v.index == kMusicVoice) EndMusic();
        else Mix_HaltChannel(v.index);
    }
    void SetVolume(const AudioVoice& v, float volume) override {
        if (!IsActive(v)) return;
        if (v.index == kMusicVoice) Mix_VolumeMusic(ToMix(volume));
        else Mix_Volume(v.index, ToMix(volume));
    }
    void Pause(const AudioVoice& v) override {
        if (!IsActive(v)) return;
        if (v.index == kMusicVoice) {
            Mix_PauseMusic();
            musicPaused = true;
        } else {
            Mix_Pause(v.index);
        }
    }
    void Resume(const AudioVoice& v) override {
        if (!IsActive(v)) return;
        if (v.index == kMusicVoice) {
            Mix_ResumeMusic();
            musicPaused = false;
        } else {
            Mix_Resume(v.index);
        }
    }
    void StopAll() override {
        Mix_HaltChannel(-1);
        EndMusic();
    }

private:
    struct Slot {
        uint32_t serial = 0;
        uint64_t started = 0;  // order of starts, to pick the oldest sound when all channels are busy
    };

    static int ToMix(float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f); }

    AudioVoice StartMusic(const AudioClip& clip, bool loop, float volume) {
        auto* music = static_cast<Mix_Music*>(clip.backendData);
        if (!music) return {};
        EndMusic();
        Mix_VolumeMusic(ToMix(volume));
        if (Mix_PlayMusic(music, loop ? -1 : 1) < 0) {
            LOG_DEBUG("Audio: cannot play " << clip.path << ": " << Mix_GetError());
            return {};
        }
        playingMusic = music;
        return {kMusicVoice, musicSerial, epoch};
    }
    // Halts the music stream; the voice that named it goes stale.
    void EndMusic() {
        Mix_HaltMusic();
        musicPaused = false;
        playingMusic = nullptr;
        ++musicSerial;
    }
    bool OwnsMusic(const AudioVoice& v) const { return v.epoch == epoch && v.serial == musicSerial && playingMusic; }

    bool Owns(const AudioVoice& v) const {
        return v.epoch == epoch && v.index >= 0 && static_cast<size_t>(v.index) < slots.size() &&
               slots[static_cast<size_t>(v.index)].serial == v.serial;
    }

    int FreeChannel() {
        const int n = static_cast<int>(slots.size());
        for (int ch = 0; ch < n; ++ch)
            if (!Mix_Playing(ch)) return ch;
        if (n < kMaxChannels) {
            const int grown = std::min(kMaxChannels, n * 2);
            Mix_AllocateChannels(grown);
            slots.resize(static_cast<size_t>(grown));
            return n;
        }
        // Every channel busy: the oldest sound gives way.
        int oldest = 0;
        for (int ch = 1; ch < n; ++ch)
            if (slots[static_cast<size_t>(ch)].started < slots[static_cast<size_t>(oldest)].started) oldest = ch;
        Mix_HaltChannel(oldest);
        return oldest;
    }

    std::vector<Slot> slots;
    uint64_t startCounter = 0;
    void* playingMusic = nullptr;  // the Mix_Music of the stream, null when none plays
    uint32_t musicSerial = 1;
    bool musicPaused = false;
    int frequency = 0;
    int bytesPerFrame = 4;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateSdlAudioBackend() {
    std::string error;
    {
        // The sound system's own complaints while it looks for a device (the system libraries
        // print them straight to standard error) are not the player's business; Audio says it in
        // one line. The reason goes to the debug log.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("no sound system: ") + SDL_GetError();
        } else {
            Mix_Init(MIX_INIT_OGG);  // without it .ogg clips fail to load (and say so)
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                error = std::string("cannot open a sound device: ") + Mix_GetError();
                Mix_Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    if (!error.empty()) {
        LOG_DEBUG("Audio: " << error);
        return nullptr;
    }
    return std::make_unique<SdlAudio>();
}

}  // namespace eng
