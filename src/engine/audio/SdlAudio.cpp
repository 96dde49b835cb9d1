// The SDL_mixer backend. Every sound gets a mixer channel of its own, chosen here (never by the
// mixer), so a channel number plus the serial of its latest use names one sound for as long as it
// plays.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

constexpr int kInitialChannels = 32;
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
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool IsNull() const override { return false; }

    bool Load(AudioClip& clip, std::string* error) override {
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
        Mix_FreeChunk(static_cast<Mix_Chunk*>(clip.backendData));
        clip.backendData = nullptr;
    }

    AudioVoice Start(const AudioClip& clip, bool loop, float volume) override {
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

    bool IsActive(const AudioVoice& v) const override { return Owns(v) && Mix_Playing(v.index) != 0; }
    void Stop(const AudioVoice& v) override {
        if (IsActive(v)) Mix_HaltChannel(v.index);
    }
    void SetVolume(const AudioVoice& v, float volume) override {
        if (IsActive(v)) Mix_Volume(v.index, ToMix(volume));
    }
    void Pause(const AudioVoice& v) override {
        if (IsActive(v)) Mix_Pause(v.index);
    }
    void Resume(const AudioVoice& v) override {
        if (IsActive(v)) Mix_Resume(v.index);
    }
    void StopAll() override { Mix_HaltChannel(-1); }

private:
    struct Slot {
        uint32_t serial = 0;
        uint64_t started = 0;  // order of starts, to pick the oldest sound when all channels are busy
    };

    static int ToMix(float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f); }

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
    int frequency = 0;
    int bytesPerFrame = 4;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateSdlAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LOG_WARN("Audio: no sound system (" << SDL_GetError() << "); playing without sound");
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);  // without it .ogg clips fail to load (and say so); .wav still plays
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        LOG_WARN("Audio: cannot open a sound device (" << Mix_GetError() << "); playing without sound");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudio>();
}

}  // namespace eng
