#pragma once
// The particles of one emitter: a fixed pool with no allocation per particle, the batches a
// spawn timer releases, and the motion, growth and fading of each particle over its life.

#include <array>
#include <functional>

#include "math/Vector.h"

struct Particle {
    Vec3 position;
    float speed = 0.0f;
    Vec3 direction;  // unit length at birth; gravity bends it
    bool alive = false;
    float age = 0.0f;
    float life = 0.0f;
    float peak = 255.0f;
    float fadeStart = -1.0f;  // -1: faded in and out by WhenBlend
    float size = 0.0f;
    float initialSize = 0.0f;
    float finalSize = 0.0f;
    float spin = 0.0f;

    // The size at the particle's age.
    float CurrentSize() const;
    // Brightness 0 … peak at the particle's age: with fadeStart -1 faded in over the first
    // life · whenBlend / 2 and out over the last; otherwise held until fadeStart, then fading out.
    float Intensity(float whenBlend) const;
};

class TParticlePool {
public:
    static constexpr int kCapacity = 400;
    // A spawn timer shorter than this counts as this long: one frame cannot ask for endless
    // batches.
    static constexpr float kMinSpawnTime = 0.001f;
    // Batches one update releases at most; a very long frame drops the rest.
    static constexpr int kMaxBatchesPerUpdate = 64;

    // Takes the first free slot, age 0; false when every slot is in use.
    bool Spawn(const Particle& particle);
    // Moves every living particle `seconds` on: gravity pulls the direction down, the position
    // follows, and a particle older than its life dies.
    void Advance(float seconds, float gravity);
    void Clear();

    // One update of an emitter: runs the spawn timer down by `seconds`; each batch it releases
    // calls `spawnBatch` (which spawns until it is done or the pool is full), older batches of
    // the frame are advanced by the spawn time once for every later one, and the rest of the
    // time advances everything. `spawnBatch` is not called while `spawning` is false; the timer
    // then rests at 0.
    void Update(float seconds, float spawnTime, float gravity, bool spawning, const std::function<void()>& spawnBatch);

    int Alive() const { return alive_; }
    bool Full() const { return alive_ >= kCapacity; }
    float SpawnTimer() const { return spawnTimer_; }
    const std::array<Particle, kCapacity>& Particles() const { return particles_; }

private:
    std::array<Particle, kCapacity> particles_{};
    int alive_ = 0;
    float spawnTimer_ = 0.0f;
};
