#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/RefCounted.h"
#include "core/util/xml/XMLElement.h"

// The thirteen face slots of a unit's appearance; an element's category is
// the slot it stands in.
constexpr int32_t FaceSlotCount = 13;
// The picture layers of a unit's figure; a part's type is its layer.
constexpr int32_t FigurePartCount = 27;

// One face element of the catalogue: a colour variant, a timed overlay or a
// permanent part of a unit's looks, drawn as pictures in figure layers.
class UnitFaceElement : public RefCounted {
public:
    struct Part {
        int32_t type;
        // The packed node set of the pictures; empty hides the layer.
        std::string visual;
    };

    // Reads the children of a "unitfaceelement" element; an element
    // without children keeps the defaults, with a warning.
    explicit UnitFaceElement(const XMLElement& element);

    // The localised name, and for a timed element under 500 days its
    // lifetime.
    std::string BuildText() const;

    int32_t GetId() const { return m_id; }
    int32_t GetForGender() const { return m_forGender; }
    int32_t GetCategory() const { return m_category; }
    int32_t GetLifetime() const { return m_lifetime; }
    int32_t GetGroup() const { return m_group; }
    uint8_t GetColor() const { return m_color; }
    int32_t GetAnalogId() const { return m_analogId; }
    bool IsRemover() const { return m_remover; }
    const std::vector<Part>& GetParts() const { return m_parts; }

private:
    void ReadPart(const XMLElement& part);

    int32_t m_id = 0;
    int32_t m_forGender = 0;
    int32_t m_category = -1;
    int32_t m_lifetime = 0;
    int32_t m_group = 0;
    uint8_t m_color = 0;
    int32_t m_analogId = 0;
    bool m_remover = false;
    std::vector<Part> m_parts;
};
