#include "client/levelgen/MapObjectProto.h"

#include <algorithm>

#include "client/levelgen/PrototypeReader.h"
#include "core/Log.h"

namespace {

MapElementState ReadElementState(const XMLElement& element)
{
    MapElementState state;
    for (const XMLElement::Child& child : element.GetChildren()) {
        const std::string& name = child.first;
        const XMLElement& value = *child.second;
        if (name == "obstacletype") {
            state.obstacleType = ReadInt32(value);
        } else if (name == "height") {
            state.height = ReadInt16(value);
        } else if (name == "zoneoffsetx") {
            state.zoneOffset.x = ReadInt16(value);
        } else if (name == "zoneoffsety") {
            state.zoneOffset.y = ReadInt16(value);
        } else if (name == "node") {
            state.node = child.second;
        }
    }
    return state;
}

} // namespace

MapElement::MapElement(const XMLElement& element)
{
    for (const XMLElement::Child& child : element.GetChildren()) {
        const std::string& name = child.first;
        const XMLElement& value = *child.second;
        if (name == "x") {
            m_position.x = ReadInt16(value);
        } else if (name == "y") {
            m_position.y = ReadInt16(value);
        } else if (name == "zofs") {
            m_depthOffset = ReadFloat(value);
        } else if (name == "state" && m_states.size() < MaxStates) {
            m_states.push_back(ReadElementState(value));
        }
    }
    if (m_states.empty()) {
        LogLine(LogLevel::Warning) << "MapElement: state missed";
    }
}

MapObjectProto::MapObjectProto(const std::string& path)
{
    IntrusivePtr<XMLElement> document = LoadPrototypeDocument(path, "mapobject", "Invalid object prototype: ");
    if (!document) {
        return;
    }
    for (const XMLElement::Child& child : document->GetChildren()) {
        const std::string& name = child.first;
        const XMLElement& value = *child.second;
        if (name == "name") {
            m_name = value.GetText();
        } else if (name == "type") {
            m_type = ReadInt32(value);
        } else if (name == "covernode") {
            m_coverNode = child.second;
        } else if (name == "groundnode") {
            m_groundNode = child.second;
        } else if (name == "mapelement") {
            MapElement element(value);
            const Point16& position = element.GetPosition();
            if (position.x < 0 || position.y < 0) {
                LogLine(LogLevel::Warning) << path << ": invalid element position: (" << position.x << ", "
                                           << position.y << ")";
                continue;
            }
            m_width = std::max<int16_t>(m_width, int16_t(position.x + 1));
            m_height = std::max<int16_t>(m_height, int16_t(position.y + 1));
            m_elements.push_back(std::move(element));
        }
    }
}

bool MapObjectProto::IsValidState(int32_t state) const
{
    static const int32_t stateCounts[] = {1, 2, 3, 2, 2};
    if (m_type < 0 || m_type >= int32_t(std::size(stateCounts))) {
        return false;
    }
    return state >= 0 && state < stateCounts[m_type];
}
