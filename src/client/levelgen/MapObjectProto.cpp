#include "client/levelgen/MapObjectProto.h"

#include <algorithm>

#include "client/levelgen/PrototypeReader.h"
#include "core/Log.h"

namespace {

MapElementState ReadElementState(const XMLElement& element)
{
    MapElementState state;
    ReadChildren(element, [&state](const std::string& name, const IntrusivePtr<XMLElement>& value) {
        if (name == "obstacletype") {
            state.obstacleType = ReadInt32(*value);
        } else if (name == "height") {
            state.height = ReadInt16(*value);
        } else if (name == "zoneoffsetx") {
            state.zoneOffset.x = ReadInt16(*value);
        } else if (name == "zoneoffsety") {
            state.zoneOffset.y = ReadInt16(*value);
        } else if (name == "node") {
            state.node = value;
        }
    });
    return state;
}

} // namespace

MapElement::MapElement(const XMLElement& element)
{
    ReadChildren(element, [this](const std::string& name, const IntrusivePtr<XMLElement>& value) {
        if (name == "x") {
            m_position.x = ReadInt16(*value);
        } else if (name == "y") {
            m_position.y = ReadInt16(*value);
        } else if (name == "zofs") {
            m_depthOffset = ReadFloat(*value);
        } else if (name == "state" && m_states.size() < MaxStates) {
            m_states.push_back(ReadElementState(*value));
        }
    });
    if (m_states.empty()) {
        LogLine(LogLevel::Warning) << "MapElement: state missed";
    }
}

MapObjectProto::MapObjectProto(const std::string& path)
{
    ReadPrototype(path, "mapobject", "Invalid object prototype: ",
                  [this, &path](const std::string& name, const IntrusivePtr<XMLElement>& value) {
                      if (name == "name") {
                          m_name = value->GetText();
                      } else if (name == "type") {
                          m_type = ReadInt32(*value);
                      } else if (name == "covernode") {
                          m_coverNode = value;
                      } else if (name == "groundnode") {
                          m_groundNode = value;
                      } else if (name == "mapelement") {
                          AddElement(MapElement(*value), path);
                      }
                  });
}

void MapObjectProto::AddElement(MapElement element, const std::string& path)
{
    const Point16& position = element.GetPosition();
    if (position.x < 0 || position.y < 0) {
        LogLine(LogLevel::Warning) << path << ": invalid element position: (" << position.x << ", " << position.y
                                   << ")";
        return;
    }
    m_width = std::max<int16_t>(m_width, int16_t(position.x + 1));
    m_height = std::max<int16_t>(m_height, int16_t(position.y + 1));
    m_elements.push_back(std::move(element));
}

bool MapObjectProto::IsValidState(int32_t state) const
{
    static const int32_t stateCounts[] = {1, 2, 3, 2, 2};
    if (m_type < 0 || m_type >= int32_t(std::size(stateCounts))) {
        return false;
    }
    return state >= 0 && state < stateCounts[m_type];
}
