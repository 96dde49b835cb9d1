#pragma once
// A burst of little sprites (coins, sparks, confetti): each particle is a child node with an Image,
// thrown in a random direction within a spread, pulled down by gravity, shrinking and fading out
// over its lifetime. Play() throws burstCount at once and then emissionRate per second for
// duration seconds; Emit() throws some at once. The number alive is bounded by maxParticles.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/gfx/Sprite.h"

namespace eng {

class Image;
class Node;

class ParticleBurst : public Behaviour {
    ENG_CLASS(ParticleBurst, Behaviour)
public:
    std::string spriteName = "UI/Circle";
    Color color = Color::White();  // of the particles Play throws
    int burstCount = 20;           // thrown at once by Play
    float emissionRate = 0;        // particles per second after the burst, while playing
    float duration = 1;            // seconds Play keeps emitting
    float minLifetime = 0.6f, maxLifetime = 1.0f;  // seconds
    float minSpeed = 300, maxSpeed = 700;          // reference pixels per second
    float direction = 90;          // degrees, counter-clockwise from the right (90: up)
    float spread = 360;            // degrees around direction
    float gravity = 1500;          // reference pixels per second squared, downwards
    float startSize = 28, endSize = 10;  // reference pixels
    float spawnRadius = 0;         // reference pixels around the centre
    int maxParticles = 200;
    bool useUnscaledTime = false;

    void Play();
    void Stop();   // no more emission; the living particles finish
    void Clear();  // destroys every particle and stops
    void Emit(int count) { Emit(count, color); }
    void Emit(int count, Color c);
    // Emitting, or particles still alive.
    bool IsPlaying() const { return emitting || !particles.empty(); }
    bool IsEmitting() const { return emitting; }
    int ParticleCount() const { return static_cast<int>(particles.size()); }

    void Update() override;

private:
    struct Particle {
        Ref<Node> node;
        Ref<Image> image;
        Vec2 position, velocity;  // reference pixels, per second
        float age = 0, life = 1;  // seconds
        Color color;
    };
    void Spawn(Color c);

    std::vector<Particle> particles;
    bool emitting = false;
    float emitElapsed = 0;  // seconds since Play
    int emitted = 0;        // by the emission rate since Play
    SpritePtr sprite;
    std::string spriteLoaded;
};

}  // namespace eng
