/*
 * Reads a compound's slot from XML and draws its object at generation time; ReadInto drops
 * unusable groups, which is what lets Draw pick without checking for an empty list.
 */
#include "client/levelgen/MapObjectGroup.h"

#include "client/levelgen/GeneratorDraws.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "client/levelgen/PrototypeReader.h"

MapObjectGroup::MapObjectGroup(const XMLElement& element)
{
    ReadChildren(element, [this](const std::string& name, const IntrusivePtr<XMLElement>& value) {
        if (name == "x") {
            m_offset.x = ReadInt16(*value);
        } else if (name == "y") {
            m_offset.y = ReadInt16(*value);
        } else if (name == "chance") {
            m_chance = ReadFloat(*value);
        } else if (name == "mapobject") {
            IntrusivePtr<MapObjectProto> prototype =
                MapPrototypeRepository::Instance()->FindMapObjectProto(value->GetText());
            if (prototype) {
                // A name listed twice is stored twice and so takes two slots in the draw.
                m_variants.push_back(prototype);
            }
        }
    });
}

void MapObjectGroup::ReadInto(const XMLElement& element, std::vector<MapObjectGroup>& groups)
{
    MapObjectGroup group(element);
    if (group.IsUsable()) {
        groups.push_back(std::move(group));
    }
}

IntrusivePtr<MapObjectProto> MapObjectGroup::Draw(Random& random) const
{
    // A failed chance uses one draw fewer, so changing the order or number of draws shifts later
    // results from the same Random.
    if (!ChanceTest(random, m_chance)) {
        return nullptr;
    }
    return m_variants[DrawModulo(random, int32_t(m_variants.size()))];
}
