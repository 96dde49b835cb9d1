#pragma once
// A channel plays one clip at a time (Play, optionally looping) plus any number of overlapping
// one-shots. Volume applies to everything it plays. Destroying a channel stops its sounds.
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace eng {

class AudioChannel {
public:
    explicit AudioChannel(std::string name = "Audio");
    ~AudioChannel();
    AudioChannel(const AudioChannel&) = delete;
    AudioChannel& operator=(const AudioChannel&) = delete;

    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }

    // Plays clip once on top of whatever the channel plays; volumeScale multiplies the channel volume.
    // A null clip plays nothing.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);
    // Makes clip the channel's clip and plays it from the start (replacing the previous one).
    void Play(const AudioClipPtr& clip, bool loop);
    // Plays the channel's clip from the start with the channel's loop flag.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // Pause holds everything the channel plays; Resume continues from there.
    void Pause();
    void Resume();

    // True while the clip or any one-shot sounds (not while paused).
    bool IsPlaying() const;
    bool IsPaused() const { return paused; }

    void SetVolume(float volume);  // 0..1, clamped
    float Volume() const { return volume; }
    void SetLoop(bool on) { loop = on; }
    bool Loop() const { return loop; }
    void SetClip(AudioClipPtr c) { clip = std::move(c); }
    const AudioClipPtr& Clip() const { return clip; }

private:
    friend class Audio;
    // The backend was replaced: voices of the old one are gone. A clip that was playing starts
    // again on the new one (paused if the channel is), without recording a request.
    void MoveToBackend(bool clipWasPlaying);
    struct OneShot { AudioVoice voice; float scale; };
    void Prune();
    std::string name;
    AudioClipPtr clip;
    bool loop = false;
    float volume = 1;
    bool paused = false;
    AudioVoice main;
    std::vector<OneShot> oneShots;
};

}  // namespace eng
