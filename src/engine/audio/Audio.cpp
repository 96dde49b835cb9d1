/*
 * Keeps the sound state of the whole process behind static functions: the current backend, the
 * clip cache, the log of requests and the live channels. A name goes through Lookup to a shared
 * clip; a channel then has Prepare load it for the current backend before starting a voice there.
 * Each installed backend gets a new epoch number, and clips and voices carry the number of the
 * backend they came from, so leftovers of an earlier one are recognised.
 */
#include "engine/audio/Audio.h"

#include <map>
#include <memory>
#include <set>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioChannel.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/platform/Assets.h"

namespace eng {

namespace {

constexpr size_t kMaxEvents = 1000;

struct State {
    std::unique_ptr<AudioBackend> backend;
    // Starts at 1, since 0 is the default epoch of clips and voices and must match no installed
    // backend.
    uint64_t nextEpoch = 1;
    std::map<std::string, AudioClipPtr> clips;  // null entries remember missing clips
    std::vector<AudioClipPtr> loaded;           // clips holding samples of the current backend
    std::set<std::string> reported;             // names whose absence was logged
    std::vector<AudioEvent> events;
    std::map<std::string, int> playCounts;     // plays and one-shots per clip name
    std::set<AudioChannel*> channels;  // alive, for the switch to a device opened later
    bool devicePending = false;
    bool deviceMissing = false;
    bool deviceMissingLogged = false;  // once a run
};

State& S() {
    static State s;
    return s;
}

void Install(std::unique_ptr<AudioBackend> b) {
    auto& s = S();
    b->epoch = s.nextEpoch++;
    s.backend = std::move(b);
}

}  // namespace

ENG_ON_RESET(AudioDeviceMissing) { S().deviceMissingLogged = false; }

std::unique_ptr<AudioBackend> Audio::OpenDevice() {
    auto& s = S();
    std::unique_ptr<AudioBackend> b = CreateSdlAudioBackend();
    s.deviceMissing = !b;
    if (!b && !s.deviceMissingLogged) {
        s.deviceMissingLogged = true;
        LOG_WARN("Playing without sound: no audio device");
    }
    return b;
}

bool Audio::DeviceMissing() { return S().deviceMissing; }

// Creates the null backend on first need, so callers get a usable reference even before Init.
// Don't hold it across Init, Shutdown or OpenPendingDevice, which can replace the backend.
AudioBackend& Audio::Backend() {
    auto& s = S();
    if (!s.backend) Install(CreateNullAudioBackend());
    return *s.backend;
}

void Audio::Init(bool enabled) {
    auto& s = S();
    // The old backend goes before a device is opened: the SDL one closes the mixer in its
    // destructor, which would otherwise close the newly opened one.
    if (s.backend || s.devicePending) Shutdown();
    std::unique_ptr<AudioBackend> b;
    if (enabled) b = OpenDevice();  // null when there is no device
    if (!b) b = CreateNullAudioBackend();
    Install(std::move(b));
}

void Audio::InitDeferred(bool enabled) {
    Init(false);
    // Set after Init, because the Shutdown inside it clears the flag.
    S().devicePending = enabled;
}

bool Audio::DevicePending() { return S().devicePending; }

bool Audio::OpenPendingDevice() {
    auto& s = S();
    if (!s.devicePending) return false;
    s.devicePending = false;
    std::unique_ptr<AudioBackend> device = OpenDevice();  // null without one
    if (!device) return true;  // the null backend goes on as it is
    std::unique_ptr<AudioBackend> old = std::move(s.backend);
    std::vector<std::pair<AudioChannel*, bool>> playing;
    // Asked of the old backend before StopAll, which ends every voice. Paused clips count as
    // active, so they move too.
    for (AudioChannel* c : s.channels) playing.push_back({c, old && c->main.IsSet() && old->IsActive(c->main)});
    if (old) {
        old->StopAll();
        for (auto& clip : s.loaded) old->Unload(*clip);
    }
    s.loaded.clear();  // the clips load again for the device when they are next played
    // Installed before the channels move, because MoveToBackend loads and starts clips through
    // Backend().
    Install(std::move(device));
    for (auto& [c, wasPlaying] : playing) c->MoveToBackend(wasPlaying);
    return true;
}

void Audio::Enlist(AudioChannel* channel) { S().channels.insert(channel); }
void Audio::Delist(AudioChannel* channel) { S().channels.erase(channel); }

void Audio::Shutdown() {
    auto& s = S();
    s.devicePending = false;
    s.deviceMissing = false;
    if (s.backend) {
        // Done while the backend still exists; afterwards Stop would make Backend() create
        // another.
        Music().Stop();
        Music().SetClip(nullptr);
        s.backend->StopAll();
        for (auto& clip : s.loaded) s.backend->Unload(*clip);
        s.backend.reset();
    }
    s.loaded.clear();
    s.clips.clear();
    s.reported.clear();
    // May record a volume change, so the log is cleared after it.
    Music().SetVolume(1);
    Music().SetLoop(true);
    s.events.clear();
    s.playCounts.clear();
}

bool Audio::IsNull() { return Backend().IsNull(); }

AudioClipPtr Audio::Lookup(const std::string& name, bool logMissing) {
    auto& s = S();
    auto it = s.clips.find(name);
    if (it != s.clips.end()) return it->second;

    AudioClipPtr clip;
    const std::string path = Assets::Resolve(name, {".wav", ".ogg"});
    if (path.empty()) {
        if (logMissing && s.reported.insert(name).second)
            LOG_ERROR("Audio: clip '" << name << "' not found: no " << Assets::Root() << "/" << name << ".wav or .ogg");
    } else {
        auto c = std::make_shared<AudioClip>();
        c->name = name;
        c->path = path;
        std::string error;
        if (Backend().Load(*c, &error)) {
            c->backendEpoch = Backend().epoch;
            s.loaded.push_back(c);
            clip = std::move(c);
        } else if (s.reported.insert(name).second) {
            LOG_ERROR("Audio: cannot load " << path << ": " << error);
        }
    }
    // Failures are stored as null too, so the file is not searched for again until Shutdown.
    s.clips[name] = clip;
    return clip;
}

AudioClipPtr Audio::Clip(const std::string& name) { return Lookup(name, true); }
AudioClipPtr Audio::FindClip(const std::string& name) { return Lookup(name, false); }

bool Audio::Prepare(const AudioClipPtr& clip) {
    AudioBackend& b = Backend();
    // Already tried on this backend. The null backend leaves backendData null even on success; on
    // a device, null means the load failed.
    if (clip->backendEpoch == b.epoch) return clip->backendData != nullptr || b.IsNull();
    // Loaded by an earlier backend (Audio was shut down and started again since).
    clip->backendEpoch = b.epoch;  // tried once per backend, not on every play
    clip->backendData = nullptr;
    clip->streamed = false;
    std::string error;
    if (!b.Load(*clip, &error)) {
        LOG_ERROR("Audio: cannot load " << clip->path << ": " << error);
        return false;
    }
    S().loaded.push_back(clip);
    return true;
}

AudioChannel& Audio::Music() {
    S();  // constructed first, so it outlives the channel at exit
    static AudioChannel music("Music");
    // Runs on the first call only, so a later SetLoop(false) is not undone by the next call to
    // Music().
    static bool init = (music.SetLoop(true), true);
    (void)init;
    return music;
}

void Audio::Record(AudioEvent e) {
    // Counted apart from the log, which is trimmed; e.clip is read here before e is moved below.
    if (e.kind == AudioEvent::Kind::Play || e.kind == AudioEvent::Kind::PlayOneShot) ++S().playCounts[e.clip];
    auto& ev = S().events;
    // At 1000 entries the oldest 500 go at once, leaving 501 after the push, so a full log is not
    // shifted on each request.
    if (ev.size() >= kMaxEvents) ev.erase(ev.begin(), ev.begin() + kMaxEvents / 2);
    ev.push_back(std::move(e));
}

const std::vector<AudioEvent>& Audio::Events() { return S().events; }
void Audio::ClearEvents() {
    S().events.clear();
    S().playCounts.clear();
}

std::string Audio::LastPlayed() {
    const auto& ev = S().events;
    for (auto it = ev.rbegin(); it != ev.rend(); ++it)
        if (it->kind == AudioEvent::Kind::Play || it->kind == AudioEvent::Kind::PlayOneShot) return it->clip;
    return {};
}

int Audio::PlayCount(const std::string& clipName) {
    const auto& counts = S().playCounts;
    auto it = counts.find(clipName);
    return it == counts.end() ? 0 : it->second;
}

}  // namespace eng
