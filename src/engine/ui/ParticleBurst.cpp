/*
 * Runs a spray of short-lived sprite nodes. Play and Update both feed Emit, which caps the count
 * and calls Spawn for each new particle; Spawn builds the node and records its motion in the
 * particles list. Update first emits what is due, then moves, resizes and fades the list's
 * entries, so a particle emitted there is already advanced in the same frame.
 */
#include "engine/ui/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

namespace eng {

// Particles alive from an earlier Play stay and count against maxParticles.
void ParticleBurst::Play() {
    emitting = duration > 0 && emissionRate > 0;
    emitElapsed = 0;
    emitted = 0;
    Emit(burstCount, color);
}

void ParticleBurst::Stop() { emitting = false; }

void ParticleBurst::Clear() {
    for (auto& p : particles) Destroy(p.node.Get());
    particles.clear();
    emitting = false;
}

void ParticleBurst::Emit(int count, Color c) {
    if (!GetNode() || IsDestroyed()) return;
    // The room is negative if maxParticles was lowered below the living count; the loop then
    // spawns none.
    count = std::min(count, maxParticles - static_cast<int>(particles.size()));
    for (int i = 0; i < count; ++i) Spawn(c);
}

void ParticleBurst::Spawn(Color c) {
    if (!sprite || spriteLoaded != spriteName) {
        sprite = spriteName.empty() ? nullptr : Sprite::Load(spriteName);
        spriteLoaded = spriteName;
    }
    Particle p;
    const float angle = (direction + Random::Float(-spread / 2, spread / 2)) * Mathf::PI / 180.f;
    const float speed = Random::Float(std::min(minSpeed, maxSpeed), std::max(minSpeed, maxSpeed));
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    if (spawnRadius > 0) {
        const float a = Random::Float(0, 2 * Mathf::PI);
        // The square root spreads the points evenly over the disc; a plain random radius would
        // crowd them at the centre.
        const float r = spawnRadius * std::sqrt(Random::Value());
        p.position = {std::cos(a) * r, std::sin(a) * r};
    }
    // The lower limit keeps age / life in Update from dividing by zero.
    p.life = std::max(0.01f, Random::Float(std::min(minLifetime, maxLifetime), std::max(minLifetime, maxLifetime)));
    p.color = c;
    Node* n = GetNode()->CreateChild("Particle");
    n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    n->SetPivot({0.5f, 0.5f});
    n->SetSizeDelta({startSize, startSize});
    n->SetAnchoredPosition(p.position);
    auto* img = n->AddComponent<Image>();
    img->SetSprite(sprite);
    img->SetColor(c);
    img->raycastTarget = false;
    p.node = Ref<Node>(n);
    p.image = Ref<Image>(img);
    particles.push_back(std::move(p));
}

void ParticleBurst::Update() {
    const float dt = useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    if (dt <= 0) return;
    if (emitting) {
        // Counted from the start, so the total over the duration is exact whatever the frame rate.
        emitElapsed += dt;
        const bool done = emitElapsed >= duration - 1e-4f;
        const float t = done ? duration : emitElapsed;
        // At 20 per second for 0.5 seconds the last frame gives floor(10.001) = 10; the small term
        // keeps a product just under a whole number from losing a particle.
        const int due = static_cast<int>(std::floor(t * emissionRate + 1e-3f));
        if (due > emitted) {
            Emit(due - emitted, color);
            // Counts what was due, not what was spawned: particles refused by the cap are not made
            // up later.
            emitted = due;
        }
        if (done) emitting = false;
    }
    // Survivors move down to index w, keeping their order, and the resize drops the rest.
    size_t w = 0;
    for (size_t r = 0; r < particles.size(); ++r) {
        Particle& p = particles[r];
        Node* n = p.node.Get();
        Image* img = p.image.Get();
        p.age += dt;
        if (!n || !img || p.age >= p.life) {
            Destroy(n);
            continue;
        }
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        const float t = p.age / p.life;
        const float size = Mathf::LerpUnclamped(startSize, endSize, t);
        n->SetAnchoredPosition(p.position);
        n->SetSizeDelta({size, size});
        img->SetColor(p.color.WithAlpha(p.color.a * (1 - t)));
        if (w != r) particles[w] = std::move(p);
        ++w;
    }
    particles.resize(w);
}

}  // namespace eng
