#pragma once

#include <cstdint>
#include <functional>

#include "core/RefCounted.h"

// The settings of an emitter node: how often and how many copies of its
// subtree it spawns, and how they set off. Copies share the sound.
class EmitterRecord : public RefCounted {
public:
    // Spawned copies join the emitter's side of the tree instead of the screen.
    bool attached = false;
    // Milliseconds between spawns; 0 spawns only at the end of life.
    int64_t spawnRate = 0;
    int64_t lastSpawn = 0;
    int32_t count = 1;
    bool randomVelocity = false;
    int32_t velocityRange = 0;
    bool randomAcceleration = false;
    int32_t accelerationRange = 0;
    // Spawns less, or nothing, at low detail levels.
    bool optional = false;
    // Plays the emitter's sound and playlist on every spawn call, also when
    // nothing was spawned. Whoever loads the emitter installs it.
    std::function<void()> playSounds;
};
