#include "engine/audio/AudioSource.h"

#include "engine/core/Node.h"

namespace eng {

void AudioSource::Awake() {
    // Keep a name given before Awake (in a template); otherwise the node's name tells channels apart.
    if (channel.Name() == "Audio" && GetNode()) channel.SetName(GetNode()->name);
}

void AudioSource::OnEnable() {
    if (playOnEnable && channel.Clip()) channel.Play();
}

void AudioSource::OnDisable() { channel.Stop(); }
void AudioSource::OnDestroy() { channel.Stop(); }

}  // namespace eng
