#pragma once
// A sound loaded from the assets by name ("Sounds/Click" -> assets/Sounds/Click.wav or .ogg).
// Clips are cached by Audio and shared; a held clip stays valid after Audio shuts down (it then plays
// nothing) and is loaded again by a later backend when it plays.
#include <cstdint>
#include <memory>
#include <string>

namespace eng {

struct AudioClip {
    std::string name;     // as asked for: "Sounds/Click"
    std::string path;     // the file found
    float length = 0;     // seconds

    // Owned by the audio backend that loaded it (a Mix_Chunk for SDL_mixer, or a Mix_Music when
    // streamed; unused by the null one).
    void* backendData = nullptr;
    bool streamed = false;      // played from its file as it goes (a long sound: the music)
    uint64_t backendEpoch = 0;  // which backend instance loaded it
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace eng
