#pragma once

#include <cstdint>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "sound/BaseSound.h"
#include "sound/PlayList.h"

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
    // Played on every spawn call, also when nothing was spawned.
    IntrusivePtr<BaseSound> sound;
    IntrusivePtr<PlayList> playlist;
};
