#pragma once
// Keeps a full-screen picture covering its parent at the picture's own aspect: the overflow is cut
// off at the sides (or top and bottom) instead of the picture being stretched, so its round shapes
// stay round on a wide screen as on a tall one. Only a plain (simple) picture is fitted; a tiled
// or sliced one is left stretched over the parent.
#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace eng { class Image; }

class MatchBackgroundFit : public eng::Behaviour {
    ENG_CLASS(MatchBackgroundFit, Behaviour)
public:
    eng::Image* image = nullptr;

    // The size that covers `area` at the aspect of `picture` (both in reference pixels).
    static eng::Vec2 CoverSize(eng::Vec2 area, eng::Vec2 picture);
    void Fit();

    void Start() override { Fit(); }
    void Update() override { Fit(); }
};
