#pragma once
// Class-wide state that lives across scenes registers a reset here, so App::Reset() gives every
// test a fresh world.
#include <functional>

namespace eng {

class ResetRegistry {
public:
    // Adds a reset function once per id (a static's address works as an id).
    static void Add(const void* id, std::function<void()> fn);
    static void RunAll();
};

// Registers a reset at static-initialisation time: ENG_ON_RESET(CtrHome) { CtrHome::gameMode = ...; }
#define ENG_RESET_CAT2(a, b) a##b
#define ENG_RESET_CAT(a, b) ENG_RESET_CAT2(a, b)
#define ENG_ON_RESET(tag)                                                                   \
    static void ENG_RESET_CAT(EngReset_, tag)();                                            \
    static const bool ENG_RESET_CAT(engResetReg_, tag) =                                    \
        (::eng::ResetRegistry::Add(reinterpret_cast<const void*>(&ENG_RESET_CAT(EngReset_, tag)), \
                                   &ENG_RESET_CAT(EngReset_, tag)), true);                  \
    static void ENG_RESET_CAT(EngReset_, tag)()

}  // namespace eng
