#pragma once
// Audio output: SDL_mixer when a device exists, a null backend otherwise (tests, --headless).
#include <string>

namespace eng {

class Audio {
public:
    // enabled=false or no device: the null backend. Never fails.
    static void Init(bool enabled);
    static void Shutdown();
    static bool IsNull();
};

}  // namespace eng
