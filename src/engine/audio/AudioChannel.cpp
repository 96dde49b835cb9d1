/*
 * Turns play, pause and volume requests into backend voices: one in main for the channel's clip,
 * and one per overlapping one-shot. Plays are recorded before the clip is prepared or started, so
 * the log shows what was asked even when nothing can sound. Voices end without telling the
 * channel; it finds out by asking IsActive. Audio keeps a raw pointer to the channel from
 * constructor to destructor, to move it to a device opened later.
 */
#include "engine/audio/AudioChannel.h"

#include <algorithm>

#include "engine/audio/Audio.h"

namespace eng {

AudioChannel::AudioChannel(std::string n) : name(std::move(n)) { Audio::Enlist(this); }

AudioChannel::~AudioChannel() {
    Audio::Delist(this);
    // Quietly: a channel going away is not a request worth recording.
    if (!main.IsSet() && oneShots.empty()) return;
    AudioBackend& b = Audio::Backend();
    if (main.IsSet()) b.Stop(main);
    for (auto& s : oneShots) b.Stop(s.voice);
}

// The old handles are dropped without Stop, as OpenPendingDevice has already stopped everything on
// the old backend.
void AudioChannel::MoveToBackend(bool clipWasPlaying) {
    main = {};
    oneShots.clear();
    if (!clipWasPlaying || !clip || !Audio::Prepare(clip)) return;
    AudioBackend& b = Audio::Backend();
    main = b.Start(*clip, loop, volume);
    if (paused && main.IsSet()) b.Pause(main);
}

// Forgets voices that have ended; paused ones count as active and stay. Without this the list
// would grow with every one-shot.
void AudioChannel::Prune() {
    const AudioBackend& b = Audio::Backend();
    oneShots.erase(std::remove_if(oneShots.begin(), oneShots.end(), [&](const OneShot& s) { return !b.IsActive(s.voice); }),
                   oneShots.end());
    if (main.IsSet() && !b.IsActive(main)) main = {};
}

void AudioChannel::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
    if (!c) return;
    volumeScale = volumeScale >= 0 ? std::min(volumeScale, 1.f) : 0.f;  // NaN reads as silent
    Audio::Record({AudioEvent::Kind::PlayOneShot, name, c->name, volume * volumeScale, false});
    Prune();
    if (paused) Resume();  // a new sound on a paused channel wakes it
    if (!Audio::Prepare(c)) return;
    AudioVoice v = Audio::Backend().Start(*c, false, volume * volumeScale);
    // The scale is kept for SetVolume: a 0.5 one-shot on a channel at 0.8 starts at 0.4 and drops
    // to 0.2 when the channel goes to 0.4.
    if (v.IsSet()) oneShots.push_back({v, volumeScale});
}

void AudioChannel::Play(const AudioClipPtr& c, bool loopIt) {
    clip = c;
    loop = loopIt;
    Play();
}

void AudioChannel::Play() {
    AudioBackend& b = Audio::Backend();
    // The old voice ends even when clip is null, so playing a null clip silences the main voice
    // without recording anything.
    if (main.IsSet()) b.Stop(main);
    main = {};
    paused = false;
    if (!clip) return;
    Audio::Record({AudioEvent::Kind::Play, name, clip->name, volume, loop});
    if (!Audio::Prepare(clip)) return;
    main = b.Start(*clip, loop, volume);
}

void AudioChannel::Stop() {
    Audio::Record({AudioEvent::Kind::Stop, name, "", volume, loop});
    AudioBackend& b = Audio::Backend();
    if (main.IsSet()) b.Stop(main);
    for (auto& s : oneShots) b.Stop(s.voice);
    main = {};
    oneShots.clear();
    paused = false;
}

void AudioChannel::Pause() {
    if (paused) return;
    Audio::Record({AudioEvent::Kind::Pause, name, "", volume, loop});
    paused = true;
    AudioBackend& b = Audio::Backend();
    if (main.IsSet()) b.Pause(main);
    for (auto& s : oneShots) b.Pause(s.voice);
}

void AudioChannel::Resume() {
    if (!paused) return;
    Audio::Record({AudioEvent::Kind::Resume, name, "", volume, loop});
    paused = false;
    AudioBackend& b = Audio::Backend();
    if (main.IsSet()) b.Resume(main);
    for (auto& s : oneShots) b.Resume(s.voice);
}

bool AudioChannel::IsPlaying() const {
    if (paused) return false;
    const AudioBackend& b = Audio::Backend();
    if (main.IsSet() && b.IsActive(main)) return true;
    for (const auto& s : oneShots)
        if (b.IsActive(s.voice)) return true;
    return false;
}

void AudioChannel::SetVolume(float v) {
    v = v >= 0 ? std::min(v, 1.f) : 0.f;  // NaN reads as silent
    // Compared after clamping: asking for 3 on a channel at 1 records nothing.
    if (v == volume) return;
    volume = v;
    Audio::Record({AudioEvent::Kind::Volume, name, "", volume, loop});
    AudioBackend& b = Audio::Backend();
    if (main.IsSet()) b.SetVolume(main, volume);
    for (auto& s : oneShots) b.SetVolume(s.voice, volume * s.scale);
}

}  // namespace eng
