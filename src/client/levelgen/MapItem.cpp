#include "client/levelgen/MapItem.h"

#include "core/Log.h"

MapItem::MapItem(const Point16& cell, const IntrusivePtr<MapObjectProto>& prototype)
    : m_cell(cell), m_prototype(prototype)
{
    const int32_t width = prototype ? prototype->GetWidth() : 0;
    const int32_t height = prototype ? prototype->GetHeight() : 0;
    m_cellCodes = new Matrix(width, height);
    SetState(0);
}

bool MapItem::SetState(int8_t state)
{
    if (!m_prototype || !m_prototype->IsValidState(state)) {
        LogLine(LogLevel::Warning) << "Invalid MapItemState: " << int32_t(state);
        return false;
    }
    const int8_t old = m_state < 0 ? 0 : m_state;
    m_state = state;

    IntrusivePtr<Matrix> codes(new Matrix(m_prototype->GetWidth(), m_prototype->GetHeight()));
    for (const MapElement& element : m_prototype->GetElements()) {
        int32_t chosen = state;
        if (!element.IsValidState(chosen)) {
            chosen = old;
        }
        if (!element.IsValidState(chosen)) {
            // Fewer states than both: the element keeps to its last one.
            if (element.GetStateCount() == 0) {
                continue;
            }
            chosen = element.GetStateCount() - 1;
            LogLine(LogLevel::Warning) << "Invalid MapItemState: " << int32_t(state) << " for an element of "
                                       << m_prototype->GetName() << ", using state " << chosen;
        }
        const int32_t type = element.GetState(chosen).obstacleType;
        int32_t& code = codes->AtPoint(element.GetPosition());
        if (code < type || type == -1) {
            code = type;
        }
    }
    m_cellCodes = codes;
    return true;
}
