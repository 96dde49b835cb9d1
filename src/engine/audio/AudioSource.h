#pragma once
// A channel as a component: it stops when its node is disabled or destroyed, and plays its clip
// when enabled if playOnEnable is set. Its channel is named after the node unless named otherwise.
#include "engine/audio/AudioChannel.h"
#include "engine/core/Component.h"

namespace eng {

class AudioSource : public Component {
    ENG_CLASS(AudioSource, Component)
public:
    AudioSource() = default;

    bool playOnEnable = false;

    AudioChannel& Channel() { return channel; }
    const AudioChannel& Channel() const { return channel; }

    void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1) { channel.PlayOneShot(c, volumeScale); }
    void Play(const AudioClipPtr& c, bool loop) { channel.Play(c, loop); }
    void Play() { channel.Play(); }
    void Stop() { channel.Stop(); }
    void Pause() { channel.Pause(); }
    void Resume() { channel.Resume(); }
    bool IsPlaying() const { return channel.IsPlaying(); }
    void SetVolume(float v) { channel.SetVolume(v); }
    float Volume() const { return channel.Volume(); }
    void SetLoop(bool on) { channel.SetLoop(on); }
    bool Loop() const { return channel.Loop(); }
    void SetClip(AudioClipPtr c) { channel.SetClip(std::move(c)); }
    const AudioClipPtr& Clip() const { return channel.Clip(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioChannel channel;
};

}  // namespace eng
