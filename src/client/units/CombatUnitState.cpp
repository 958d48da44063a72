/*
 * Fills a unit's condition from its packed message through ReadWhole.
 */
#include "client/units/CombatUnitState.h"

#include "net/RecordReader.h"

bool CombatUnitState::Read(BaseFile& file)
{
    return ReadWhole(*this, file, "CombatUnitState", [](RecordReader& reader, CombatUnitState& state) {
        // The field types set the widths: 2 + 4 + 1 + 1 + 4 + 2 + 4 = 18 bytes.
        reader.Read(state.hitPoints);
        reader.Read(state.value);
        reader.Read(state.movePoints);
        reader.Read(state.commonPoints);
        reader.Read(state.shock);
        reader.Read(state.poison);
        reader.Read(state.blindness);
    });
}
