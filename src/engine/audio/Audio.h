#pragma once
// Audio output: SDL_mixer when a device exists, a null backend otherwise (tests, --headless), which
// plays nothing but keeps time, so channels still report what is playing. Clips are found by name
// and cached; every play, stop, pause and volume change is recorded, so tests can check what played.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

class AudioBackend;
class AudioChannel;

// One request made of a channel, as recorded by Audio.
struct AudioEvent {
    enum class Kind : int32_t { Play = 0, PlayOneShot = 1, Stop = 2, Pause = 3, Resume = 4, Volume = 5 };
    Kind kind = Kind::Play;
    std::string channel;  // the channel's name
    std::string clip;     // the clip's name ("Sounds/Click"); empty for stop, pause, resume, volume
    float volume = 1;     // channel volume, times the one-shot's scale
    bool loop = false;
};

class Audio {
public:
    // enabled=false or no device: the null backend. Never fails. Before Init the null backend runs.
    static void Init(bool enabled);
    // Like Init, but the device is opened only by OpenPendingDevice (opening one can take a tenth
    // of a second when the system has to look for it; the game does it after its first frame).
    // Until then the null backend runs: requests are recorded and keep time as usual. When the
    // device opens, every channel's clip still playing (music, loops) starts again on it from
    // the start, paused if its channel is; one-shots made before are dropped quietly.
    static void InitDeferred(bool enabled);
    // Opens the device InitDeferred left for later; false when none was pending.
    static bool OpenPendingDevice();
    static bool DevicePending();
    // Stops every sound and frees every clip; the null backend takes over.
    static void Shutdown();
    static bool IsNull();
    // True when a sound device was asked for (Init(true) or a pending device opened) and none
    // could be opened: the game goes on silently and says so once ("Playing without sound: no
    // audio device"). False while the device is still pending and when sound was turned off.
    static bool DeviceMissing();

    // The clip "Sounds/Click" (assets/Sounds/Click.wav, or .ogg), loaded once and cached. Missing or
    // unreadable: null, with one error naming the file (once per name).
    static AudioClipPtr Clip(const std::string& name);
    // The same without the error line, for callers that report a missing clip themselves.
    static AudioClipPtr FindClip(const std::string& name);

    // The game's music channel (looping by default).
    static AudioChannel& Music();

    // What was asked of every channel, oldest first (the last 1000 requests).
    static const std::vector<AudioEvent>& Events();
    static void ClearEvents();
    // Name of the clip of the latest play or one-shot; empty when none.
    static std::string LastPlayed();
    // How many plays and one-shots of this clip were asked for since the last ClearEvents (or
    // Shutdown); unlike Events() this count is never trimmed.
    static int PlayCount(const std::string& clipName);

private:
    friend class AudioChannel;
    static AudioBackend& Backend();
    static void Enlist(AudioChannel* channel);
    static void Delist(AudioChannel* channel);
    // Makes sure the clip's samples are loaded by the current backend. False when they cannot be.
    static bool Prepare(const AudioClipPtr& clip);
    static void Record(AudioEvent e);
    static AudioClipPtr Lookup(const std::string& name, bool logMissing);
    // The device backend, or null (and the missing device noted) when there is none.
    static std::unique_ptr<AudioBackend> OpenDevice();
};

}  // namespace eng
