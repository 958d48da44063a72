#pragma once

#include <cstdint>

#include "core/IntrusivePtr.h"
#include "core/Vector.h"
#include "core/util/file/BaseFile.h"

// The compact description of a typed map item: what the generator emits for
// each item it places and what the server sends when items appear, change
// or go.
struct MapItemRecord : public RefCounted {
    // The state of a record that announces a removal.
    static constexpr int8_t RemovedState = -1;

    // The id comes as its two 32-bit halves; radius 0, team 0, view value 1,
    // visibility threshold 1, extra 0.
    MapItemRecord(int32_t kind, int8_t state, const Point16& cell, uint32_t idLow, uint32_t idHigh);

    // Reads the server's packed little-endian form: kind, state and cell;
    // the id unless the kind is 0; team, radius, view value, threshold and
    // extra for kinds 3 and 4, field by field. False, logged once, with the
    // record unchanged, when the stream ran out.
    bool Read(BaseFile& file);
    // Same cell, state, radius and extra; the other fields do not count.
    bool Equals(const MapItemRecord& other) const;

    int32_t kind;
    int8_t state;
    Point16 cell;
    int32_t extra = 0;
    int64_t id;
    float radius = 0.0f;
    uint8_t team = 0;
    uint8_t viewValue = 1;
    uint8_t visibilityThreshold = 1;
};
