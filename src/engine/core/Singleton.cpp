#include "engine/core/Singleton.h"
namespace eng { bool AppState::quitting = false; }
