#include "engine/audio/Audio.h"
namespace eng {
void Audio::Init(bool) {}
void Audio::Shutdown() {}
bool Audio::IsNull() { return true; }
}
