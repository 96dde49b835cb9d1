#include "engine/platform/Prefs.h"
namespace eng {
bool Prefs::Open(const std::string&) { return true; }
void Prefs::Close() {}
bool Prefs::IsOpen() { return false; }
}
