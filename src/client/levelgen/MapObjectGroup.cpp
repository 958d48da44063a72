#include "client/levelgen/MapObjectGroup.h"

#include "client/levelgen/GeneratorDraws.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "client/levelgen/PrototypeReader.h"

MapObjectGroup::MapObjectGroup(const XMLElement& element)
{
    for (const XMLElement::Child& child : element.GetChildren()) {
        const std::string& name = child.first;
        const XMLElement& value = *child.second;
        if (name == "x") {
            m_offset.x = ReadInt16(value);
        } else if (name == "y") {
            m_offset.y = ReadInt16(value);
        } else if (name == "chance") {
            m_chance = ReadFloat(value);
        } else if (name == "mapobject") {
            IntrusivePtr<MapObjectProto> prototype = MapPrototypeRepository::Instance()->FindMapObjectProto(value.GetText());
            if (prototype) {
                m_variants.push_back(prototype);
            }
        }
    }
}

IntrusivePtr<MapObjectProto> MapObjectGroup::Draw(Random& random) const
{
    if (!ChanceTest(random, m_chance)) {
        return nullptr;
    }
    return m_variants[DrawModulo(random, int32_t(m_variants.size()))];
}
