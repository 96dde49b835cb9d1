#pragma once
// Plays named clips on its node. A clip has a length in seconds, a loop flag and an optional
// function called every frame with the clip's normalized time (0..1) for what the clip does.
// Play(name) restarts the clip; a clip that ends (not looping) fires onClipEnd with its name.
// Runs on scaled time unless useUnscaledTime is set.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace eng {

class Node;

class Animator : public Behaviour {
    ENG_CLASS(Animator, Behaviour)
public:
    using ClipFn = std::function<void(Node&, float normalizedTime)>;
    struct Clip {
        std::string name;
        float length = 1;    // seconds
        bool loop = false;
        ClipFn apply;        // may be empty: a clip that only takes time
    };

    float speed = 1;             // multiplies time
    bool useUnscaledTime = false;
    std::string playOnStart;     // clip played at Start when set
    Event<const std::string&> onClipEnd;

    // Adds a clip, or replaces the one with the same name.
    void AddClip(Clip clip);
    void AddClip(const std::string& name, float length, ClipFn apply = {}, bool loop = false) {
        AddClip(Clip{name, length, loop, std::move(apply)});
    }
    bool HasClip(const std::string& name) const { return Find(name) >= 0; }
    // Restarts the clip from its beginning; an unknown name logs an error and changes nothing.
    bool Play(const std::string& name);
    void Stop();  // leaves the node as the clip last set it
    bool IsPlaying() const { return playing; }
    bool IsPlaying(const std::string& name) const;
    // The clip playing or last played (empty when none).
    const std::string& CurrentClip() const;
    float NormalizedTime() const;  // 0..1 within the current clip (and its current loop)

    void Start() override;
    void Update() override;

private:
    int Find(const std::string& name) const;
    void Apply(float normalized);

    std::vector<Clip> clips;
    int current = -1;
    float time = 0;  // seconds into the current clip
    bool playing = false;
};

}  // namespace eng
