/*
 * Holds the life rules of each particle and the per-frame step of an emitter. Update runs the
 * spawn timer and calls back once per batch. Spawn, called from that callback, fills free slots,
 * and Advance moves particles and retires the ones that have lived out their life. alive_ is kept
 * equal to the number of slots marked alive.
 */
#include "nodes/objects/TParticlePool.h"

#include <algorithm>

float Particle::CurrentSize() const
{
    // Linear over the life: initialSize 2, finalSize 6 and age 1 of life 4 give 3; a life of 0
    // jumps straight to finalSize.
    return life > 0.0f ? initialSize + (finalSize - initialSize) * age / life : finalSize;
}

float Particle::Intensity(float whenBlend) const
{
    if (fadeStart >= 0.0f) {
        if (age <= fadeStart) {
            return peak;
        }
        // Falls from peak at fadeStart to 0 at life: peak 200, fadeStart 2, life 4 and age 3 give
        // 100.
        return life > fadeStart ? peak * (life - age) / (life - fadeStart) : 0.0f;
    }
    // m is the length of both the fade-in and the fade-out: life 4 with whenBlend 0.5 gives 1
    // second each.
    const float m = life * whenBlend * 0.5f;
    if (!(m > 0.0f)) {
        return peak;  // no time to fade in or out
    }
    if (age < m) {
        return age * peak / m;
    }
    if (age > life * (1.0f - whenBlend * 0.5f)) {
        return std::max(0.0f, peak * (life - age) / m);
    }
    return 255.0f;
}

bool TParticlePool::Spawn(const Particle& particle)
{
    for (Particle& slot : particles_) {
        if (!slot.alive) {
            slot = particle;
            slot.alive = true;
            slot.age = 0.0f;
            ++alive_;
            return true;
        }
    }
    return false;
}

void TParticlePool::Advance(float seconds, float gravity)
{
    if (alive_ == 0) {
        return;
    }
    for (Particle& p : particles_) {
        if (!p.alive) {
            continue;
        }
        p.direction.y -= seconds * gravity;
        p.position = p.position + p.direction * (seconds * p.speed);
        p.age += seconds;
        if (p.age > p.life) {
            p.alive = false;
            --alive_;
        }
    }
}

void TParticlePool::Clear()
{
    for (Particle& p : particles_) {
        p.alive = false;
    }
    alive_ = 0;
}

void TParticlePool::Update(float seconds, float spawnTime, float gravity, bool spawning,
                           const std::function<void()>& spawnBatch)
{
    // Batch 1 moves only with the leftover time at the end, and each later batch first moves
    // everything by one step. With spawnTime 0.1, timer 0 and a 0.25 s frame, three batches come
    // out, there are two 0.1 s advances, and 0.05 s remains.
    const float step = std::max(spawnTime, kMinSpawnTime);
    spawnTimer_ -= seconds;
    if (!spawning) {
        // While not spawning, the timer stays at 0 or above, so the loop below does not run.
        spawnTimer_ = std::max(spawnTimer_, 0.0f);
    }
    int batches = 0;
    while (spawnTimer_ < 0.0f) {
        if (batches == kMaxBatchesPerUpdate) {
            // The rest of the debt is dropped, not carried into the next frame.
            spawnTimer_ = 0.0f;
            break;
        }
        spawnTimer_ += step;
        ++batches;
        spawnBatch();
        if (batches >= 2) {
            Advance(step, gravity);
            seconds -= step;
        }
    }
    // The batch steps can use up more than the frame; the clamp keeps time from running backwards.
    Advance(std::max(seconds, 0.0f), gravity);
}
