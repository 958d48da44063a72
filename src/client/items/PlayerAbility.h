#pragma once

#include <cstdint>
#include <string>

#include "core/RefCounted.h"
#include "core/IntrusivePtr.h"
#include "core/util/xml/XMLElement.h"
#include "scene/SceneNode.h"

// A purchasable account feature (more storage, more friends, ...): its type
// in PlayerAbilityTypeNames, what one purchase adds, the limits of a
// purchase and its picture. Read from one file whose root is ability.
class PlayerAbility : public RefCounted {
public:
    // An empty path gives the defaults without reading anything.
    explicit PlayerAbility(const std::string& path);

    // Read from a file whose root is ability.
    bool IsValid() const { return m_valid; }
    int16_t GetId() const { return m_id; }
    // -1 when the file named no type.
    int32_t GetType() const { return m_type; }
    int16_t GetValue() const { return m_value; }
    // 0: no limit.
    int32_t GetMaxValue() const { return m_maxValue; }
    int16_t GetRequiredLevel() const { return m_requiredLevel; }
    // 0 none, -1 not in a clan, 1 in a clan, 2 leading a clan.
    int16_t GetRequiredClan() const { return m_requiredClan; }

    // The language's name of the type; empty for no type.
    std::string GetLocalName() const;
    // A new picture each call: the visual (an empty node without one) and,
    // when asked and the value is not 0, the signed value as text.
    IntrusivePtr<SceneNode> BuildView(bool showValue) const;

private:
    std::string m_path;
    bool m_valid = false;
    int16_t m_id = 0;
    int32_t m_type = -1;
    int16_t m_value = 0;
    int32_t m_maxValue = 0;
    int16_t m_requiredLevel = 0;
    int16_t m_requiredClan = 0;
    // Kept as written, so that reading needs no graphics device.
    IntrusivePtr<XMLElement> m_visual;
};
