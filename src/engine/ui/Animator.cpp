/*
 * Advances one current clip by index and hands its normalized position to the clip's function.
 * Play selects a clip and shows its start at once; Update then moves time, wraps looping clips,
 * and ends the others with a final pose followed by onClipEnd. Clip functions and listeners may
 * call back in, so state is set before each such call and checked or left alone afterwards.
 */
#include "engine/ui/Animator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace eng {

void Animator::AddClip(Clip clip) {
    if (clip.length < 0) clip.length = 0;
    // Replacing in place keeps every index valid, current included; a playing clip carries on at
    // its present time with the new data.
    if (const int i = Find(clip.name); i >= 0) clips[i] = std::move(clip);
    else clips.push_back(std::move(clip));
}

int Animator::Find(const std::string& name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Animator::Play(const std::string& name) {
    const int i = Find(name);
    if (i < 0) {
        LOG_ERROR("Animator on '" << (GetNode() ? GetNode()->Path() : std::string("?")) << "': no clip named '" << name
                                  << "'");
        return false;
    }
    current = i;
    time = 0;
    playing = true;
    // Comes last because the clip function may itself call Play or Stop, and that choice must
    // stand.
    Apply(0);
    return true;
}

void Animator::Stop() { playing = false; }

bool Animator::IsPlaying(const std::string& name) const {
    return playing && current >= 0 && clips[current].name == name;
}

const std::string& Animator::CurrentClip() const {
    static const std::string none;
    return current >= 0 ? clips[current].name : none;
}

float Animator::NormalizedTime() const {
    if (current < 0) return 0;
    const float len = clips[current].length;
    if (len <= 0) return 1;
    return std::min(1.f, time / len);
}

void Animator::Apply(float normalized) {
    if (current < 0 || !GetNode()) return;
    // Copy: the function may add clips or play another one.
    const ClipFn fn = clips[current].apply;
    if (fn) fn(*GetNode(), normalized);
}

void Animator::Start() {
    // A clip already started by other code before Start takes precedence.
    if (!playOnStart.empty() && !playing) Play(playOnStart);
}

void Animator::Update() {
    if (!playing || current < 0) return;
    const float dt = (useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime) * speed;
    // Not to be used after Apply: the clip function may add clips and move the vector's storage.
    // Hence the copy of the length and the lookup by index below.
    const Clip& clip = clips[current];
    const float len = clip.length;
    time += dt;
    // A looping clip of zero length falls through and ends like any other, which avoids dividing
    // by zero.
    if (clip.loop && len > 0) {
        if (time >= len) time = std::fmod(time, len);
        // Negative speed: with length 2, a time of -0.5 becomes 1.5.
        if (time < 0) time += len;
        Apply(time / len);
        return;
    }
    if (time < len && time >= 0) {
        Apply(time / len);
        return;
    }
    // Finished (or run backwards past its start): the end state, then the event.
    const bool forward = time >= len;
    time = forward ? len : 0;
    const int ended = current;
    Apply(forward ? 1.f : 0.f);
    if (current != ended || !playing || time != (forward ? len : 0.f)) return;  // the clip function played another
    // Cleared before the event so that a Play from a listener is not undone.
    playing = false;
    const std::string name = clips[ended].name;
    onClipEnd.Invoke(name);  // may play another clip or destroy us: nothing after
}

}  // namespace eng
