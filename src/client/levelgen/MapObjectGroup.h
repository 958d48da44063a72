#pragma once

#include <vector>

#include "client/levelgen/MapObjectProto.h"
#include "core/IntrusivePtr.h"
#include "core/Random.h"
#include "core/Vector.h"
#include "core/util/xml/XMLElement.h"

// One slot of a compound: at an offset, with a chance, one of several
// object prototypes.
class MapObjectGroup {
public:
    // Reads a group element; names of unknown prototypes add nothing.
    explicit MapObjectGroup(const XMLElement& element);

    // Compounds keep only groups with a variant and a chance above 0.
    bool IsUsable() const { return !m_variants.empty() && m_chance > 0.0f; }

    // The chance test, then the variant: two draws when the test passes,
    // one when it fails (null then).
    IntrusivePtr<MapObjectProto> Draw(Random& random) const;

    const Point16& GetOffset() const { return m_offset; }

    // Reads a group element and appends the group when it is usable.
    static void ReadInto(const XMLElement& element, std::vector<MapObjectGroup>& groups);

private:
    Point16 m_offset;
    std::vector<IntrusivePtr<MapObjectProto>> m_variants;
    float m_chance = 1.0f;
};
