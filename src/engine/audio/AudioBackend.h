#pragma once
// Engine internal: what the audio backends (SDL_mixer and null) offer to channels. A voice is one
// sound being played; its handle goes stale when the sound ends or the backend is replaced.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace eng {

struct AudioVoice {
    int index = -1;        // backend slot; -1 = none
    uint32_t serial = 0;   // which use of the slot
    uint64_t epoch = 0;    // which backend instance
    bool IsSet() const { return index >= 0; }
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool IsNull() const = 0;
    // Loads the clip's samples and fills in its length. False and *error on failure.
    virtual bool Load(AudioClip& clip, std::string* error) = 0;
    virtual void Unload(AudioClip& clip) = 0;
    // Starts the clip; a voice with index -1 when it cannot play.
    virtual AudioVoice Start(const AudioClip& clip, bool loop, float volume) = 0;
    // Playing or paused.
    virtual bool IsActive(const AudioVoice& v) const = 0;
    virtual void Stop(const AudioVoice& v) = 0;
    virtual void SetVolume(const AudioVoice& v, float volume) = 0;  // 0..1
    virtual void Pause(const AudioVoice& v) = 0;
    virtual void Resume(const AudioVoice& v) = 0;
    virtual void StopAll() = 0;

    uint64_t epoch = 0;  // set by Audio when it installs the backend
};

// Both return null when they cannot run (the SDL one logs why).
std::unique_ptr<AudioBackend> CreateSdlAudioBackend();
std::unique_ptr<AudioBackend> CreateNullAudioBackend();

// Reads the length of a WAV or Ogg Vorbis file from its headers (no decoding). False and *error
// when the file is not one we can read.
bool ReadSoundFileLength(const std::string& path, float* seconds, std::string* error);

}  // namespace eng
